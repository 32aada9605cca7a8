// The page "Мониторинг" in the main window, and the commands it keeps off the line.

#include "gui/shell/ZOTMain.h"
#include "gui/common/OperatorMessages.h"

#include "device/ZOTzot.h"
#include "gui/common/PlotWindow.h"
#include "gui/monitor/MonitorPage.h"
#include "serial/RS232Channel.h"
#include "gui/common/MessageBoxes.h"

#include <QStatusBar>
#include <QTabWidget>

void TMainForm::BuildMonitorPage() {
    MonitorPage = new TMonitorPage(
        {FChannel.get(), FDriver.get(), [this] { return FDevice->DeviceNumber(); }});
    MainPageControl->addTab(MonitorPage, "Мониторинг");
}

void TMainForm::EndMonitorPage() {
    delete MonitorPage; // joins its thread
    MonitorPage = nullptr;
}

// Polling on a page the operator cannot see would keep the line from every command, with no
// way to stop it; its plot leaves its own window with it.
void TMainForm::ShowMonitorPage(bool allowed) {
    if (!MonitorPage) return;
    MainPageControl->setTabVisible(mpMonitor, allowed);
    if (allowed) return;
    MonitorPage->Stop();
    MonitorPage->PlotWindow->close();
}

bool TMainForm::TakeLineFor(unsigned char action, TLineLease& lease) {
    switch (action) {
    case acLoadArchiveFile:
    case acSaveArchiveFile:
    case acAccessLevel:
    case acAbout:
    case acExit:
        return true; // these do not use the line
    default:
        break;
    }
    if (FChannel->Line.HeldHere()) return true; // a command run from inside another
    if (MonitorPage) MonitorPage->FinishListing(); // a command waits for the list's reads
    lease = FChannel->Line.Take("command");
    if (lease) return true;
    // The monitor is the line's only other holder.
    ShowMessage(this, TMsgKind::Warning,
                Msg::MonitorHoldsLine,
                TMsgButtons::Ok);
    return false;
}

// Without a message box at every change of sub-page: the operator may look through the pages
// while the monitor polls.
bool TMainForm::SubPageReadHeldByMonitor() {
    if (MonitorPage) MonitorPage->FinishListing();
    if (FChannel->Line.Holder().empty() || FChannel->Line.HeldHere()) return false;
    statusBar()->showMessage(Msg::MonitorPageNotRead, 10000);
    return true;
}
