// Parts of the windows that need no unit: the About picture's decoding, the offered ports,
// the standard message boxes, the trend plot's time axis.
#include "GuiTestSupport.h"

#include "gui/common/TrendPlot.h"
#include "gui/serial/ComResourceSetupWindow.h"
#include "gui/shell/JpegPicture.h"
#include "gui/shell/LongTextTips.h"
#include "gui/shell/QtTranslations.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QTranslator>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>

namespace {

QByteArray AboutJpeg() {
    QFile file(":/about/about.jpg");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The time axis follows every sample in the window, gaps too, so that a unit gone away shows
// as a gap growing at the right rather than a view stopped at the last value.
TEST(TrendPlot, TheTimeAxisSpansTheSamplesInTheWindowGapsIncluded) {
    const double gap = std::nan("");
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> samples; // time, value
        double window;
        double lower, upper;
    } cases[] = {
        {"gaps after values", {{100, 1}, {101, gap}, {102, gap}}, 0, 100, 102},
        {"gaps only", {{100, gap}, {101, gap}}, 0, 100, 101},
        {"one sample", {{100, 5}}, 0, 99, 101},
        {"the window's last 10 s", {{0, 1}, {10, 2}, {20, 3}, {25, 4}, {30, gap}}, 10, 20, 30},
        {"times out of order (an archive)", {{5, 1}, {3, 2}, {9, 3}}, 0, 3, 9},
    };
    for (const Case& c : cases) {
        TTrendPlot plot;
        plot.SetTraces({"FLOW"});
        plot.SetWindow(c.window);
        for (const auto& [time, value] : c.samples)
            plot.AddPoint(time, {value});
        EXPECT_EQ(plot.Plot()->xAxis->range().lower, c.lower) << c.what;
        EXPECT_EQ(plot.Plot()->xAxis->range().upper, c.upper) << c.what;
    }
}

// An empty plot has no legend box and no times on its axis (they would read 1 January 1970).
TEST(TrendPlot, ShowsTimesAndLegendOnlyForWhatItHolds) {
    struct Case {
        const char* what;
        std::vector<std::string> traces;
        int samples;
        bool legend, times;
    } cases[] = {
        {"variables chosen, no sample yet", {"FLOW", "RATE"}, 0, true, false},
        {"a sample", {"FLOW", "RATE"}, 1, true, true},
        {"no variables left", {}, 0, false, false},
    };
    TTrendPlot plot;
    EXPECT_FALSE(plot.Plot()->legend->visible()) << "new";
    EXPECT_FALSE(plot.Plot()->xAxis->tickLabels()) << "new";
    for (const Case& c : cases) {
        plot.SetTraces(c.traces);
        for (int i = 0; i < c.samples; ++i)
            plot.AddPoint(1000 + i, {1, 2});
        EXPECT_EQ(plot.Plot()->legend->visible(), c.legend) << c.what;
        EXPECT_EQ(plot.Plot()->xAxis->tickLabels(), c.times) << c.what;
    }
}

TEST(JpegPicture, DecodesTheAboutPicture) {
    const QByteArray jpeg = AboutJpeg();
    ASSERT_FALSE(jpeg.isEmpty());
    const QImage image = DecodeJpeg(jpeg);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(283, 105));
    // The sky at the top-left is light; the flow lines in the pipe are dark blue.
    EXPECT_GT(qGray(image.pixel(2, 2)), 200);
    const QRgb line = image.pixel(20, 34 + 10 + 3 * 0 + 1);
    EXPECT_LT(qRed(line), qBlue(line));
}

TEST(JpegPicture, RejectsDataThatIsNoJpeg) {
    const QByteArray notJpeg[] = {QByteArray(), QByteArray("GIF89a not a jpeg at all"),
                                  AboutJpeg().left(2), QByteArray(4096, '\xff')};
    for (const QByteArray& data : notJpeg)
        EXPECT_TRUE(DecodeJpeg(data).isNull()) << data.size() << " bytes";
}

TEST(PortChoices, ComNamesFirstThenDevicesPresent) {
    const QStringList choices = PortNameChoices();
    ASSERT_GE(choices.size(), 4);
    EXPECT_EQ(choices.mid(0, 4), QStringList({"COM1", "COM2", "COM3", "COM4"}));
    for (const QString& device : choices.mid(4)) {
        EXPECT_TRUE(QFileInfo::exists(device)) << device.toStdString();
        EXPECT_TRUE(device.startsWith("/dev/tty") || device.startsWith("/dev/serial/by-id/"))
            << device.toStdString();
    }
}

} // namespace

