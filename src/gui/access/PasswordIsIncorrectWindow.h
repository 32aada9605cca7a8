#pragma once
// The notice that a typed password is wrong.

#include "access/Passwords.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TPasswordIsIncorrectForm : public QDialog, public IPasswordIsIncorrectForm {
    Q_OBJECT
public:
    explicit TPasswordIsIncorrectForm(QWidget* parent = nullptr);

    void ShowModal() override;

    QLabel* Image1;
    QLabel* Label1;
    QPushButton* OkBtn;
};
