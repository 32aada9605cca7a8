/*
 * Reads and writes three per-user values through the QSettings object UserFile returns, calling
 * sync after each save so the change is written out at once.
 */
#include "gui/shell/UserSettings.h"

#include "gui/common/UserFile.h"

namespace {

const char* const kPackedExchange = "PackedExchange";
const char* const kWindowSize = "WindowSize";
const char* const kDeviceNumber = "DeviceNumber";

} // namespace

bool LoadPackedExchange() {
    return UserFile().value(kPackedExchange, false).toBool();
}

void SavePackedExchange(bool packed) {
    QSettings file = UserFile();
    file.setValue(kPackedExchange, packed);
    file.sync();
}

unsigned char LoadDeviceNumber() {
    bool ok = false;
    // A kept value such as " 300 " trims and parses to 300, outside 1..255, so 1 is returned; text
    // that is not a number fails toInt and also gives 1.
    const int number = UserFile().value(kDeviceNumber).toString().trimmed().toInt(&ok);
    return ok && number >= 1 && number <= 255 ? static_cast<unsigned char>(number) : 1;
}

void SaveDeviceNumber(unsigned char number) {
    QSettings file = UserFile();
    file.setValue(kDeviceNumber, int(number));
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
