/*
 * Turns privilege strings into per-tab visibility flags for the main window and picks the level in
 * force at start-up. ParsePrivilege swaps the default level for its own tab list before parsing.
 * StartingPrivilege reads the privilege of the empty password from a loaded TPasswords store, and
 * falls back to the default when that is empty.
 */
#include "access/Privilege.h"

#include "text/Convert.h"
#include "text/Filters.h"

#include <algorithm>

namespace {

// The default level's string does not read as page numbers; it stands for tabs 1, 2 and 4 of
// the first page and the second page.
constexpr const char* kDefaultPrivilegeTabs = "1-1;1-2;1-4;2";

int32_t NumberOrOne(const std::string& text) {
    int32_t n = 1;
    return TryStrToInt(text, n) ? n : 1;
}

void Show(std::vector<bool>& tabs, int32_t number) {
    if (number >= 1 && number <= static_cast<int32_t>(tabs.size())) tabs[number - 1] = true;
}

} // namespace

TPrivilegeTabs ParsePrivilege(const std::string& privilege, int pageCount, int subPageCount) {
    TPrivilegeTabs tabs{std::vector<bool>(std::max(pageCount, 0), false),
                        std::vector<bool>(std::max(subPageCount, 0), false)};
    std::string rest = privilege == kDefaultPrivilege ? kDefaultPrivilegeTabs : privilege;
    while (!rest.empty()) {
        const std::string entry = TextBefore(rest, ";");
        SkipPast(rest, ";");
        const std::string main = TextBefore(entry, "-");
        std::string sub = entry;
        SkipPast(sub, "-");
        // An entry with nothing before its "-", such as "-3", is skipped, and so is an empty one.
        if (main.empty()) continue;
        const int32_t n = NumberOrOne(main);
        if (n < 1) continue;
        Show(tabs.Pages, n);
        // Sub-page numbers count only for page 1: "1-4" shows sub-page 4, while "3-2" shows page 3
        // and ignores the 2.
        if (n == 1 && !sub.empty()) Show(tabs.SubPages, NumberOrOne(sub));
    }
    // Page 1's flag is overwritten here, so "1" alone leaves it hidden because no sub-page is
    // shown.
    if (!tabs.Pages.empty())
        tabs.Pages[0] =
            std::find(tabs.SubPages.begin(), tabs.SubPages.end(), true) != tabs.SubPages.end();
    return tabs;
}

std::string PrivilegeOrDefault(const std::string& privilege) {
    return privilege.empty() ? kDefaultPrivilege : privilege;
}

std::string StartingPrivilege(const TPasswords& passwords, bool loaded) {
    if (!loaded) return kDefaultPrivilege;
    bool found = false;
    std::string privilege;
    passwords.GetPrivilegeForPassword("", found, privilege);
    return PrivilegeOrDefault(privilege);
}
