#include "gui/common/PlotWindow.h"

#include "gui/common/PlotImageDialog.h"
#include "gui/common/TrendPlot.h"
#include "gui/common/UserFile.h"

#include <qcustomplot.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QSize FirstSize(900, 560); // until the user has left the window at a size of its own

QString GeometryKey(const QString& name) {
    return "PlotWindows/" + name;
}

// Puts to where from is on its page: a place in a splitter or in the page's layouts.
void TakePlace(QWidget* from, QWidget* to) {
    // When from's parent is not a splitter, it must have a layout holding from; the layout item
    // that replaceWidget returns belongs to the caller, hence the delete.
    QWidget* holder = from->parentWidget();
    if (auto* splitter = qobject_cast<QSplitter*>(holder))
        splitter->replaceWidget(splitter->indexOf(from), to);
    else
        delete holder->layout()->replaceWidget(from, to);
    // A widget moved into a shown parent stays hidden until shown.
    to->show();
}

} // namespace

TPlotWindow::TPlotWindow(TTrendPlot* plot, const QString& name, const QString& title,
                         QWidget* page)
    : QWidget(page, Qt::Window), plot_(plot), name_(name) {
    setObjectName(name + "Window");
    setWindowTitle(title);
    setMinimumSize(320, 200);
    AutoscaleButton = new QPushButton("Масштаб");
    SaveButton = new QPushButton("Сохранить изображение");
    SaveButton->setObjectName("PlotSaveImage");
    auto* bar = new QHBoxLayout;
    bar->addWidget(AutoscaleButton);
    bar->addWidget(SaveButton);
    bar->addStretch();
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(4, 4, 4, 4);
    body_->addLayout(bar);
    // The button drives the plot directly, wherever it is shown.
    connect(AutoscaleButton, &QPushButton::clicked, plot_, &TTrendPlot::Autoscale);
    connect(SaveButton, &QPushButton::clicked, this, &TPlotWindow::SaveImage);
    // Right clicks on the plot open this menu on the page as well as in the window.
    plot_->Plot()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plot_->Plot(), &QWidget::customContextMenuRequested, this,
            &TPlotWindow::ShowContextMenu);
}

// The plot goes with the window (a page closing with the program); where it was left is kept.
TPlotWindow::~TPlotWindow() {
    if (IsOpen()) KeepGeometry();
}

void TPlotWindow::Open() {
    if (!IsOpen()) {
        standIn_ = new QWidget;
        standIn_->setObjectName("PlotStandIn");
        auto* note = new QLabel("График открыт в отдельном окне.");
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        auto* back = new QPushButton("Вернуть на страницу");
        back->setObjectName("PlotReturn");
        // Closing the window runs closeEvent, which puts the plot back.
        connect(back, &QPushButton::clicked, this, &QWidget::close);
        auto* column = new QVBoxLayout(standIn_);
        column->addStretch();
        column->addWidget(note);
        column->addWidget(back, 0, Qt::AlignCenter);
        column->addStretch();
        // The place is taken while plot_ still sits on the page, since TakePlace finds it through
        // plot_'s parent.
        TakePlace(plot_, standIn_);
        body_->addWidget(plot_, 1);
        plot_->show();
        // restoreGeometry fails on first use; FirstSize is then cut to the page's screen, e.g.
        // 900x560 on an 800x600 area gives 800x560.
        if (!restoreGeometry(UserFile().value(GeometryKey(name_)).toByteArray())) {
            resize(FirstSize);
            if (const QScreen* screen = parentWidget()->screen())
                resize(size().boundedTo(screen->availableGeometry().size()));
        }
    }
    show();
    raise();
    activateWindow();
}

void TPlotWindow::closeEvent(QCloseEvent* event) {
    PutBack();
    QWidget::closeEvent(event);
}

void TPlotWindow::PutBack() {
    // Repeated closes do nothing after the first.
    if (!IsOpen()) return;
    KeepGeometry();
    TakePlace(standIn_, plot_);
    standIn_->deleteLater();
    standIn_ = nullptr;
}

void TPlotWindow::KeepGeometry() {
    UserFile().setValue(GeometryKey(name_), saveGeometry());
}

void TPlotWindow::SaveImage() {
    // Parented to the plot's current top-level window, so it opens over the window or the page,
    // whichever holds the plot.
    TPlotImageDialog dialog(plot_->Plot(), name_, plot_->window());
    dialog.exec();
}

void TPlotWindow::ShowContextMenu(const QPoint& at) {
    QMenu menu;
    if (IsOpen())
        menu.addAction("Вернуть на страницу", this, &QWidget::close);
    else
        menu.addAction("В отдельном окне", this, &TPlotWindow::Open);
    menu.addAction("Сохранить изображение…", this, &TPlotWindow::SaveImage);
    // at is in plot coordinates; exec needs global ones.
    menu.exec(plot_->Plot()->mapToGlobal(at));
}
