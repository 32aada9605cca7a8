/*
 * Test helpers shared by the GUI tests. TScriptedBoxes stands in for the message boxes, logging
 * each call and answering from a queue. TModalAnswer polls for the next modal window and runs a
 * callback on it. TProgramDir makes a temporary program folder and points the program-wide paths
 * at it. The remaining free functions pick the written items out of a zotsim log excerpt, and save
 * screenshots only when ZOT_SCREENSHOT_DIR is set.
 */
#include "GuiTestSupport.h"

#include "platform/PreDefault.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <fstream>
#include <sstream>

TMsgAnswer TScriptedBoxes::Show(QWidget*, TMsgKind kind, const QString& text, TMsgButtons buttons) {
    // Each call is recorded before WhileShown runs, so that code can already see this box in
    // Shown.
    Shown.push_back({kind, text, buttons});
    if (WhileShown) WhileShown();
    // With no scripted answer, a box with only OK gets Ok and any other set gets Yes; for example,
    // YesNo is answered Yes.
    if (Answers.empty()) return buttons == TMsgButtons::Ok ? TMsgAnswer::Ok : TMsgAnswer::Yes;
    TMsgAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
}

TModalAnswer::TModalAnswer(std::function<void(QWidget*)> answer) : FAnswer(std::move(answer)) {
    // Polling from a timer is needed because the modal window runs its own event loop and blocks
    // the caller that opened it. Timer events still arrive inside that loop.
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    // Every 10 ms, and the 1000 tries in FTriesLeft give about 10 seconds before the helper gives
    // up.
    FTimer.start(10);
}

void TModalAnswer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
        // The timer stops before the callback, so a callback that spins the event loop or opens
        // another modal window cannot be answered a second time.
        FTimer.stop();
        FAnswered = true;
        FAnswer(modal);
        return;
    }
    // When the tries run out the timer stops for good and Answered() stays false.
    if (--FTriesLeft <= 0) FTimer.stop();
}

TProgramDir::TProgramDir() {
    // FDir is built before this body runs, so Path() is already valid. Both folders passed here
    // end in "/".
    SetPreDefault(Path(), QDir::currentPath().toStdString() + "/",
                  std::make_unique<TPlatformInfo>());
}

std::string TProgramDir::Path() const {
    return FDir.path().toStdString() + "/";
}

void TProgramDir::WriteSettings(const std::string& port, const std::string& rate,
                                const std::string& latency) const {
    // Binary mode writes the "\r\n" line ends byte for byte, so ReadSettings and the tests' find
    // calls see exactly these bytes.
    std::ofstream file(SettingsFile(), std::ios::binary);
    file << "PortNumber=" << port << "\r\nTransferRate=" << rate
         << "\r\nStopBits=1 bit\r\nParitet=None\r\nLatencyPeriod=" << latency
         << "\r\nDTRControl=Disable\r\nRTSControl=Disable\r\nWriteTimeOutMultiplier=0"
            "\r\nWriteTimeOutConstant=0\r\n";
}

std::string TProgramDir::ReadSettings() const {
    std::ifstream file(SettingsFile(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> WrittenItems(const std::string& log) {
    std::vector<std::string> items;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t request = line.find(" <- ");
        if (request == std::string::npos) continue;
        std::istringstream parts(line.substr(request + 4));
        for (std::string item; std::getline(parts, item, ';');) {
            const size_t equals = item.find('=');
            if (equals != std::string::npos && item.substr(equals + 1) != "??")
                items.push_back(item);
        }
    }
    return items;
}

void SaveScreenshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("ZOT_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    // Pending layout and paint events run first, so the grab shows the widget as it is now.
    QApplication::processEvents();
    widget->grab().save(QDir(dir).filePath(name + ".png"));
}

void SaveMessageScreenshot(QWidget* parent, TMsgKind kind, const QString& text,
                           IMessageBoxes* answerer, const QString& name) {
    if (qEnvironmentVariableIsEmpty("ZOT_SCREENSHOT_DIR")) return;
    // Without an answerer, ShowMessage must put up a real window that the modal poller below can
    // find. The answerer passed in is restored at the end.
    SetMessageBoxes(nullptr);
    // This is built before ShowMessage so that its timer is already running inside the box's modal
    // loop. done(0) closes the box after the picture is taken.
    TModalAnswer shoot([&](QWidget* box) {
        SaveScreenshot(box, name);
        if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->done(0);
    });
    ShowMessage(parent, kind, text, TMsgButtons::Ok);
    SetMessageBoxes(answerer);
}
