#pragma once
// A progress window's "Отменить" as the driver's cancel control during a read. While armed the
// button is shown; the driver asks between two exchanges, and each asking lets the progress
// window handle its input (the button, or Esc) while input meant for any other window is
// dropped, so that the main window stays blocked as during every command.

#include "protocol/OpenProtocolDriver.h"

#include <QObject>

class TWaitWindow;

class TReadCancel : public QObject, public ICancelControl {
public:
    explicit TReadCancel(TWaitWindow* window);

    // Shows the button and forgets an earlier request.
    void Arm();
    // Hides the button; no further request is taken.
    void Disarm();
    bool CancelRequested() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InWindow(QObject* object) const;

    TWaitWindow* Window_;
    bool Armed_ = false;
    bool Requested_ = false;
};
