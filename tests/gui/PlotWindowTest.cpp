// The plots of the monitor page and of the archive chart in windows of their own, on the real
// main window: the plot leaves its page for the window and comes back to its place, the monitor
// goes on drawing into the window, the window opens where the user left it, and "Сохранить
// изображение" writes PNG and PDF files of the size asked.

#include "ArchiveOf.h"
#include "MainFormFixture.h"

#include "gui/archive/ArchiveChart.h"
#include "gui/archive/DeviceArchiveViewPanel.h"
#include "gui/common/PlotImageDialog.h"
#include "gui/common/PlotWindow.h"
#include "gui/common/TrendPlot.h"
#include "gui/monitor/MonitorPage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <qcustomplot.h>

#include <functional>

namespace {

// What a test needs of a page with a plot that can have a window of its own.
struct TPlotPlace {
    const char* Name;
    std::function<QWidget*(TMainForm&)> Page; // shows the page, returns it
    std::function<QPushButton*(TMainForm&)> Detach;
    std::function<TTrendPlot*(TMainForm&)> Plot;
    std::function<TPlotWindow*(TMainForm&)> Window;
};

const TPlotPlace Places[] = {
    {"monitor",
     [](TMainForm& form) -> QWidget* {
         form.MainPageControl->setCurrentIndex(mpMonitor);
         return form.MonitorPage;
     },
     [](TMainForm& form) { return form.MonitorPage->DetachButton; },
     [](TMainForm& form) { return form.MonitorPage->Plot; },
     [](TMainForm& form) { return form.MonitorPage->PlotWindow; }},
    {"archive chart",
     [](TMainForm& form) -> QWidget* {
         form.MainPageControl->setCurrentIndex(mpArchive);
         static const TDeviceArchive archive =
             ArchiveOf({"DATETIME", "FLOW"}, {{"01/01/2026 00.00.00", "1"},
                                              {"01/01/2026 01.00.00", "3"}});
         form.FArchiveView->ShowArchive(archive);
         form.ArchiveChartButton->setChecked(true);
         return form.FArchiveChart;
     },
     [](TMainForm& form) { return form.FArchiveChart->DetachButton; },
     [](TMainForm& form) { return form.FArchiveChart->Plot; },
     [](TMainForm& form) { return form.FArchiveChart->PlotWindow; }},
};

// Where a widget stands among its parent's: its index in a splitter or in the parent's layout.
int PlaceOf(QWidget* widget) {
    QWidget* holder = widget->parentWidget();
    if (auto* splitter = qobject_cast<QSplitter*>(holder)) return splitter->indexOf(widget);
    std::function<int(QLayout*)> find = [&](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            if (layout->itemAt(i)->widget() == widget) return i;
            if (QLayout* inner = layout->itemAt(i)->layout())
                if (int at = find(inner); at >= 0) return 100 * (i + 1) + at;
        }
        return -1;
    };
    return find(holder->layout());
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The width and height a PNG file's header gives; (-1, -1) when it is not a PNG.
QSize PngSize(const QByteArray& bytes) {
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return QSize(-1, -1);
    auto number = [&](int at) {
        int value = 0;
        for (int i = 0; i < 4; ++i)
            value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return QSize(number(16), number(20));
}

// Pixels of a picture that are not white.
int Drawn(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

class PlotWindowTest : public MainFormOnUnit {
protected:
    // The place's page shown and its plot's window opened.
    TPlotWindow& OpenWindow(const TPlotPlace& place) {
        place.Page(*Form);
        place.Detach(*Form)->click();
        return *place.Window(*Form);
    }

    // "Сохранить изображение" in the plot's window with this name and size (an invalid size
    // keeps the one offered); true when the dialog closed by saving.
    bool SaveImage(TPlotWindow& window, const QString& name, QSize size = {},
                   QSize* offered = nullptr) {
        bool saved = false;
        TModalAnswer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<TPlotImageDialog*>(modal);
            if (!dialog) return;
            if (offered) *offered = QSize(dialog->ImageWidth->value(), dialog->ImageHeight->value());
            dialog->FileName->setText(name);
            if (size.isValid()) {
                dialog->ImageWidth->setValue(size.width());
                dialog->ImageHeight->setValue(size.height());
            }
            dialog->SaveButton->click();
            saved = !dialog->isVisible() && dialog->result() == QDialog::Accepted;
            if (dialog->isVisible()) dialog->reject();
        });
        window.SaveButton->click();
        EXPECT_TRUE(answer.Answered());
        return saved;
    }

    QTemporaryDir Files;
};

TEST_F(PlotWindowTest, EachPlotGoesToItsWindowAndComesBackToItsPlace) {
    StartOn({"--sensors", "1"});
    for (const TPlotPlace& place : Places) {
        SCOPED_TRACE(place.Name);
        QWidget* page = place.Page(*Form);
        QApplication::processEvents();
        TTrendPlot* plot = place.Plot(*Form);
        TPlotWindow* window = place.Window(*Form);
        QWidget* holder = plot->parentWidget();
        const int at = PlaceOf(plot);
        ASSERT_GE(at, 0);
        const QRect geometry = plot->geometry();
        EXPECT_EQ(place.Detach(*Form)->text(), "В отдельном окне");
        for (int round = 0; round < 2; ++round) { // out and back twice
            place.Detach(*Form)->click();
            QApplication::processEvents();
            ASSERT_TRUE(window->IsOpen());
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->isWindow());
            EXPECT_EQ(plot->window(), window);
            EXPECT_TRUE(plot->isVisible());
            auto* standIn = page->findChild<QWidget*>("PlotStandIn");
            ASSERT_NE(standIn, nullptr);
            EXPECT_EQ(standIn->parentWidget(), holder);
            EXPECT_EQ(PlaceOf(standIn), at);
            EXPECT_TRUE(standIn->isVisible());
            // The window stays open over another page; the button again only raises it.
            Form->MainPageControl->setCurrentIndex(mpTerminal);
            QApplication::processEvents();
            EXPECT_TRUE(window->isVisible());
            place.Page(*Form);
            place.Detach(*Form)->click();
            EXPECT_EQ(plot->window(), window);
            // Back by closing the window, then by the stand-in's button.
            if (round == 0)
                window->close();
            else
                standIn->findChild<QPushButton*>("PlotReturn")->click();
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(window->IsOpen());
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(plot->parentWidget(), holder);
            EXPECT_EQ(PlaceOf(plot), at);
            EXPECT_TRUE(plot->isVisible());
            EXPECT_EQ(plot->geometry(), geometry);
            EXPECT_EQ(page->findChild<QWidget*>("PlotStandIn"), nullptr);
        }
    }
    EXPECT_EQ(MessagesShown(), 0);
}

