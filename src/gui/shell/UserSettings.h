#pragma once
// The program's own choices kept per user (not in the port settings file, whose lines are a
// fixed format): an ini file in the user's configuration folder.

#include <QSize>

// Whether reads go packed, several variables a request; off until the operator turns it on.
bool LoadPackedExchange();
void SavePackedExchange(bool packed);

// The unit number the window talks to, 1..255, as the operator last chose it; 1 when none
// was kept or the kept value is not a number of that range.
unsigned char LoadDeviceNumber();
void SaveDeviceNumber(unsigned char number);

// The main window's size as the operator left it; an invalid size when none was kept.
QSize LoadWindowSize();
void SaveWindowSize(const QSize& size);
