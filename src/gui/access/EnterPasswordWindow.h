#pragma once
// The password entry window of the access-level command.

#include "access/Passwords.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TEnterPasswordForm : public QDialog, public IEnterPasswordForm {
    Q_OBJECT
public:
    explicit TEnterPasswordForm(QWidget* parent = nullptr);

    // The Password property: the text typed so far. Setting it also fills the field.
    void SetPassword(const std::string& text) override;
    std::string Password() const override;
    bool ShowModal() override;
    // Keeps the property equal to the field on every keystroke.
    void PasswordEditChange();

    QLabel* Image1;
    QLabel* Label1;
    QLineEdit* PasswordEdit;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

private:
    QString FPassword;
};
