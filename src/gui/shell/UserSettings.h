#pragma once
// The program's own choices kept per user (not in the port settings file, whose lines are a
// fixed format): an ini file in the user's configuration folder.

#include <QSize>

// Whether reads go packed, several variables a request; off until the operator turns it on.
bool LoadPackedExchange();
void SavePackedExchange(bool packed);

// The main window's size as the operator left it; an invalid size when none was kept.
QSize LoadWindowSize();
void SaveWindowSize(const QSize& size);
