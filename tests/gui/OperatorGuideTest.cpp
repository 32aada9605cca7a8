// F1 in the main window opens the operator's guide in the desktop's viewer: the URL asked to
// open is caught by a handler of the "file" scheme instead of a browser.

#include "MainFormFixture.h"

#include "gui/shell/OperatorGuide.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    TUrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~TUrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    std::vector<QUrl> Opened;
public slots:
    void Open(const QUrl& url) { Opened.push_back(url); }
};

void Touch(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

const QString InstalledGuide = "/usr/share/doc/zot1c/guide/index.html";

class OperatorGuideTest : public MainFormTest {
protected:
    void SetUp() override {
        Dir.WriteSettings("/nonexistent/zot-port"); // no port: the start-up warning only
        Start();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        Boxes.Shown.clear();
    }

    QString ProgramDir() const { return QString::fromStdString(Dir.Path()); }

    TUrlCatcher Viewer;
};

TEST_F(OperatorGuideTest, F1OpensTheGuideBesideTheProgram) {
    const QString guide = ProgramDir() + "guide/index.html";
    Touch(guide);
    QTest::keyClick(Form.get(), Qt::Key_F1);
    ASSERT_EQ(Viewer.Opened.size(), 1u);
    EXPECT_EQ(Viewer.Opened[0], QUrl::fromLocalFile(QFileInfo(guide).canonicalFilePath()));
    EXPECT_EQ(MessagesShown(), 0);
}

TEST_F(OperatorGuideTest, F1WithoutAGuideSaysWhereItBelongs) {
    if (QFileInfo(InstalledGuide).exists()) GTEST_SKIP() << "the guide is installed here";
    QTest::keyClick(Form.get(), Qt::Key_F1);
    EXPECT_TRUE(Viewer.Opened.empty());
    ASSERT_EQ(MessagesShown(), 1);
    EXPECT_EQ(Boxes.Shown[0].Kind, TMsgKind::Warning);
    EXPECT_TRUE(Boxes.Shown[0].Text.contains("/usr/share/doc/zot1c/guide/"))
        << Boxes.Shown[0].Text.toStdString();
}

// The first place that holds the guide wins: beside the program, then the doc folder of the
// prefix the program is installed under, then the system's doc folder.
TEST(OperatorGuideLookup, TheFirstPlaceHoldingTheGuideWins) {
    struct TCase {
        const char* Why;
        std::vector<const char*> Present; // below the scratch folder
        const char* Found;                // below it, or "" for none beside or under the prefix
    };
    const TCase cases[] = {
        {"beside the program", {"bin/guide/index.html"}, "bin/guide/index.html"},
        {"beside the program before the prefix's doc folder",
         {"bin/guide/index.html", "share/doc/zot1c/guide/index.html"},
         "bin/guide/index.html"},
        {"under the prefix",
         {"share/doc/zot1c/guide/index.html"},
         "share/doc/zot1c/guide/index.html"},
        {"a folder of that name is no guide", {"bin/guide/index.html/"}, ""},
        {"nowhere", {}, ""},
    };
    for (const TCase& c : cases) {
        QTemporaryDir scratch;
        const QString root = scratch.path() + "/";
        for (const char* present : c.Present) {
            const QString path = root + present;
            if (path.endsWith('/'))
                ASSERT_TRUE(QDir().mkpath(path));
            else
                Touch(path);
        }
        const QString expected = *c.Found != 0                        ? root + c.Found
                                 : QFileInfo(InstalledGuide).isFile() ? InstalledGuide
                                                                      : QString();
        EXPECT_EQ(FindOperatorGuide(root + "bin/"), expected) << c.Why;
    }
}

} // namespace

#include "OperatorGuideTest.moc"
