/*
 * Checks TPasswords::EnterPassword against scripted windows instead of real ones. The scripted
 * entry form records its field at each opening and appends the typed text, and the notice counts
 * how often it is shown. Each case builds a store with or without case folding, fills the same
 * five entries (including an empty password and a duplicate), then checks the result, the password
 * and privilege handed back, and the notices. A second call checks that the field is cleared
 * before every opening.
 */
#include "access/Passwords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The windows as the operator would answer them: typing a text, then OK or Cancel.
struct TScriptedEnterForm : IEnterPasswordForm {
    std::string typed;
    bool ok = true;
    // Starts non-empty so that a store that did not clear the field before opening would show
    // "left over" in fieldOnOpening.
    std::string field = "left over";
    std::vector<std::string> fieldOnOpening;

    void SetPassword(const std::string& text) override { field = text; }
    std::string Password() const override { return field; }
    bool ShowModal() override {
        fieldOnOpening.push_back(field);
        // Appends as typing would, so the password equals typed only if the store cleared the
        // field first.
        field += typed;
        return ok;
    }
};

struct TCountingNotice : IPasswordIsIncorrectForm {
    int shown = 0;
    void ShowModal() override { ++shown; }
};

struct Case {
    const char* what;
    bool caseSensitive;
    std::string typed;
    bool ok;
    bool result;
    std::string password;
    std::string privilege;
    int notices;
};

// Without case folding, "admin" matches the first entry "ADMIN". The duplicate "Twice" gives "1-5"
// because the first match wins. Cancel gives empty outputs and no notice. A wrong password hands
// back the typed text but an empty privilege.
const Case kCases[] = {
    {"right password", true, "Admin", true, true, "Admin", "2;3;4", 0},
    {"wrong case", true, "admin", true, false, "admin", "", 1},
    {"folded case", false, "admin", true, true, "ADMIN", "2;3;4", 0},
    {"wrong password", true, "nobody", true, false, "nobody", "", 1},
    {"cancel", true, "Admin", false, false, "", "", 0},
    {"empty entry", true, "", true, true, "", "1-1", 0},
    {"duplicate", true, "Twice", true, true, "Twice", "1-5", 0},
};

TEST(EnterPasswordTest, DialogFlow) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto enter = std::make_unique<TScriptedEnterForm>();
        auto notice = std::make_unique<TCountingNotice>();
        // References are taken before the unique_ptrs move into the store, so the test can still
        // script and inspect the windows the store now owns.
        TScriptedEnterForm& form = *enter;
        TCountingNotice& bad = *notice;
        TPasswords store(c.caseSensitive, std::move(enter), std::move(notice));
        const char* entries[][2] = {
            {"ADMIN", "2;3;4"}, {"Admin", "2;3;4"}, {"", "1-1"}, {"Twice", "1-5"}, {"Twice", "2"}};
        for (const auto& e : entries) {
            store.Password->AddString(e[0]);
            store.Privilege->AddString(e[1]);
        }
        form.typed = c.typed;
        form.ok = c.ok;
        // "stale" shows that both outputs are overwritten on every path, cancel included.
        std::string password = "stale", privilege = "stale";
        EXPECT_EQ(store.EnterPassword(password, privilege), c.result);
        EXPECT_EQ(password, c.password);
        EXPECT_EQ(privilege, c.privilege);
        EXPECT_EQ(bad.shown, c.notices);
        // The field is cleared before every opening, also after a successful entry.
        EXPECT_EQ(store.EnterPassword(password, privilege), c.result);
        EXPECT_EQ(form.fieldOnOpening, (std::vector<std::string>{"", ""}));
    }
}

TEST(EnterPasswordTest, UnusableStoreShowsNoWindow) {
    auto enter = std::make_unique<TScriptedEnterForm>();
    TScriptedEnterForm& form = *enter;
    TPasswords store(true, std::move(enter), std::make_unique<TCountingNotice>());
    // One more password than privilege strings makes the lists uneven. EnterPassword then fails,
    // clears privilege and opens no window.
    store.Password->AddString("x"); // no privilege string beside it
    std::string password, privilege = "stale";
    EXPECT_FALSE(store.EnterPassword(password, privilege));
    EXPECT_EQ(privilege, "");
    EXPECT_TRUE(form.fieldOnOpening.empty());

    // A store built from the flag alone has no windows, and EnterPassword returns false.
    TPasswords windowless(true);
    EXPECT_FALSE(windowless.EnterPassword(password, privilege));
}

} // namespace
