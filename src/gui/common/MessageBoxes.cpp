/*
 * Shows message boxes through a replaceable answerer. ShowMessage sends each request to the
 * installed IMessageBoxes, or to a file-local standard one that builds a QMessageBox. That box is
 * a subclass that moves itself, once shown, to the point MessageBoxPosition computes, so a box
 * raised before the main window appears lands in the middle of the screen. The installed pointer
 * is the only shared state, and it is not owned.
 */
#include "gui/common/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace {

class TCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // The toolkit centres a box over its parent even when the parent is not on screen yet.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        move(MessageBoxPosition(parentWidget(), frameGeometry().size()));
    }
};

class TStandardBoxes : public IMessageBoxes {
public:
    TMsgAnswer Show(QWidget* parent, TMsgKind kind, const QString& text,
                    TMsgButtons buttons) override {
        TCentredBox box(parent);
        box.setText(text);
        struct TLook {
            QMessageBox::Icon Icon;
            const char* Title;
        };
        static constexpr TLook looks[] = {{QMessageBox::Warning, "Warning"},
                                          {QMessageBox::Critical, "Error"},
                                          {QMessageBox::Information, "Information"},
                                          {QMessageBox::Question, "Confirm"}};
        // looks is indexed by the enum value, so its entries must follow the order of TMsgKind. A
        // new kind needs a new entry here.
        const TLook& look = looks[static_cast<int>(kind)];
        box.setIcon(look.Icon);
        box.setWindowTitle(look.Title);
        // The toolkit's standard buttons, so their captions follow its installed translations.
        if (buttons == TMsgButtons::Ok) {
            box.setStandardButtons(QMessageBox::Ok);
        } else {
            box.setStandardButtons(buttons == TMsgButtons::YesNo
                                       ? QMessageBox::Yes | QMessageBox::No
                                       : QMessageBox::Yes);
            box.setDefaultButton(QMessageBox::Yes);
        }
        const int pressed = box.exec();
        // An Ok box always answers Ok. A YesNo box answers No for any result other than Yes, such
        // as the box being closed. A Yes-only box answers Yes however it is closed.
        if (buttons == TMsgButtons::Ok) return TMsgAnswer::Ok;
        if (buttons == TMsgButtons::YesNo && pressed != QMessageBox::Yes) return TMsgAnswer::No;
        return TMsgAnswer::Yes;
    }
};

TStandardBoxes standardBoxes;
IMessageBoxes* installed = nullptr;

} // namespace

TMsgAnswer ShowMessage(QWidget* parent, TMsgKind kind, const QString& text, TMsgButtons buttons) {
    IMessageBoxes* boxes = installed ? installed : &standardBoxes;
    return boxes->Show(parent, kind, text, buttons);
}

void SetMessageBoxes(IMessageBoxes* boxes) {
    installed = boxes;
}

QPoint MessageBoxPosition(const QWidget* parent, const QSize& size) {
    const QWidget* window = parent ? parent->window() : nullptr;
    const bool shown = window && window->isVisible() && !window->isMinimized();
    QScreen* screen = window ? window->screen() : QApplication::primaryScreen();
    // A fixed 1024×768 area is used when no screen is available.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QPoint centre = shown ? window->frameGeometry().center() : area.center();
    // QRect's right() is left + width - 1, hence the + 1. std::max keeps the upper bound at or
    // above the lower one, as std::clamp requires. For example, in a 1920-wide area a 400-wide box
    // centred at x = 1900 goes to 1520, one centred at 100 goes to 0, and one wider than the area
    // goes to the left edge.
    const int x = std::clamp(centre.x() - size.width() / 2, area.left(),
                             std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(centre.y() - size.height() / 2, area.top(),
                             std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}
