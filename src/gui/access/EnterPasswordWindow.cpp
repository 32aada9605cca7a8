/*
 * Builds the password entry dialog on the shared password frame and keeps the typed text in
 * FPassword, a toolkit string that the Password property converts to and from code page 1251. The
 * field's textChanged signal copies the field into FPassword on every edit, so Password() returns
 * what was last typed, and SetPassword fills both. ShowModal runs the dialog and reports whether
 * it was accepted; OK is the default button, so Enter accepts as well.
 */
#include "gui/access/EnterPasswordWindow.h"

#include "gui/access/PasswordWindowFrame.h"
#include "text/Cp1251.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TEnterPasswordForm::TEnterPasswordForm(QWidget* parent) : QDialog(parent) {
    setObjectName("EnterPasswordForm");
    Image1 = SetUpPasswordWindow(this);

    Label1 = new QLabel("Пароль :", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(72, 22, 60, 16);

    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName("PasswordEdit");
    PasswordEdit->setGeometry(136, 19, 155, 21);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setStyleSheet("lineedit-password-character: 42"); // "*"
    connect(PasswordEdit, &QLineEdit::textChanged, this, &TEnterPasswordForm::PasswordEditChange);

    OkBtn = new QPushButton("OK", this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setGeometry(104, 76, 75, 25);
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);

    CancelBtn = new QPushButton("Отменить", this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setGeometry(192, 76, 75, 25);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(PasswordEdit, OkBtn);
    setTabOrder(OkBtn, CancelBtn);
    PasswordEdit->setFocus();
}

void TEnterPasswordForm::SetPassword(const std::string& text) {
    FPassword = QString::fromStdString(Cp1251ToUtf8(text));
    // Setting the field emits textChanged, which stores the same value in FPassword again.
    PasswordEdit->setText(FPassword);
}

void TEnterPasswordForm::PasswordEditChange() {
    FPassword = PasswordEdit->text();
}

std::string TEnterPasswordForm::Password() const {
    // Typed characters with no 1251 code come back as "?".
    return Utf8ToCp1251(FPassword.toStdString());
}

bool TEnterPasswordForm::ShowModal() {
    // Focus is set again here as well as in the constructor, so it lands in the field on every
    // showing.
    PasswordEdit->setFocus();
    return exec() == QDialog::Accepted;
}
