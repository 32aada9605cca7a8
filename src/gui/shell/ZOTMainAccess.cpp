// The main window's access rights: the password store, the visible tabs, the access-level
// command.
#include "gui/shell/ZOTMain.h"

#include "gui/access/EnterPasswordWindow.h"
#include "gui/access/PasswordIsIncorrectWindow.h"
#include "gui/archive/ArchiveChart.h"
#include "gui/common/PlotWindow.h"
#include "access/Passwords.h"
#include "access/Privilege.h"

#include <QAction>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

const char* const PasswordFile = "zot.pwd"; // looked up in the working directory

} // namespace

void TMainForm::CreatePasswords() {
    FPasswords = std::make_unique<TPasswords>(true, std::make_unique<TEnterPasswordForm>(),
                                              std::make_unique<TPasswordIsIncorrectForm>());
    const bool loaded = FPasswords->LoadPasswordsList(PasswordFile);
    N2->setEnabled(loaded);
    ApplyPrivilege(StartingPrivilege(*FPasswords, loaded));
}

// Tabs are hidden, never removed, so page indexes stay and hidden pages keep working. A hidden
// current page is replaced by the toolkit without a page-change event: a new level reads
// nothing from the unit. It forgets every group read, so nothing is written until the sub-page
// on screen is read again under it. A plot in a window of its own goes back to its hidden page.
void TMainForm::ApplyPrivilege(const std::string& privilege) {
    const TPrivilegeTabs tabs =
        ParsePrivilege(privilege, PrivilegePageCount, Page1PageControl->count());
    const QSignalBlocker mainBlocker(MainPageControl);
    const QSignalBlocker subBlocker(Page1PageControl);
    for (int i = 0; i < Page1PageControl->count(); ++i)
        Page1PageControl->setTabVisible(i, tabs.SubPages[i]);
    for (int i = 0; i < PrivilegePageCount; ++i)
        MainPageControl->setTabVisible(i, tabs.Pages[i]);
    if (!tabs.Pages[mpArchive]) FArchiveChart->PlotWindow->close();
    ShowMonitorPage(tabs.SubPages[spCommon]);
    FShownSubPage = Page1PageControl->currentIndex();
    ForgetGroupReads();
}

void TMainForm::RunAccessLevel() {
    std::string password, privilege;
    if (FPasswords->EnterPassword(password, privilege))
        ApplyPrivilege(PrivilegeOrDefault(privilege));
}
