#include "archive/ArchiveReadCancel.h"

#include "shell/TransferWaitWindow2.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

TArchiveReadCancel::TArchiveReadCancel(TWaitWindow2Btn* window) : Window_(window) {
    // Under the two bars, at the right edge of the window.
    const QRect bar = Window_->GlobalWaitProgressBar->geometry();
    Window_->CancelBtn->setGeometry(bar.right() - 80, bar.bottom() + 3, 81, 22);
    connect(Window_->CancelBtn, &QPushButton::clicked, this, [this] { Requested_ = Armed_; });
}

void TArchiveReadCancel::Arm() {
    Armed_ = true;
    Requested_ = false;
    Window_->CancelBtn->show();
}

void TArchiveReadCancel::Disarm() {
    Armed_ = false;
    Window_->CancelBtn->hide();
}

bool TArchiveReadCancel::CancelRequested() {
    if (!Armed_) return false;
    if (!Requested_) {
        qApp->installEventFilter(this);
        QApplication::processEvents();
        qApp->removeEventFilter(this);
    }
    return Requested_;
}

bool TArchiveReadCancel::InWindow(QObject* object) const {
    if (auto* window = qobject_cast<QWindow*>(object)) return window == Window_->windowHandle();
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == Window_ || Window_->isAncestorOf(widget));
}

// Only while the driver asks: Esc anywhere stops the read, input for other windows is dropped.
bool TArchiveReadCancel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Requested_ = true;
        return true;
    }
    const bool input = event->isInputEvent() || event->type() == QEvent::Close ||
                       event->type() == QEvent::Shortcut ||
                       event->type() == QEvent::ShortcutOverride;
    if (!input || InWindow(watched)) return false;
    event->ignore(); // a close request is refused, not granted unasked
    return true;
}
