#include "gui/shell/UserSettings.h"

#include "gui/common/UserFile.h"

namespace {

const char* const kPackedExchange = "PackedExchange";
const char* const kWindowSize = "WindowSize";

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
