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
        switch (kind) {
        case TMsgKind::Warning:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle("Warning");
            break;
        case TMsgKind::Error:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle("Error");
            break;
        case TMsgKind::Information:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle("Information");
            break;
        case TMsgKind::Confirmation:
            box.setIcon(QMessageBox::Question);
            box.setWindowTitle("Confirm");
            break;
        }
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
