#pragma once
// The monitor page's row "Публикация MQTT": on or off, the broker's address, the button to its
// settings window, and how the broker is doing while the monitor polls. The choice (on or off,
// address, topic prefix, user) is kept per user; the password is kept in memory for this
// session only, never written to a file: it is typed again after the program starts.

#include "gui/monitor/MqttSettingsDialog.h"
#include "publish/MqttLink.h"

#include <QWidget>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

class TMqttPublishRow : public QWidget {
    Q_OBJECT
public:
    explicit TMqttPublishRow(QWidget* parent = nullptr);

    TMqttChoice Choice() const { return choice_; }
    // Takes the choice and keeps it for the user (all but the password).
    void SetChoice(const TMqttChoice& choice);
    // The link a run publishes on (null when publishing is off) and its topic prefix. With a
    // user whose password was not given this session, the settings window asks for it first.
    // False, after a message box that says why, when the settings cannot be used, or when the
    // operator cancelled that window.
    bool MakeLink(std::unique_ptr<TMqttLink>& link, std::string& prefix);
    // How the broker is doing while the run polls, or, once it ended, what was delivered.
    void ShowState(const TMqttState& state, bool ended = false);
    void SetRunning(bool running);

    QCheckBox* On;
    QLabel* Address;
    QPushButton* SettingsButton;
    QLabel* Status;

private:
    void ShowChoice();

    TMqttChoice choice_;
    bool passwordGiven_ = false; // this session, even an empty one
};
