#pragma once
// Privilege strings: which main pages and sub-pages of the main window an access level shows.

#include "access/Passwords.h"

#include <string>
#include <vector>

// The level used when no password file or no privilege string gives one.
inline constexpr const char* kDefaultPrivilege = "0-0;5-4;2-8;8";

// Visibility of each tab, counted from 0 for page number 1.
struct TPrivilegeTabs {
    std::vector<bool> Pages;
    std::vector<bool> SubPages;
};

// Entries separated by ";", each a main-page number with an optional "-" and sub-page number of
// the first page. A number that is not an integer counts as 1; numbers beyond the pages and
// below 1 show nothing. The first main page is shown exactly when one of its sub-pages is.
TPrivilegeTabs ParsePrivilege(const std::string& privilege, int pageCount, int subPageCount);

// The given privilege string, or the default level when it is empty.
std::string PrivilegeOrDefault(const std::string& privilege);

// The level at start-up: that of the empty password when the file was loaded, else the default.
std::string StartingPrivilege(const TPasswords& passwords, bool loaded);
