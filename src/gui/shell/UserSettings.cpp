#include "gui/shell/UserSettings.h"

#include <QSettings>

namespace {

const char* const kPackedExchange = "PackedExchange";
const char* const kWindowSize = "WindowSize";

QSettings UserFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "zot1c", "zot1c");
}

} // namespace

bool LoadPackedExchange() {
    return UserFile().value(kPackedExchange, false).toBool();
}

void SavePackedExchange(bool packed) {
    QSettings file = UserFile();
    file.setValue(kPackedExchange, packed);
    file.sync();
}

QSize LoadWindowSize() {
    return UserFile().value(kWindowSize).toSize();
}

void SaveWindowSize(const QSize& size) {
    QSettings file = UserFile();
    file.setValue(kWindowSize, size);
    file.sync();
}
