#include "access/Passwords.h"

#include "text/Filters.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <cmath>
#include <exception>
#include <limits>

namespace {

// Raised inside the password dialog flow and caught there: the operator gave up or the store is
// unusable, or the typed password is not in the table.
class EUserBreak : public std::exception {};
class EAccessDenided : public std::exception {};

// The scrambling stream is computed in 80-bit extended precision; files written by one build
// must read on another, so a platform without that format must not build this silently.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the password file stream needs the 80-bit extended format");

// Scrambling constants. Changing any of them makes every existing password file unreadable.
constexpr unsigned kWeightPeriod = 6;      // seed weight of character i is 2^(i mod 6)
constexpr long double kByteScale = 1e4L;   // stream byte: trunc(x * 10^4) mod 256
constexpr long double kMultiplier = 23.0L; // next x: frac(x * 23 + C)
constexpr long double kIncrement =         // C = sqrt(2) - 1
    0.414213562373095048801688724209698078570L;

} // namespace

// The bytes combined with the characters of a password file, one per character in file order.
// The seed comes from the file's own name, so a file copied under another name does not read.
class TScrambleStream {
public:
    explicit TScrambleStream(const std::string& fileName) {
        const std::string name = fileName.substr(fileName.find_last_of('/') + 1);
        for (size_t i = 0; i < name.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(name[i]);
            if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
            x_ += std::ldexp(static_cast<long double>(c), static_cast<int>(i % kWeightPeriod));
        }
        while (std::trunc(x_) > 0)
            x_ /= 10;
    }

    unsigned char Next() {
        const auto scaled = static_cast<unsigned long long>(std::trunc(x_ * kByteScale));
        const long double y = x_ * kMultiplier + kIncrement;
        x_ = y - std::trunc(y);
        return static_cast<unsigned char>(scaled % 256);
    }

private:
    long double x_ = 0;
};

namespace {

std::string UpperLatin(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string Scramble(const std::string& plain, TScrambleStream& stream) {
    std::string line;
    for (char c : plain) {
        if (!line.empty()) line += ' ';
        line += ByteToHex(static_cast<unsigned char>(c) ^ stream.Next(), true);
    }
    return line;
}

std::string Unscramble(const std::string& line, TScrambleStream& stream) {
    std::string rest = line;
    std::string plain;
    for (std::string token = FirstWord(rest); !token.empty(); token = FirstWord(rest)) {
        plain += static_cast<char>(HexToByte(token) ^ stream.Next());
        DropFirstWord(rest);
    }
    return plain;
}

} // namespace

TPasswords::TPasswords(bool caseSensitive, std::unique_ptr<IEnterPasswordForm> enterPasswordForm,
                       std::unique_ptr<IPasswordIsIncorrectForm> badPasswordForm)
    : EnterPasswordForm(std::move(enterPasswordForm)), BadPasswordForm(std::move(badPasswordForm)),
      Password(std::make_unique<TParamList>()), Privilege(std::make_unique<TParamList>()),
      CaseSensitive(caseSensitive) {}

bool TPasswords::LoadPasswordsList(const std::string& fileName, std::string* why) {
    return Load(fileName, true, why);
}

bool TPasswords::SavePasswordsList(const std::string& fileName, std::string* why) const {
    return Save(fileName, true, why);
}

bool TPasswords::LoadSourcePasswordsList(const std::string& fileName, std::string* why) {
    return Load(fileName, false, why);
}

bool TPasswords::SaveSourcePasswordsList(const std::string& fileName) const {
    return Save(fileName, false);
}

void TPasswords::LoadSourcePasswordsText(const std::string& text) {
    Password = std::make_unique<TParamList>();
    Privilege = std::make_unique<TParamList>();
    AddEntries(text, nullptr);
}

// Only a regular file of at most MaxPasswordFileSize bytes is read: a named pipe is not waited
// for, and a huge file is not taken into memory.
bool TPasswords::Load(const std::string& fileName, bool scrambled, std::string* why) {
    Password = std::make_unique<TParamList>();
    Privilege = std::make_unique<TParamList>();
    std::string text, reason;
    if (!ReadWholeRegularFile(fileName, MaxPasswordFileSize, text, reason)) {
        if (why) *why = reason;
        return false;
    }
    TScrambleStream stream(fileName);
    AddEntries(text, scrambled ? &stream : nullptr);
    return true;
}

// One entry per line (CR LF, LF or a lone CR ends one), at least one: an empty text holds one
// empty entry.
void TPasswords::AddEntries(const std::string& text, TScrambleStream* stream) {
    std::vector<std::string> lines = SplitTextLines(text);
    if (lines.empty()) lines.emplace_back();
    for (const std::string& line : lines)
        AddEntry(stream ? Unscramble(line, *stream) : line);
}

// A plain line is the privilege string, a space and the password. A line that starts with that
// space has an empty privilege string, as the saver writes one.
void TPasswords::AddEntry(const std::string& plainLine) {
    std::string privilege;
    std::string password = plainLine;
    if (!plainLine.empty() && plainLine[0] == ' ') {
        password = TrimLeftBlanks(plainLine);
    } else {
        privilege = FirstWord(plainLine);
        DropFirstWord(password);
    }
    Password->AddString(Normalized(password));
    Privilege->AddString(privilege);
}

bool TPasswords::Save(const std::string& fileName, bool scrambled, std::string* why) const {
    TScrambleStream stream(fileName);
    std::string text;
    for (int32_t i = 0; i < Password->Count(); ++i) {
        bool found = false;
        std::string password, privilege;
        GetPasswordForIdx(i, found, password);
        GetPrivilegeForIdx(i, found, privilege);
        const std::string plain = privilege + " " + password;
        text += (scrambled ? Scramble(plain, stream) : plain) + "\r\n";
    }
    return ReplaceFileAtomically(fileName, text, why);
}

bool TPasswords::EnterPassword(std::string& password, std::string& privilege) {
    password.clear();
    privilege.clear();
    try {
        if (!Password || !Privilege || Password->Count() != Privilege->Count() ||
            !EnterPasswordForm)
            throw EUserBreak();
        EnterPasswordForm->SetPassword("");
        if (!EnterPasswordForm->ShowModal()) throw EUserBreak();
        password = Normalized(EnterPasswordForm->Password());
        bool found = false;
        GetPrivilegeForPassword(password, found, privilege);
        if (!found) throw EAccessDenided();
        return true;
    } catch (const EUserBreak&) {
        return false;
    } catch (const EAccessDenided&) {
        if (BadPasswordForm) BadPasswordForm->ShowModal();
        return false;
    }
}

int32_t TPasswords::GetPasswordIdx(const std::string& password) const {
    return Password ? Password->IndexOf(Normalized(password)) : -1;
}

void TPasswords::GetPasswordForIdx(int32_t index, bool& found, std::string& password) const {
    const TParamListItem* item = Password ? Password->Locate(index) : nullptr;
    found = item != nullptr;
    password = found ? item->Name : std::string();
}

void TPasswords::GetPrivilegeForIdx(int32_t index, bool& found, std::string& privilege) const {
    const TParamListItem* item = Privilege ? Privilege->Locate(index) : nullptr;
    found = item != nullptr;
    privilege = found ? item->Name : std::string();
}

void TPasswords::GetPrivilegeForPassword(const std::string& password, bool& found,
                                         std::string& privilege) const {
    GetPrivilegeForIdx(GetPasswordIdx(password), found, privilege);
}

std::string TPasswords::Normalized(const std::string& password) const {
    return CaseSensitive ? password : UpperLatin(password);
}
