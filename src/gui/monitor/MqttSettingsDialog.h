#pragma once
// The window "Публикация MQTT": the broker's address, the topic prefix, the user and the
// password the monitor publishes its samples with.

#include <QDialog>

class QLineEdit;

struct TMqttChoice {
    bool On = false;
    QString Url;
    QString Prefix;
    QString User;
    QString Password; // this session's only: never saved
};

class TMqttSettingsDialog : public QDialog {
    Q_OBJECT
public:
    TMqttSettingsDialog(const TMqttChoice& choice, QWidget* parent = nullptr);
    // The choice as edited (On as it was given).
    TMqttChoice Choice() const;

    QLineEdit* Url;
    QLineEdit* Prefix;
    QLineEdit* User;
    QLineEdit* Password;

private:
    bool on_;
};
