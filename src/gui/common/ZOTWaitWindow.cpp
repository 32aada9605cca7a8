#include "gui/common/ZOTWaitWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

TWaitWindow* WaitWindow = nullptr;

TWaitWindow::TWaitWindow(QWidget* owner, int clientHeight)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("WaitWindow");
    setWindowTitle("Подождите");
    setFixedSize(544, clientHeight);
    Frame = new QFrame(this);
    Frame->setGeometry(0, 0, 544, clientHeight);
    MessagePanel = new QLabel(Frame);
    MessagePanel->setObjectName("MessagePanel");
    MessagePanel->setGeometry(6, 10, 519, 25);
    MessagePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MessagePanel->setAlignment(Qt::AlignCenter);
    MessagePanel->setStyleSheet("color: maroon; font-weight: bold;");
    CancelBtn = new QPushButton("Отменить", Frame);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->hide();
    WaitProgressBar = AddBar(46);
    WaitProgressBar->setObjectName("WaitProgressBar");
}

QProgressBar* TWaitWindow::AddBar(int top) {
    auto* bar = new QProgressBar(Frame);
    bar->setGeometry(6, top, 519, 19);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    CancelBtn->setGeometry(bar->geometry().right() - 80, bar->geometry().bottom() + 3, 81, 22);
    return bar;
}

void TWaitWindow::ShowWithMessage(const QString& text) {
    MessagePanel->setText(text);
    if (!isVisible()) {
        if (QScreen* screen = QApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
        show();
        WaitUntilOnScreen();
    }
    repaint();
}

// A window just shown is drawn only once the window system has mapped it, which needs a turn
// of the event loop; the caller is about to block the loop for a whole exchange. Only events
// that are not the operator's input are handled here, for a short bounded time.
void TWaitWindow::WaitUntilOnScreen() {
    QElapsedTimer waited;
    waited.start();
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
}
