#pragma once
// The password store: pairs of password and privilege string, kept in a scrambled password file,
// and the dialog flow that lets the operator choose an access level by password.

#include "protocol/ParamList.h"

#include <cstdint>
#include <memory>
#include <string>

// The password entry window as the store sees it. Texts are code page 1251.
class IEnterPasswordForm {
public:
    virtual ~IEnterPasswordForm() = default;
    virtual void SetPassword(const std::string& text) = 0;
    virtual std::string Password() const = 0;
    // Shows the window modally; true when it was closed with OK.
    virtual bool ShowModal() = 0;
};

// The wrong-password notice as the store sees it.
class IPasswordIsIncorrectForm {
public:
    virtual ~IPasswordIsIncorrectForm() = default;
    // Shows the notice modally until the operator presses its button.
    virtual void ShowModal() = 0;
};

class TScrambleStream; // the password file's scrambling bytes; the store's own

// A password file is a few lines; a larger file is not read, as one or as plain lines.
inline constexpr int64_t MaxPasswordFileSize = int64_t{1} << 20;

class TPasswords {
public:
    // The windows are owned by the store; without them EnterPassword shows nothing and fails.
    explicit TPasswords(bool caseSensitive,
                        std::unique_ptr<IEnterPasswordForm> enterPasswordForm = nullptr,
                        std::unique_ptr<IPasswordIsIncorrectForm> badPasswordForm = nullptr);

    // Scrambled file. Load: false when the file is missing or unreadable, is not a regular file
    // or is larger than MaxPasswordFileSize, both lists then empty, with the reason in why when
    // given. Save: replaces the file as a whole; false on an input/output error, the old file
    // intact, with the reason in why when given.
    bool LoadPasswordsList(const std::string& fileName, std::string* why = nullptr);
    bool SavePasswordsList(const std::string& fileName, std::string* why = nullptr) const;
    // The same with plain lines: privilege string, one space, password.
    bool LoadSourcePasswordsList(const std::string& fileName, std::string* why = nullptr);
    bool SaveSourcePasswordsList(const std::string& fileName) const;
    // The entries of plain lines given as text, replacing both lists.
    void LoadSourcePasswordsText(const std::string& text);

    // Asks for a password; true when it is known. password gets what was typed (upper-cased
    // unless CaseSensitive), privilege its privilege string (empty on false).
    bool EnterPassword(std::string& password, std::string& privilege);

    // Index of the first entry with this password, -1 when none.
    int32_t GetPasswordIdx(const std::string& password) const;
    void GetPasswordForIdx(int32_t index, bool& found, std::string& password) const;
    void GetPrivilegeForIdx(int32_t index, bool& found, std::string& privilege) const;
    void GetPrivilegeForPassword(const std::string& password, bool& found,
                                 std::string& privilege) const;

    std::unique_ptr<IEnterPasswordForm> EnterPasswordForm;
    std::unique_ptr<IPasswordIsIncorrectForm> BadPasswordForm;
    // Entry i is (Password item i, Privilege item i); both always have the same count.
    std::unique_ptr<TParamList> Password;
    std::unique_ptr<TParamList> Privilege;
    bool CaseSensitive;

private:
    bool Load(const std::string& fileName, bool scrambled, std::string* why);
    bool Save(const std::string& fileName, bool scrambled, std::string* why = nullptr) const;
    void AddEntries(const std::string& text, TScrambleStream* stream);
    void AddEntry(const std::string& plainLine);
    std::string Normalized(const std::string& password) const;
};
