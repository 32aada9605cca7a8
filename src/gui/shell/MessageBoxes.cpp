/*
 * Shows modal message boxes through a replaceable IMessageBoxes. ShowMessage sends each call to
 * the one set by SetMessageBoxes, or to a built-in QMessageBox implementation when none is set (or
 * null was set). The built-in one picks the icon and title by kind and maps the pressed button
 * back to a TMsgAnswer.
 */
#include "shell/MessageBoxes.h"

#include <QMessageBox>

namespace {

class TStandardBoxes : public IMessageBoxes {
public:
    TMsgAnswer Show(QWidget* parent, TMsgKind kind, const QString& text,
                    TMsgButtons buttons) override {
        QMessageBox box(parent);
        box.setText(text);
        struct TLook {
            QMessageBox::Icon Icon;
            const char* Title;
        };
        // Indexed by the kind's integer value, so the order of entries must match the order of
        // TMsgKind's values.
        static constexpr TLook looks[] = {{QMessageBox::Warning, "Warning"},
                                          {QMessageBox::Critical, "Error"},
                                          {QMessageBox::Information, "Information"},
                                          {QMessageBox::Question, "Confirm"}};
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
            // Yes is the default button, so Enter answers Yes.
            box.setDefaultButton(QMessageBox::Yes);
        }
        const int pressed = box.exec();
        // An Ok box answers Ok however it is closed.
        if (buttons == TMsgButtons::Ok) return TMsgAnswer::Ok;
        // In a Yes/No box, any result other than Yes counts as No; a box with Yes alone answers
        // Yes however it closes.
        if (buttons == TMsgButtons::YesNo && pressed != QMessageBox::Yes) return TMsgAnswer::No;
        return TMsgAnswer::Yes;
    }
};

TStandardBoxes standardBoxes;
// Not owned here; null means the standard boxes are used.
IMessageBoxes* installed = nullptr;

} // namespace

TMsgAnswer ShowMessage(QWidget* parent, TMsgKind kind, const QString& text, TMsgButtons buttons) {
    IMessageBoxes* boxes = installed ? installed : &standardBoxes;
    return boxes->Show(parent, kind, text, buttons);
}

void SetMessageBoxes(IMessageBoxes* boxes) {
    installed = boxes;
}
