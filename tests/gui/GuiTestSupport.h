#pragma once
// What the GUI tests share: an answerer for the message boxes, one helper that answers the
// next modal window, a temporary program folder, and optional screenshots.

#include "gui/common/MessageBoxes.h"

#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class QWidget;

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

// Records every message box and answers from a queue (Yes, or OK, when the queue is empty).
class TScriptedBoxes : public IMessageBoxes {
public:
    struct TShown {
        TMsgKind Kind;
        QString Text;
        TMsgButtons Buttons;
    };
    TScriptedBoxes() { SetMessageBoxes(this); }
    ~TScriptedBoxes() override { SetMessageBoxes(nullptr); }
    TMsgAnswer Show(QWidget* parent, TMsgKind kind, const QString& text,
                    TMsgButtons buttons) override;

    std::deque<TMsgAnswer> Answers;
    std::function<void()> WhileShown; // run while a box is "on screen", before it is answered
    std::vector<TShown> Shown;
};

// Runs answer on the next modal window once it is on screen (it is expected within seconds;
// a window that never comes makes the helper give up and leaves the flag below false).
class TModalAnswer {
public:
    explicit TModalAnswer(std::function<void(QWidget*)> answer);
    bool Answered() const { return FAnswered; }

private:
    void Poll();
    std::function<void(QWidget*)> FAnswer;
    QTimer FTimer; // stops with the object, so a window that never came leaves nothing behind
    int FTriesLeft = 1000;
    bool FAnswered = false;
};

// A program folder of its own for the settings file; the process's program-wide values point
// at it while the object lives.
class TProgramDir {
public:
    TProgramDir();
    std::string Path() const; // with a trailing "/"
    std::string SettingsFile() const { return Path() + "commport.cfg"; }
    // Writes a settings file with this port and the usual other settings.
    void WriteSettings(const std::string& port, const std::string& rate = "9600 baud",
                       const std::string& latency = "Approximately 0.25 second") const;
    std::string ReadSettings() const;

private:
    QTemporaryDir FDir;
};

// The items "NAME=VALUE" that a zotsim log excerpt shows the unit was sent to write, in order
// (a read asks "NAME=??").
std::vector<std::string> WrittenItems(const std::string& log);

// Saves a picture of the widget into $ZOT_SCREENSHOT_DIR/<name>.png when that is set.
void SaveScreenshot(QWidget* widget, const QString& name);
// The same for the standard message box the program shows with this text (the answerer given is
// put back afterwards).
void SaveMessageScreenshot(QWidget* parent, TMsgKind kind, const QString& text,
                           IMessageBoxes* answerer, const QString& name);