// An access level that hides a page puts its plot back from its window; the other stays out.
TEST_F(PlotWindowTest, AnAccessLevelThatHidesAPageClosesItsPlotsWindow) {
    StartOn();
    struct Case {
        std::string privilege;
        bool monitorOpen, archiveOpen;
    };
    const Case cases[] = {
        {"1-1;3;4", true, false}, // no archive page
        {"2;3;4", false, true},   // no "Общее", so no monitor page
        {"1-1;1-2;1-3;1-4;1-5;2;3;4", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.privilege);
        Form->ApplyPrivilege("1-1;1-2;1-3;1-4;1-5;2;3;4");
        for (const TPlotPlace& place : Places)
            ASSERT_TRUE(OpenWindow(place).IsOpen());
        Form->ApplyPrivilege(c.privilege);
        QApplication::processEvents();
        EXPECT_EQ(Places[0].Window(*Form)->isVisible(), c.monitorOpen);
        EXPECT_EQ(Places[0].Plot(*Form)->window() == Places[0].Window(*Form), c.monitorOpen);
        EXPECT_EQ(Places[1].Window(*Form)->isVisible(), c.archiveOpen);
        EXPECT_EQ(Places[1].Plot(*Form)->window() == Places[1].Window(*Form), c.archiveOpen);
    }
}

