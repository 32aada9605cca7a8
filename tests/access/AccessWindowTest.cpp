// The password windows and the main window's access levels, on the real windows.
#include "gui/access/EnterPasswordWindow.h"
#include "gui/access/PasswordIsIncorrectWindow.h"
#include "access/Passwords.h"
#include "text/Cp1251.h"
#include "gui/common/MessageBoxes.h"
#include "gui/shell/ZOTMain.h"

#include "ScratchDirTest.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Answers every message box with its first button and keeps the texts.
struct TRecordingBoxes : IMessageBoxes {
    std::vector<QString> texts;
    TMsgAnswer Show(QWidget*, TMsgKind, const QString& text, TMsgButtons buttons) override {
        texts.push_back(text);
        return buttons == TMsgButtons::Ok ? TMsgAnswer::Ok : TMsgAnswer::Yes;
    }
};

// Types the text key by key, Cyrillic letters included.
void Type(QWidget* field, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// The operator at the password windows: each time the entry window opens, the field's text is
// recorded and the next queued answer is typed and confirmed (OK) or cancelled (Escape); each
// wrong-password notice is recorded and closed with its button. A window that nobody expects is
// closed and fails the test, so that nothing waits for ever.
struct TOperator {
    std::deque<std::pair<QString, bool>> answers;
    std::vector<QString> fieldAtOpening;
    std::vector<QString> notices;
    QTimer timer;

    TOperator() {
        QObject::connect(&timer, &QTimer::timeout, [this] { Act(); });
        timer.start(5);
    }

    void Act() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* notice = qobject_cast<TPasswordIsIncorrectForm*>(modal)) {
            notices.push_back(notice->Label1->text());
            notice->OkBtn->click();
        } else if (auto* form = qobject_cast<TEnterPasswordForm*>(modal)) {
            if (answers.empty()) {
                ADD_FAILURE() << "the password window opened unexpectedly";
                form->reject();
                return;
            }
            const auto [typed, ok] = answers.front();
            answers.pop_front();
            fieldAtOpening.push_back(form->PasswordEdit->text());
            Type(form->PasswordEdit, typed);
            QTest::keyClick(form->PasswordEdit, ok ? Qt::Key_Return : Qt::Key_Escape);
        }
    }
};

std::string VisibleTabs(QTabWidget* tabs) {
    std::string text;
    for (int i = 0; i < tabs->count(); ++i)
        text += tabs->isTabVisible(i) ? '1' : '0';
    return text;
}

class AccessWindowTest : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        old_ = fs::current_path();
        fs::current_path(dir_);
        SetMessageBoxes(&boxes_);
    }
    void TearDown() override {
        SetMessageBoxes(nullptr);
        fs::current_path(old_);
        ScratchDirTest::TearDown();
    }

    static void WritePasswordFile(const std::vector<std::pair<std::string, std::string>>& entries) {
        TPasswords store(true);
        for (const auto& [privilege, password] : entries) {
            store.Privilege->AddString(privilege);
            store.Password->AddString(password);
        }
        ASSERT_TRUE(store.SavePasswordsList("zot.pwd"));
    }

    // Main pages, then the sub-pages of the first page.
    static std::string Tabs(TMainForm& form) {
        return VisibleTabs(form.MainPageControl) + " " + VisibleTabs(form.Page1PageControl);
    }

    fs::path old_;
    TRecordingBoxes boxes_;
};

TEST_F(AccessWindowTest, StartWithoutPasswordFile) {
    TMainForm form;
    EXPECT_EQ(Tabs(form), "11001 11010");
    EXPECT_FALSE(form.N2->isEnabled());
    // Tabs are hidden, not removed: every page keeps its index.
    ASSERT_EQ(form.MainPageControl->count(), 5); // the monitor page follows "Общее"
    EXPECT_EQ(form.MainPageControl->widget(2), static_cast<QWidget*>(form.CommTerminalLB));
    EXPECT_EQ(form.MainPageControl->widget(3), static_cast<QWidget*>(form.DebugLineTerminalLB));
}

