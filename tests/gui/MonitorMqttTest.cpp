// The monitor page's "Публикация MQTT" on the real main window: samples published to a real
// broker while the page polls zotsim, the choice kept per user and the password nowhere.

#include "MainFormFixture.h"
#include "MqttBroker.h"

#include "gui/monitor/MonitorPage.h"
#include "gui/monitor/MqttPublishRow.h"
#include "gui/monitor/MqttSettingsDialog.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

using namespace std::chrono_literals;

// Fixture on a form started by StartOn, which must run before Page() or Watch() is used, since
// Page() dereferences the form's monitor page.
class MonitorMqttTest : public MainFormOnUnit {
protected:
    TMonitorPage& Page() { return *Form->MonitorPage; }

    // Shows the page, waits for its list and ticks the variable.
    void Watch(const QString& name) {
        Form->MainPageControl->setCurrentIndex(mpMonitor);
        // Lets the tab change be handled before Listing() is first checked.
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        // Waits up to 60 s for the variable list and then goes on without asserting, so on a
        // timeout no row may be ticked below.
        while (Page().Listing() && timer.elapsed() < 60000)
            QTest::qWait(10);
        // Rows are matched by the protocol name kept under Qt::UserRole, not by the shown caption.
        for (int i = 0; i < Page().Variables->count(); ++i)
            if (Page().Variables->item(i)->data(Qt::UserRole).toString() == name)
                Page().Variables->item(i)->setCheckState(Qt::Checked);
        Page().Period->setValue(1);
    }
};

TEST_F(MonitorMqttTest, TheSamplesGoToTheBrokerWhileThePagePolls) {
    SKIP_WITHOUT_MOSQUITTO();
    // The subscriber confirms its subscription to "hall/#" before the unit starts, so no published
    // message can be missed.
    MqttBroker broker;
    MqttSubscriber live(broker.Port(), "hall/#");
    ASSERT_TRUE(live.WaitSubscribed(1, 10s));
    StartOn({"--set", "SERIALN=104242", "--set", "FLOW=12.5", "--delay-ms", "0"});
    Watch("FLOW");
    // The fields are On, Url, Prefix, User and Password; prefix "hall" with serial 104242 gives
    // the topics "hall/104242/FLOW" and "hall/104242/sample".
    Page().Mqtt->SetChoice({true, QString::fromStdString(broker.Url()), "hall", "", ""});
    Page().StartButton->click();
    ASSERT_TRUE(Page().Running());
    EXPECT_FALSE(Page().Mqtt->On->isEnabled()); // fixed while it polls
    QElapsedTimer timer;
    timer.start();
    size_t samples = 0;
    // Messages() returns everything received so far, so the count is rebuilt from zero on each
    // pass.
    while (samples < 2 && timer.elapsed() < 20000) {
        QTest::qWait(50);
        samples = 0;
        for (const MqttReceived& m : live.Messages())
            samples += m.Topic == "hall/104242/sample" ? 1 : 0;
    }
    ASSERT_GE(samples, 2u);
    Page().StopButton->click();
    for (int i = 0; i < 300 && Page().Running(); ++i)
        QTest::qWait(10);
    ASSERT_FALSE(Page().Running());
    const std::vector<MqttReceived> messages = live.Messages();
    // The first message is the variable's value on its own topic; the second is the sample's JSON,
    // ending with the FLOW field.
    EXPECT_EQ(messages.front().Topic, "hall/104242/FLOW");
    EXPECT_EQ(messages.front().Payload, "12.5");
    EXPECT_NE(messages[1].Payload.find(R"(,"FLOW":12.5})"), std::string::npos)
        << messages[1].Payload;
    // Every message the run published was delivered before it ended.
    EXPECT_TRUE(live.WaitUntil(
        [&](const std::vector<MqttReceived>& m) {
            // Holds once the status line's delivered count equals the number of messages the
            // subscriber received.
            return Page().Mqtt->Status->text() == QString("MQTT: доставлено %1").arg(m.size());
        },
        5s))
        << Page().Mqtt->Status->text().toStdString() << " " << live.Messages().size();
}