// The plot's right-click menu opens the window and, in the window, puts the plot back.
TEST_F(PlotWindowTest, ThePlotsMenuOpensAndClosesItsWindow) {
    StartOn();
    const TPlotPlace& place = Places[1];
    place.Page(*Form);
    QCustomPlot* plot = place.Plot(*Form)->Plot();
    // The menu's entries; the one named is chosen.
    auto choose = [&](const QString& entry) {
        QStringList offered;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            poll.stop();
            for (QAction* action : menu->actions())
                offered << action->text();
            for (QAction* action : menu->actions())
                if (action->text() == entry) action->trigger();
            menu->close();
        });
        poll.start(10);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(60, 60));
        QApplication::sendEvent(plot, &click);
        return offered;
    };
    EXPECT_EQ(choose("В отдельном окне"),
              QStringList({"В отдельном окне", "Сохранить изображение…"}));
    EXPECT_TRUE(place.Window(*Form)->IsOpen());
    EXPECT_EQ(plot->window(), place.Window(*Form));
    EXPECT_EQ(choose("Вернуть на страницу"),
              QStringList({"Вернуть на страницу", "Сохранить изображение…"}));
    EXPECT_FALSE(place.Window(*Form)->IsOpen());
    EXPECT_EQ(plot->window(), Form.get());
}

// The monitor draws into the window while it is open, and into the page once it is back; the
// window's plot is larger than the page's. A right click (the menu) keeps the view following.
TEST_F(PlotWindowTest, TheMonitorGoesOnDrawingIntoItsWindow) {
    StartOn({"--delay-ms", "0"});
    TMonitorPage& page = *Form->MonitorPage;
    Form->MainPageControl->setCurrentIndex(mpMonitor);
    QApplication::processEvents();
    while (page.Listing())
        QTest::qWait(10);
    page.Variables->item(0)->setCheckState(Qt::Checked); // FLOW
    page.Period->setValue(1);
    auto samples = [&] {
        return page.Plot->TraceCount() ? static_cast<int>(page.Plot->PlottedValues(0).size()) : 0;
    };
    auto waitFor = [&](int count) {
        QElapsedTimer timer;
        timer.start();
        while (samples() < count && timer.elapsed() < 15000)
            QTest::qWait(20);
        return samples() >= count;
    };
    page.StartButton->click();
    ASSERT_TRUE(waitFor(1));
    const QSize onPage = page.Plot->size();
    page.DetachButton->click();
    page.PlotWindow->resize(800, 500);
    QApplication::processEvents();
    const int before = samples();
    ASSERT_TRUE(waitFor(before + 2));
    EXPECT_EQ(page.Plot->window(), page.PlotWindow);
    EXPECT_GT(page.Plot->width(), onPage.width());
    EXPECT_GT(page.Plot->height(), onPage.height());
    EXPECT_EQ(page.Plot->Plot()->graph(0)->dataCount(), samples());
    QTest::mousePress(page.Plot->Plot(), Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseRelease(page.Plot->Plot(), Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_TRUE(page.Plot->Following());
    page.PlotWindow->close();
    const int back = samples();
    ASSERT_TRUE(waitFor(back + 1));
    EXPECT_EQ(page.Plot->window(), Form.get());
    page.StopButton->click();
    while (page.Running())
        QTest::qWait(10);
    EXPECT_EQ(MessagesShown(), 0);
}

TEST_F(PlotWindowTest, TheWindowOpensWhereTheUserLeftIt) {
    StartOn();
    const TPlotPlace& place = Places[1];
    TPlotWindow* window = &OpenWindow(place);
    window->resize(700, 420);
    window->move(30, 40);
    window->close();
    place.Detach(*Form)->click();
    EXPECT_EQ(window->size(), QSize(700, 420));
    EXPECT_EQ(window->pos(), QPoint(30, 40));
    // Left open when the program closes, at another size: the next program opens it so.
    window->resize(640, 400);
    Form.reset();
    Start();
    EXPECT_EQ(OpenWindow(place).size(), QSize(640, 400));
    // The monitor's window is a plot of its own, with its own place.
    EXPECT_NE(OpenWindow(Places[0]).size(), QSize(640, 400));
}

TEST_F(PlotWindowTest, PicturesAreSavedAsPngOrPdfOfTheSizeAsked) {
    StartOn();
    const TPlotPlace& place = Places[1];
    TPlotWindow& window = OpenWindow(place);
    window.resize(720, 480);
    QApplication::processEvents();
    const QSize onScreen = place.Plot(*Form)->Plot()->size();
    struct Case {
        const char* typed;   // the name typed
        const char* written; // the file expected
        QSize size;          // asked; invalid: the one offered
    };
    const Case cases[] = {
        {"chart.png", "chart.png", {}},
        {"big.PNG", "big.PNG", {1600, 900}},
        {"noext", "noext.png", {300, 200}},
        {"chart.pdf", "chart.pdf", {}},
        {"page.pdf", "page.pdf", {842, 595}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString path = Files.filePath(c.written);
        QSize offered;
        ASSERT_TRUE(SaveImage(window, Files.filePath(c.typed), c.size, &offered));
        EXPECT_EQ(offered, onScreen);
        const QSize expected = c.size.isValid() ? c.size : onScreen;
        const QByteArray bytes = ReadBytes(path);
        if (path.endsWith(".pdf")) {
            EXPECT_TRUE(bytes.startsWith("%PDF-"));
            EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
            const QRegularExpressionMatch box =
                QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])").match(bytes);
            ASSERT_TRUE(box.hasMatch());
            EXPECT_EQ(QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble()),
                      QSizeF(expected)); // points, one a pixel of the plot
        } else {
            EXPECT_EQ(PngSize(bytes), expected);
            QImage image;
            ASSERT_TRUE(image.loadFromData(bytes, "PNG")); // whole, not just its header
            EXPECT_EQ(image.size(), expected);
            EXPECT_GT(Drawn(image), 1000) << "a blank picture"; // axes, labels, the trace
        }
    }
    // Back on the page, the size offered is the page's plot's.
    window.close();
    QSize offered;
    ASSERT_TRUE(SaveImage(window, Files.filePath("page.png"), {}, &offered));
    EXPECT_EQ(offered, place.Plot(*Form)->Plot()->size());
    EXPECT_LT(offered.width(), onScreen.width());
    EXPECT_EQ(PngSize(ReadBytes(Files.filePath("page.png"))), offered);
    EXPECT_EQ(MessagesShown(), 0);
}

