/*
 * Builds the wrong-password notice on the shared password frame: the Msg::PasswordWrong text
 * beside the padlock and one Yes button that accepts the dialog. ShowModal just runs the dialog
 * and reports nothing back.
 */
#include "gui/access/PasswordIsIncorrectWindow.h"
#include "gui/common/OperatorMessages.h"

#include "gui/access/PasswordWindowFrame.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

TPasswordIsIncorrectForm::TPasswordIsIncorrectForm(QWidget* parent) : QDialog(parent) {
    setObjectName("PasswordIsIncorrectForm");
    Image1 = SetUpPasswordWindow(this);

    Label1 = new QLabel(Msg::PasswordWrong, this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(72, 22, 270, 16);

    // The toolkit's own Yes button, with its standard caption.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes, this);
    buttons->setGeometry(141, 76, 75, 25);
    // OkBtn points to the button the box created, so the box owns it.
    OkBtn = buttons->button(QDialogButtonBox::Yes);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

void TPasswordIsIncorrectForm::ShowModal() {
    exec();
}