namespace {

struct TBoxCase {
    TMsgKind Kind;
    TMsgButtons Buttons;
    const char* Press; // the button's text, or "" for Esc
    const char* Title;
    TMsgAnswer Answer;
};

const TBoxCase BoxCases[] = {
    {TMsgKind::Confirmation, TMsgButtons::YesNo, "&No", "Confirm", TMsgAnswer::No},
    {TMsgKind::Confirmation, TMsgButtons::YesNo, "&Yes", "Confirm", TMsgAnswer::Yes},
    {TMsgKind::Confirmation, TMsgButtons::YesNo, "", "Confirm", TMsgAnswer::No},
    {TMsgKind::Warning, TMsgButtons::Yes, "&Yes", "Warning", TMsgAnswer::Yes},
    {TMsgKind::Error, TMsgButtons::Yes, "", "Error", TMsgAnswer::Yes},
    {TMsgKind::Information, TMsgButtons::Ok, "OK", "Information", TMsgAnswer::Ok},
};

TEST(StandardMessageBoxes, TitleButtonsAndAnswer) {
    for (const TBoxCase& c : BoxCases) {
        QString title, text;
        QStringList buttons;
        TModalAnswer answer([&](QWidget* box) {
            title = box->windowTitle();
            text = box->findChild<QLabel*>("qt_msgbox_label")->text();
            for (QPushButton* button : box->findChildren<QPushButton*>())
                buttons << button->text();
            if (*c.Press == 0) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QPushButton* button : box->findChildren<QPushButton*>())
                if (button->text() == c.Press) button->click();
        });
        const TMsgAnswer got = ShowMessage(nullptr, c.Kind, "Сообщение", c.Buttons);
        ASSERT_TRUE(answer.Answered()) << c.Title;
        EXPECT_EQ(got, c.Answer) << c.Title << " " << c.Press;
        EXPECT_EQ(title, c.Title);
        EXPECT_EQ(text, "Сообщение");
        EXPECT_EQ(buttons.size(), c.Buttons == TMsgButtons::YesNo ? 2 : 1) << c.Title;
    }
}

