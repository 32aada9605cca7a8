/*
 * Lets a read be cancelled from the wait window. A click on the Cancel button sets the request
 * only while armed. CancelRequested, which the driver calls between exchanges, runs pending events
 * once through an application-wide filter that turns Esc into a request and drops input aimed
 * outside the wait window.
 */
#include "gui/shell/ReadCancel.h"

#include "gui/common/ZOTWaitWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>

TReadCancel::TReadCancel(TWaitWindow* window) : Window_(window) {
    // A click while disarmed leaves Requested_ false.
    connect(Window_->CancelBtn, &QPushButton::clicked, this, [this] { Requested_ = Armed_; });
}

void TReadCancel::Arm() {
    Armed_ = true;
    Requested_ = false;
    Window_->CancelBtn->show();
}

void TReadCancel::Disarm() {
    Armed_ = false;
    Window_->CancelBtn->hide();
}

bool TReadCancel::CancelRequested() {
    if (!Armed_) return false;
    // Once a request is seen, no more events are processed; the filter is installed only for this
    // pass, so input flows normally at other times.
    if (!Requested_) {
        qApp->installEventFilter(this);
        QApplication::processEvents();
        qApp->removeEventFilter(this);
    }
    return Requested_;
}

bool TReadCancel::InWindow(QObject* object) const {
    // Events reach both the native QWindow and the widgets: the window counts by its handle, and a
    // widget counts when it is the wait window or inside it.
    if (auto* window = qobject_cast<QWindow*>(object)) return window == Window_->windowHandle();
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == Window_ || Window_->isAncestorOf(widget));
}

// Only while the driver asks: Esc anywhere stops the read, input for other windows is dropped.
bool TReadCancel::eventFilter(QObject* watched, QEvent* event) {
    // Esc is consumed so it does not also reach the focused widget.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Requested_ = true;
        return true;
    }
    const bool input = event->isInputEvent() || event->type() == QEvent::Close ||
                       event->type() == QEvent::Shortcut ||
                       event->type() == QEvent::ShortcutOverride;
    // Events that are not input, such as paint and timer events, pass, so the whole application
    // keeps drawing.
    if (!input || InWindow(watched)) return false;
    event->ignore(); // a close request is refused, not granted unasked
    return true;
}
