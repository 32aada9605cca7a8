#pragma once
// The one-bar progress window shown during every read and write of the unit.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TWaitWindow : public QDialog {
    Q_OBJECT
public:
    explicit TWaitWindow(QWidget* owner, int clientHeight = 93);

    // Shows the text at once, without a modal loop, so it is on screen before the caller blocks.
    void ShowWithMessage(const QString& text);

    QLabel* MessagePanel;
    QProgressBar* WaitProgressBar;
    QPushButton* CancelBtn; // "Отменить" under the lowest bar; hidden unless a read cancel is armed

protected:
    void reject() override {} // Esc does not close a progress window
    // A bar at top across the window; the cancel button moves under it.
    QProgressBar* AddBar(int top);
    void WaitUntilOnScreen();
    QWidget* Frame;
};

extern TWaitWindow* WaitWindow;
