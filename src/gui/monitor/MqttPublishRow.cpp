/*
 * Builds the MQTT row and loads the saved choice from a per-user INI file when it is constructed.
 * SetChoice writes the choice back whenever the checkbox or the settings dialog changes it. The
 * password is never read from or written to that file; passwordGiven_ only records that the dialog
 * was accepted this session. MakeLink turns the choice into a TMqttLink for a run, after checking
 * the address and prefix and asking for a missing password. ShowState and SetRunning update the
 * status text and lock the controls during a run.
 */
#include "gui/monitor/MqttPublishRow.h"

#include "gui/common/MessageBoxes.h"
#include "gui/common/OperatorMessages.h"
#include "publish/MqttUrl.h"
#include "publish/SamplePublisher.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

const char* const kGroup = "MqttPublishing";

QSettings UserFile() {
    // IniFormat with UserScope gives one file per user, under the given organisation and
    // application names.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "zot1c", "zot1c");
}

} // namespace

TMqttPublishRow::TMqttPublishRow(QWidget* parent) : QWidget(parent) {
    setObjectName("MonitorMqtt");
    On = new QCheckBox("Публикация MQTT");
    On->setObjectName("MonitorMqttOn");
    Address = new QLabel;
    Address->setObjectName("MonitorMqttAddress");
    SettingsButton = new QPushButton("…");
    SettingsButton->setObjectName("MonitorMqttSettings");
    SettingsButton->setFixedWidth(24);
    SettingsButton->setToolTip("Адрес брокера, префикс тем, пользователь и пароль");
    Status = new QLabel;
    Status->setObjectName("MonitorMqttStatus");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(On);
    layout->addWidget(Address, 1);
    layout->addWidget(SettingsButton);
    layout->addWidget(Status, 1);

    QSettings file = UserFile();
    file.beginGroup(kGroup);
    choice_.On = file.value("On", false).toBool();
    choice_.Url = file.value("Url").toString();
    // When a key is missing, Prefix falls back to DefaultMqttPrefix, Url and User to empty, and On
    // to off.
    choice_.Prefix = file.value("Prefix", DefaultMqttPrefix).toString();
    choice_.User = file.value("User").toString();
    ShowChoice();

    // The toggle goes through SetChoice, so the new state is saved at once.
    connect(On, &QCheckBox::toggled, this, [this](bool on) {
        TMqttChoice choice = choice_;
        choice.On = on;
        SetChoice(choice);
    });
    connect(SettingsButton, &QPushButton::clicked, this, [this] {
        TMqttSettingsDialog dialog(choice_, this);
        if (dialog.exec() != QDialog::Accepted) return;
        SetChoice(dialog.Choice());
        // Accepting counts as giving the password even when the field is empty, so MakeLink will
        // not ask again.
        passwordGiven_ = true;
    });
}

void TMqttPublishRow::ShowChoice() {
    // Without the blocker, setChecked would emit toggled, which calls SetChoice again and saves a
    // second time.
    const QSignalBlocker quiet(On);
    On->setChecked(choice_.On);
    Address->setText(choice_.Url.isEmpty() ? "адрес не задан" : choice_.Url);
}

void TMqttPublishRow::SetChoice(const TMqttChoice& choice) {
    choice_ = choice;
    QSettings file = UserFile();
    file.beginGroup(kGroup);
    file.setValue("On", choice.On);
    file.setValue("Url", choice.Url);
    file.setValue("Prefix", choice.Prefix);
    file.setValue("User", choice.User);
    file.endGroup();
    file.sync();
    ShowChoice();
}

bool TMqttPublishRow::MakeLink(std::unique_ptr<TMqttLink>& link, std::string& prefix) {
    // Reset first, so the caller gets null on every false return and when publishing is off.
    link.reset();
    if (!choice_.On) return true;
    // Shows the reason in an error box and returns false, so each check below can reject in one
    // line.
    auto refuse = [this](const QString& why) {
        ShowMessage(this, TMsgKind::Error, Msg::MqttRefused + why, TMsgButtons::Ok);
        return false;
    };
    TMqttUrl url;
    std::string why;
    if (!ParseMqttUrl(choice_.Url.toStdString(), url, why))
        return refuse(QString(Msg::MqttBadUrl).arg(choice_.Url));
    prefix = choice_.Prefix.toStdString();
    if (!MqttPrefixProblem(prefix).empty())
        return refuse(QString(Msg::MqttBadPrefix).arg(choice_.Prefix));
    // With a user set and no password yet this session, the dialog opens focused on the password.
    // Cancelling gives false.
    if (!choice_.User.isEmpty() && !passwordGiven_) {
        TMqttSettingsDialog dialog(choice_, this);
        dialog.Password->setFocus();
        if (dialog.exec() != QDialog::Accepted) return false;
        SetChoice(dialog.Choice());
        // Set before the recursive call so the second pass skips this branch and cannot loop.
        passwordGiven_ = true;
        return MakeLink(link, prefix); // the address or prefix may have changed too
    }
    TMqttOptions options;
    options.Host = url.Host;
    options.Port = url.Port;
    options.User = choice_.User.toStdString();
    // A password is sent only with a user name.
    options.Password = choice_.User.isEmpty() ? "" : choice_.Password.toStdString();
    try {
        link = MakeMqttLink(options);
    } catch (const EMqttUnavailable&) {
        return refuse(Msg::MqttUnavailable);
    }
    Status->setText(Msg::MqttConnecting);
    return true;
}

void TMqttPublishRow::ShowState(const TMqttState& state, bool ended) {
    // The first part is the delivered count once ended, otherwise connected or no broker. For
    // example, ended with Delivered 10 and Queued 3 gives the delivered text for 10 followed by
    // the not-delivered text for 3.
    QString text = ended             ? QString(Msg::MqttDelivered).arg(state.Delivered)
                   : state.Connected ? QString(Msg::MqttConnected)
                                     : QString(Msg::MqttNoBroker);
    if (!ended && !state.Connected && !state.Problem.empty())
        text += " (" + QString::fromLocal8Bit(state.Problem.c_str()) + ")";
    if (state.Queued > 0)
        text += QString(ended ? Msg::MqttNotDelivered : Msg::MqttQueued).arg(state.Queued);
    if (state.Dropped > 0) text += QString(Msg::MqttDropped).arg(state.Dropped);
    Status->setText(text);
    Status->setToolTip(text);
}

void TMqttPublishRow::SetRunning(bool running) {
    // Locked during a run, so the choice cannot change under a live link.
    On->setEnabled(!running);
    SettingsButton->setEnabled(!running);
}