// A user set in an earlier session: its password is asked when polling starts, once.
TEST_F(MonitorMqttTest, ThePasswordIsAskedOnceASession) {
    SKIP_WITHOUT_MOSQUITTO();
    MqttBroker broker("zot", "pw of this session");
    MqttSubscriber live(broker.Port(), "zot1c/#", "zot", "pw of this session");
    ASSERT_TRUE(live.WaitSubscribed(1, 10s));
    {
        // This row goes out of scope before the form starts, so the form reads back the stored
        // user "zot" with an empty password and must ask for it.
        TMqttPublishRow earlier;
        earlier.SetChoice({true, QString::fromStdString(broker.Url()), "zot1c", "zot", ""});
    }
    StartOn({"--delay-ms", "0"});
    Watch("FLOW");
    int asked = 0;
    auto answer = [&] {
        // The zero-delay shot runs inside the modal dialog's event loop, which
        // StartButton->click() opens; if no dialog is open it returns without counting.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TMqttSettingsDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            ++asked;
            EXPECT_EQ(dialog->User->text(), "zot");
            dialog->Password->setText("pw of this session");
            dialog->accept();
        });
    };
    // Two start–stop runs; asked must end at 1, so only the first start asks for the password.
    for (int run = 0; run < 2; ++run) {
        answer();
        // Taken before the start, so each run waits for two new messages rather than the total.
        const size_t before = live.Messages().size();
        Page().StartButton->click();
        ASSERT_TRUE(Page().Running());
        // A sample's value and JSON, published with the password given.
        ASSERT_TRUE(live.WaitUntil(
            [&](const std::vector<MqttReceived>& m) { return m.size() >= before + 2; }, 20s));
        Page().StopButton->click();
        for (int i = 0; i < 300 && Page().Running(); ++i)
            QTest::qWait(10);
        ASSERT_FALSE(Page().Running());
    }
    EXPECT_EQ(asked, 1);
}

TEST_F(MonitorMqttTest, AnAddressThatIsNoBrokersIsRefusedBeforePolling) {
    StartOn({"--delay-ms", "0"});
    Watch("FLOW");
    // No broker is started: the "http" address is refused by the page before any connection.
    Page().Mqtt->SetChoice({true, "http://broker", "zot1c", "", ""});
    Page().StartButton->click();
    EXPECT_FALSE(Page().Running());
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_NE(Boxes.Shown[0].Text.toStdString().find("адрес брокера «http://broker» не подходит"),
              std::string::npos);
}

// A plain test without the form: the first row stores the choice, and a new row reads it back.
TEST(MqttPublishRow, TheChoiceIsKeptForTheUserButNotThePassword) {
    {
        TMqttPublishRow row;
        row.SetChoice({true, "mqtt://broker.plant:1884", "plant/hall2", "zot", "s3cret-pass"});
        EXPECT_EQ(row.Choice().Password, "s3cret-pass"); // for this session
    }
    TMqttPublishRow again;
    const TMqttChoice kept = again.Choice();
    EXPECT_TRUE(kept.On);
    EXPECT_TRUE(again.On->isChecked());
    EXPECT_EQ(kept.Url, "mqtt://broker.plant:1884");
    EXPECT_EQ(kept.Prefix, "plant/hall2");
    EXPECT_EQ(kept.User, "zot");
    EXPECT_EQ(kept.Password, "");
    // Reads the user-scope INI file for "zot1c" directly, checking that the host reached disk and
    // the password never did.
    const QString file =
        QSettings(QSettings::IniFormat, QSettings::UserScope, "zot1c", "zot1c").fileName();
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("broker.plant")) << text.toStdString();
    EXPECT_FALSE(text.contains("s3cret")) << text.toStdString();
}

} // namespace