// A name that is not .png or .pdf, a file the operator will not replace and a folder that is
// not there leave the dialog open with a message and no file changed.
TEST_F(PlotWindowTest, ABadNameOrARefusedReplaceWritesNothing) {
    StartOn();
    const TPlotPlace& place = Places[1];
    TPlotWindow& window = OpenWindow(place);
    const QString kept = Files.filePath("kept.png");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the operator's own file");
    }
    struct Case {
        QString typed;
        TMsgKind kind;
        QString message; // the start of the message shown
    };
    const Case cases[] = {
        {Files.filePath("chart.jpg"), TMsgKind::Warning,
         "Изображение сохраняется как PNG или PDF"},
        {kept, TMsgKind::Confirmation, "Файл " + kept + " уже существует. Заменить его?"},
        {Files.filePath("no/such/folder/chart.png"), TMsgKind::Error,
         "Не удалось сохранить изображение в файл " + Files.filePath("no/such/folder/chart.png")},
        {"", TMsgKind::Warning, "Укажите имя файла изображения."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Boxes.Shown.clear();
        Boxes.Answers = {TMsgAnswer::No};
        EXPECT_FALSE(SaveImage(window, c.typed));
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Kind, c.kind);
        EXPECT_TRUE(Boxes.Shown[0].Text.startsWith(c.message)) << Boxes.Shown[0].Text.toStdString();
    }
    EXPECT_EQ(ReadBytes(kept), "the operator's own file");
    EXPECT_EQ(QDir(Files.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList({"kept.png"}));
    // Replacing it when the operator says yes.
    Boxes.Answers = {TMsgAnswer::Yes};
    ASSERT_TRUE(SaveImage(window, kept));
    EXPECT_TRUE(PngSize(ReadBytes(kept)).isValid());
}

} // namespace