TEST_F(AccessWindowTest, EmptyPasswordGivesTheStartingLevel) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        const char* tabs;
    };
    const Case cases[] = {
        {{{"1-5", "Secret"}, {"2;3;4", ""}}, "01110 00000"},
        {{{"", ""}}, "11001 11010"},        // an empty level: the default
        {{{"2", "Secret"}}, "11001 11010"}, // no empty password: the default
    };
    for (const Case& c : cases) {
        WritePasswordFile(c.entries);
        TMainForm form;
        EXPECT_EQ(Tabs(form), c.tabs);
        EXPECT_TRUE(form.N2->isEnabled());
    }
}

TEST_F(AccessWindowTest, AccessLevelCommand) {
    WritePasswordFile(
        {{"2;3;4", ""}, {"1-5", "Secret"}, {"", "Plain"}, {"3", Utf8ToCp1251("Дамп")}});
    TMainForm form;
    TOperator op;
    struct Step {
        QString typed;
        bool ok;
        bool notice;
        const char* tabs;
    };
    const Step steps[] = {
        {"Secret", true, false, "10000 00001"}, // a right password
        {"secret", true, true, "10000 00001"},  // wrong (the store is case-sensitive): unchanged
        {"2;3;4", false, false, "10000 00001"}, // Cancel: no notice, unchanged
        {"", true, false, "01110 00000"},       // the empty password is a password
        {"Plain", true, false, "11001 11010"},  // its level is empty: the default
        {"Дамп", true, false, "00100 00000"},   // Cyrillic passwords reach the store intact
    };
    for (const Step& s : steps) {
        op.answers.emplace_back(s.typed, s.ok);
        const size_t notices = op.notices.size();
        form.RunAction(acAccessLevel);
        EXPECT_EQ(Tabs(form), s.tabs) << s.typed.toStdString();
        EXPECT_EQ(op.notices.size() - notices, s.notice ? 1u : 0u) << s.typed.toStdString();
    }
    EXPECT_TRUE(op.answers.empty());
    EXPECT_EQ(op.fieldAtOpening, std::vector<QString>(std::size(steps), QString()));
    EXPECT_EQ(op.notices, std::vector<QString>{"Пароль набран неправильно!"});
    EXPECT_TRUE(boxes_.texts.size() <= 1); // at most the warning about the port
}

TEST_F(AccessWindowTest, NewLevelReadsNothingFromTheUnit) {
    TMainForm form;
    int changes = 0;
    QObject::connect(form.Page1PageControl, &QTabWidget::currentChanged, [&] { ++changes; });
    form.ApplyPrivilege("1-5");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Tabs(form), "10000 00001");
    form.ApplyPrivilege("1");
    EXPECT_EQ(Tabs(form), "00000 00000");
}

TEST_F(AccessWindowTest, PasswordWindows) {
    TEnterPasswordForm enter;
    TPasswordIsIncorrectForm notice;
    for (QDialog* window : {static_cast<QDialog*>(&enter), static_cast<QDialog*>(&notice)}) {
        EXPECT_EQ(window->windowTitle(), "Пароль");
        EXPECT_EQ(window->size(), QSize(357, 115));
        EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
        auto* image = window->findChild<QLabel*>("Image1");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->geometry(), QRect(8, 8, 50, 50));
        EXPECT_EQ(image->pixmap().size(), QSize(50, 50));
    }
    EXPECT_EQ(enter.Label1->text(), "Пароль :");
    EXPECT_EQ(enter.PasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(enter.PasswordEdit->width(), 155);
    EXPECT_EQ(enter.CancelBtn->text(), "Отменить");
    EXPECT_TRUE(enter.OkBtn->isDefault());
    EXPECT_EQ(enter.PasswordEdit->nextInFocusChain(), enter.OkBtn);
    EXPECT_EQ(enter.OkBtn->nextInFocusChain(), enter.CancelBtn);
    EXPECT_EQ(notice.Label1->text(), "Пароль набран неправильно!");
    EXPECT_EQ(notice.OkBtn->text(), "&Yes");

    // The property follows the field on every keystroke, in code page 1251.
    Type(enter.PasswordEdit, "ab");
    EXPECT_EQ(enter.Password(), "ab");
    Type(enter.PasswordEdit, "Я");
    EXPECT_EQ(enter.Password(), "ab\xdf");
    enter.SetPassword("");
    EXPECT_EQ(enter.PasswordEdit->text(), "");
}

} // namespace

int main(int argc, char** argv) {
    // Test discovery runs the program without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
