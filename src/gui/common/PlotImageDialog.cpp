/*
 * Saves a QCustomPlot as a PNG or PDF file, the format chosen by the extension of the typed name.
 * The constructor fills the name from the user's settings under PlotImages/<name>, or else
 * <home>/<name>.png, and fills the size boxes from the plot's size on screen; Browse and the
 * screen-size button only edit those fields. accept() then normalises the path, checks the format
 * and asks before replacing an existing file. It calls WritePlotImage, which draws into a
 * temporary directory and hands the bytes to ReplaceFileAtomically. The path is stored back and
 * the dialog closed only after a successful write.
 */
#include "gui/common/PlotImageDialog.h"

#include "gui/common/MessageBoxes.h"
#include "gui/common/OperatorMessages.h"
#include "gui/common/UserFile.h"
#include "platform/AtomicFile.h"

#include <qcustomplot.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Bounds of each size box; SideBox clamps the starting value into them, so a plot 30 pixels wide
// starts at 50.
constexpr int LeastSide = 50;
constexpr int MostSide = 8000; // a PNG of 8000 x 8000 takes 256 MB while it is drawn

// The PNG filter must stay first: the Browse handler takes section(";;", 1) as the PDF filter.
const QString Filters = "Изображение PNG (*.png);;Документ PDF (*.pdf)";

// One key per plot name, e.g. "Trend" gives "PlotImages/Trend".
QString SettingKey(const QString& name) {
    return "PlotImages/" + name;
}

// "png" or "pdf" for a name ending so (in any case), empty otherwise.
QString ImageFormat(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "png" || suffix == "pdf" ? suffix : QString();
}

QSpinBox* SideBox(int value) {
    auto* box = new QSpinBox;
    box->setRange(LeastSide, MostSide);
    box->setValue(std::clamp(value, LeastSide, MostSide));
    return box;
}

// The picture of plot at size into path as format ("png" or "pdf"); false with the operator's
// message in error.
bool WritePlotImage(QCustomPlot* plot, const QString& path, const QString& format,
                    const QSize& size, QString& error) {
    // The native-separator form is used only in messages.
    const QString shown = QDir::toNativeSeparators(path);
    // The plotting library writes to a file name; it draws into a scratch file first, which
    // then replaces the operator's file in one step.
    QTemporaryDir scratch;
    // The scratch file carries the real extension; the directory and its file are removed when
    // scratch goes out of scope at return, after the bytes have been read.
    const QString drawn = scratch.filePath("plot." + format);
    // An invalid scratch directory stops before drawing; a failed draw and an unreadable scratch
    // file both end in the same not-drawn message.
    const bool made =
        scratch.isValid() &&
        (format == "png"
             ? plot->savePng(drawn, size.width(), size.height())
             : plot->savePdf(drawn, size.width(), size.height(), QCP::epAllowCosmetic, "ЗОТ-1C",
                             plot->window()->windowTitle()));
    QFile picture(drawn);
    if (!made || !picture.open(QIODevice::ReadOnly)) {
        error = QString(Msg::PlotImageNotDrawn).arg(shown);
        return false;
    }
    std::string why;
    // The whole picture is read into memory and passed as one string; encodeName gives the
    // platform's file-name bytes, and the reason text comes back in the local 8-bit encoding.
    if (!ReplaceFileAtomically(QFile::encodeName(path).toStdString(),
                               picture.readAll().toStdString(), &why)) {
        error = QString(Msg::PlotImageNotSaved).arg(shown, QString::fromLocal8Bit(why));
        return false;
    }
    return true;
}

} // namespace