// A box comes up centred on the screen while its window is not shown yet (the start-up
// warnings), and centred over its window once that is on screen.
TEST(StandardMessageBoxes, CentredOverTheShownWindowElseOnTheScreen) {
    QWidget window;
    window.setGeometry(40, 60, 300, 200);
    const QPoint screenCentre = QApplication::primaryScreen()->availableGeometry().center();
    for (const bool shown : {false, true}) {
        if (shown) window.show();
        QRect box;
        TModalAnswer answer([&](QWidget* modal) {
            box = modal->frameGeometry();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        ShowMessage(&window, TMsgKind::Warning, "Сообщение", TMsgButtons::Ok);
        ASSERT_TRUE(answer.Answered());
        const QPoint expected = shown ? window.frameGeometry().center() : screenCentre;
        EXPECT_LE((box.center() - expected).manhattanLength(), 2)
            << shown << ": " << box.center().x() << "," << box.center().y();
    }
}

// A value wider than its field, label or grid cell is shown whole as the tool tip; one that fits
// gives none.
TEST(LongTextTips, CutValuesShowWhole) {
    QWidget window;
    window.resize(300, 200);
    auto* edit = new QLineEdit(&window);
    auto* label = new QLabel(&window);
    auto* grid = new QTableWidget(1, 1, &window);
    edit->setGeometry(0, 0, 60, 22);
    label->setGeometry(0, 30, 60, 22);
    grid->setGeometry(0, 60, 200, 100);
    grid->setColumnWidth(0, 60);
    grid->setItem(0, 0, new QTableWidgetItem);
    ShowLongTextTips(&window);
    window.show();
    const QString longText = "1234567890.1234567890 м3/ч";
    for (const QString& text : {QString("12.5"), longText}) {
        const QString whole = text == longText ? text : QString();
        edit->setText(text);
        label->setText(text);
        grid->item(0, 0)->setText(text);
        const QPoint cell = grid->visualItemRect(grid->item(0, 0)).center();
        EXPECT_EQ(CutTextAt(edit, {5, 5}), whole);
        EXPECT_EQ(CutTextAt(label, {5, 5}), whole);
        EXPECT_EQ(CutTextAt(grid->viewport(), cell), whole);
        EXPECT_EQ(CutTextAt(grid->viewport(), cell + QPoint(0, 60)), QString()); // no cell
    }
    QHelpEvent help(QEvent::ToolTip, {5, 5}, edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &help);
    EXPECT_EQ(QToolTip::text(), longText);
}

} // namespace

namespace {

// The settings window on a settings holder, as the channel shows it.
class PortSettingsWindow : public ::testing::Test {
protected:
    // Shows the window and runs answer on it; the result of Execute.
    bool Execute(const std::function<void()>& answer) {
        TModalAnswer modal([&](QWidget*) { answer(); });
        const bool confirmed = Window.Execute(Settings);
        EXPECT_TRUE(modal.Answered());
        return confirmed;
    }
    QComboBox* Field(const char* name) { return Window.findChild<QComboBox*>(name); }

    TComPropertiesWindow Window;
    TComPropertiesDialog Settings; // the creation values
};

// Typed text stays exactly as typed: no completion from the offered texts, no change of case.
TEST_F(PortSettingsWindow, TypedTextStaysAsTyped) {
    const struct {
        const char* field;
        const char* typed;
        std::string TComPropertiesDialog::*setting;
    } cases[] = {
        {"PortNumCBox", "com2", &TComPropertiesDialog::PortNumber},
        {"PortNumCBox", "COM", &TComPropertiesDialog::PortNumber},
        {"DTRcontrolCBox", "disable", &TComPropertiesDialog::DTRControl},
        {"ParitetCBox", "odd", &TComPropertiesDialog::Paritet},
        {"SpeedCBox", "9600 Baud", &TComPropertiesDialog::TransferRate},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Execute([&] {
            QLineEdit* edit = Field(c.field)->lineEdit();
            edit->clear();
            QTest::keyClicks(edit, c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        }));
        EXPECT_EQ(Settings.*c.setting, c.typed) << c.field;
    }
}

// Enter presses the focused button; from a field it confirms with OK, the default.
TEST_F(PortSettingsWindow, EnterActsOnTheFocusedButton) {
    const struct {
        const char* focus;
        bool confirmed;
    } cases[] = {{"btCancel", false}, {"btOK", true}, {"StopBitCBox", true}};
    for (const auto& c : cases) {
        Settings.PortNumber = "COM1";
        EXPECT_EQ(Execute([&] {
                      Field("PortNumCBox")->setEditText("COM3");
                      QWidget* target = Window.findChild<QWidget*>(c.focus);
                      if (auto* field = qobject_cast<QComboBox*>(target))
                          target = field->lineEdit();
                      target->setFocus();
                      QTest::keyClick(target, Qt::Key_Return);
                  }),
                  c.confirmed)
            << c.focus;
        EXPECT_EQ(Settings.PortNumber, c.confirmed ? "COM3" : "COM1") << c.focus;
    }
    EXPECT_TRUE(Window.btOK->isDefault());
}

// A port refused for want of the right to it: the window says which group to join and how,
// below its buttons, until an open succeeds; a port another program holds: which one.
TEST_F(PortSettingsWindow, TellsWhichGroupToJoinWhenThePortWasRefused) {
    const struct {
        TPortPermission permission;
        QString text;
    } cases[] = {
        {{true, "/dev/ttyUSB0", "dialout", true, "op", false, ""},
         "Нет прав на порт /dev/ttyUSB0. Пользователь должен состоять в группе «dialout», "
         "владеющей устройством: sudo usermod -aG dialout op, затем выйти из системы и войти "
         "снова."},
        {{true, "/dev/ttyS0", "root", false, "op", false, ""},
         "Нет прав на порт /dev/ttyS0, и группе «root» устройство тоже закрыто. Пользователь "
         "должен состоять в группе, владеющей устройством (в Debian — «dialout»): администратор "
         "отдаёт устройство этой группе и добавляет пользователя: sudo usermod -aG dialout op, "
         "затем выйти из системы и войти снова."},
        {{false, "/dev/ttyUSB0", "", false, "", true, "zotctl (pid 4321)"},
         "Порт /dev/ttyUSB0 занят: его держит zotctl (pid 4321)."},
        {{false, "/dev/pts/3", "", false, "", true, ""},
         "Порт /dev/pts/3 занят, но держащая его программа не найдена. Псевдотерминал остаётся "
         "занятым после аварийно завершённой программы, пока не закрыта создавшая его "
         "программа: перезапустите её или откройте порт один раз от имени root (sudo zotctl "
         "--port /dev/pts/3 read common)."},
    };
    const QSize plain = Window.size();
    auto* label = Window.findChild<QLabel*>("PermissionLabel");
    ASSERT_NE(label, nullptr);
    for (const auto& c : cases) {
        Window.ShowPortPermission(c.permission);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_FALSE(label->isHidden());
        // The text lies below the buttons, inside the grown window.
        EXPECT_GE(label->geometry().top(), Window.btOK->geometry().bottom());
        EXPECT_LE(label->geometry().bottom(), Window.height());
        EXPECT_GT(Window.height(), plain.height());
    }
    Window.ShowPortPermission({});
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(Window.size(), plain);
}

// The toolkit's standard buttons and dialogs speak Russian once its translations are loaded.
TEST(QtTranslations, StandardButtonsAreRussian) {
    QTranslator translator;
    ASSERT_TRUE(LoadQtTranslations(translator));
    QCoreApplication::installTranslator(&translator);
    QStringList buttons;
    TModalAnswer answer([&](QWidget* box) {
        for (QPushButton* button : box->findChildren<QPushButton*>())
            buttons << button->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    const TMsgAnswer got =
        ShowMessage(nullptr, TMsgKind::Confirmation, "Сообщение", TMsgButtons::YesNo);
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(got, TMsgAnswer::No);
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"&Да", "&Нет"}));
}

} // namespace
