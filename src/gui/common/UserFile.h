#pragma once
// The program's per-user ini file (zot1c.ini in the user's configuration folder), which every
// per-user choice is kept in.

#include <QSettings>

QSettings UserFile();
