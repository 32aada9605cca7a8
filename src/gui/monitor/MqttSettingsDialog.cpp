/*
 * Shows the current MQTT choice in fields for address, prefix, user and password, and returns the
 * edited values through Choice. The on/off flag is not shown: it is carried through unchanged from
 * the choice the dialog was opened with.
 */
#include "gui/monitor/MqttSettingsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TMqttSettingsDialog::TMqttSettingsDialog(const TMqttChoice& choice, QWidget* parent)
    : QDialog(parent), on_(choice.On) {
    setObjectName("MqttSettingsDialog");
    setWindowTitle("Публикация MQTT");
    Url = new QLineEdit(choice.Url);
    Url->setObjectName("MqttUrl");
    Url->setPlaceholderText("mqtt://сервер:1883");
    Prefix = new QLineEdit(choice.Prefix);
    Prefix->setObjectName("MqttPrefix");
    User = new QLineEdit(choice.User);
    User->setObjectName("MqttUser");
    User->setPlaceholderText("без имени");
    // Filled from the choice, so a password given earlier this session reappears masked.
    Password = new QLineEdit(choice.Password);
    Password->setObjectName("MqttPassword");
    Password->setEchoMode(QLineEdit::Password);
    auto* note = new QLabel("Пароль не сохраняется: он вводится заново в каждом сеансе "
                            "программы. Темы: префикс/серийный номер/переменная и "
                            "префикс/серийный номер/sample (JSON).");
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* form = new QFormLayout(this);
    form->addRow("Адрес брокера:", Url);
    form->addRow("Префикс тем:", Prefix);
    form->addRow("Пользователь:", User);
    form->addRow("Пароль:", Password);
    form->addRow(note);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TMqttChoice TMqttSettingsDialog::Choice() const {
    // Address, prefix and user are trimmed. The password is kept exactly as typed, so its leading
    // or trailing spaces count.
    return {on_, Url->text().trimmed(), Prefix->text().trimmed(), User->text().trimmed(),
            Password->text()};
}
