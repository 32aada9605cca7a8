/*
 * Returns the per-user INI settings store; each call builds a new QSettings object on it.
 */
#include "gui/common/UserFile.h"

QSettings UserFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "zot1c", "zot1c");
}