TPlotImageDialog::TPlotImageDialog(QCustomPlot* plot, const QString& name, QWidget* parent)
    : QDialog(parent), plot_(plot), name_(name) {
    setObjectName("PlotImageDialog");
    setWindowTitle("Сохранить изображение");
    // The last path saved for this plot, or on first use a .png named after the plot in the home
    // directory.
    QString last = UserFile().value(SettingKey(name)).toString();
    if (last.isEmpty()) last = QDir::home().filePath(name + ".png");
    FileName = new QLineEdit(QDir::toNativeSeparators(last));
    FileName->setObjectName("PlotImageFile");
    FileName->setMinimumWidth(280);
    Browse = new QPushButton("…");
    Browse->setFixedWidth(24);
    // Both sides start at the plot widget's current size, clamped to 50..8000.
    ImageWidth = SideBox(plot->width());
    ImageWidth->setObjectName("PlotImageWidth");
    ImageHeight = SideBox(plot->height());
    ImageHeight->setObjectName("PlotImageHeight");
    ScreenSize = new QPushButton("Как на экране");
    ScreenSize->setObjectName("PlotImageScreenSize");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    SaveButton = buttons->button(QDialogButtonBox::Save);
    SaveButton->setText("Сохранить");
    buttons->button(QDialogButtonBox::Cancel)->setText("Отмена");

    auto* file = new QHBoxLayout;
    file->addWidget(FileName, 1);
    file->addWidget(Browse);
    auto* size = new QHBoxLayout;
    size->addWidget(ImageWidth);
    size->addWidget(new QLabel("×"));
    size->addWidget(ImageHeight);
    size->addWidget(new QLabel("точек"));
    size->addWidget(ScreenSize);
    size->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Файл:"), 0, 0);
    grid->addLayout(file, 0, 1);
    grid->addWidget(new QLabel("Размер:"), 1, 0);
    grid->addLayout(size, 1, 1);
    auto* note = new QLabel("PNG или PDF — по расширению имени файла (.png, .pdf).");
    note->setWordWrap(true);
    grid->addWidget(note, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);

    // Save goes to the overridden accept(), so the checks run before the dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &TPlotImageDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPlotImageDialog::reject);
    connect(ScreenSize, &QPushButton::clicked, this, [this] {
        ImageWidth->setValue(plot_->width());
        ImageHeight->setValue(plot_->height());
    });
    connect(Browse, &QPushButton::clicked, this, [this] {
        // The PDF filter is preselected when the current name ends in .pdf; otherwise an empty
        // filter string is passed.
        QString filter = ImageFormat(FileName->text()) == "pdf" ? Filters.section(";;", 1) : "";
        const QString chosen = QFileDialog::getSaveFileName(
            this, windowTitle(), FileName->text(), Filters, &filter,
            QFileDialog::DontConfirmOverwrite); // accept() asks, for a typed name as well
        if (chosen.isEmpty()) return;
        // filter now holds the filter left selected. A name lacking .png or .pdf gets that
        // filter's extension: "plot" under PDF becomes "plot.pdf", and "plot.txt" under PNG
        // becomes "plot.txt.png".
        const bool pdf = filter.contains("pdf");
        const QString typed = ImageFormat(chosen).isEmpty() ? chosen + (pdf ? ".pdf" : ".png") : chosen;
        FileName->setText(QDir::toNativeSeparators(typed));
    });
}

void TPlotImageDialog::accept() {
    // Trimmed and turned back to forward slashes for the Qt file classes.
    QString path = QDir::fromNativeSeparators(FileName->text().trimmed());
    if (path.isEmpty()) {
        ShowMessage(this, TMsgKind::Warning, Msg::PlotImageNoName, TMsgButtons::Ok);
        return;
    }
    // Only a name with no suffix gets .png: "report" becomes "report.png", while "report.txt"
    // keeps its suffix and is refused below.
    if (QFileInfo(path).suffix().isEmpty()) path += ".png";
    // A relative name resolves against the process's current directory.
    path = QFileInfo(path).absoluteFilePath();
    const QString shown = QDir::toNativeSeparators(path);
    const QString format = ImageFormat(path);
    if (format.isEmpty()) {
        ShowMessage(this, TMsgKind::Warning,
                    Msg::PlotImageBadFormat,
                    TMsgButtons::Ok);
        return;
    }
    // Answering No keeps the dialog open with the name unchanged.
    if (QFileInfo::exists(path) &&
        ShowMessage(this, TMsgKind::Confirmation,
                    QString(Msg::PlotImageReplace).arg(shown),
                    TMsgButtons::YesNo) != TMsgAnswer::Yes)
        return;
    QString error;
    if (!WritePlotImage(plot_, path, format, QSize(ImageWidth->value(), ImageHeight->value()), error)) {
        ShowMessage(this, TMsgKind::Error, error, TMsgButtons::Ok);
        return;
    }
    // Stored only after success, so a failed or abandoned save leaves the previous name to be
    // offered next time.
    UserFile().setValue(SettingKey(name_), path);
    QDialog::accept();
}
