#include "shell/UserSettings.h"

#include <QSettings>

namespace {

const char* const kPackedExchange = "PackedExchange";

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
