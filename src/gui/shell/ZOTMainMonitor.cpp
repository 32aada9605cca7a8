// The page "Мониторинг" in the main window, and the commands it keeps off the line.

#include "shell/ZOTMain.h"

#include "device/ZOTzot.h"
#include "monitor/MonitorPage.h"
#include "shell/MessageBoxes.h"

#include <QTabWidget>

void TMainForm::BuildMonitorPage() {
    MonitorPage = new TMonitorPage(
        {FChannel.get(), FDriver.get(), [this] { return FDevice->DeviceNumber(); }});
    MainPageControl->addTab(MonitorPage, "Мониторинг");
}

bool TMainForm::RefusedWhileMonitoring(unsigned char action) {
    switch (action) {
    case acLoadArchiveFile:
    case acSaveArchiveFile:
    case acAccessLevel:
    case acAbout:
    case acExit:
        return false; // these do not use the line
    default:
        break;
    }
    if (!MonitorPage || !MonitorPage->Running()) return false;
    ShowMessage(this, TMsgKind::Warning,
                "Идёт мониторинг: обмен с прибором занят. Остановите мониторинг на странице "
                "«Мониторинг» и повторите команду.",
                TMsgButtons::Ok);
    return true;
}
