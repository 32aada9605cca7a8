#include "shell/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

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
        static constexpr TLook looks[] = {{QMessageBox::Warning, "Warning"},
                                          {QMessageBox::Critical, "Error"},
                                          {QMessageBox::Information, "Information"},
                                          {QMessageBox::Question, "Confirm"}};
        const TLook& look = looks[static_cast<int>(kind)];
        box.setIcon(look.Icon);
        box.setWindowTitle(look.Title);
        QPushButton* yes = nullptr;
        QPushButton* no = nullptr;
        if (buttons == TMsgButtons::Ok) {
            box.addButton("OK", QMessageBox::AcceptRole);
        } else {
            yes = box.addButton("&Yes", QMessageBox::YesRole);
            if (buttons == TMsgButtons::YesNo) no = box.addButton("&No", QMessageBox::NoRole);
            box.setDefaultButton(yes);
        }
        box.exec();
        if (buttons == TMsgButtons::Ok) return TMsgAnswer::Ok;
        if (no && box.clickedButton() != yes) return TMsgAnswer::No;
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
