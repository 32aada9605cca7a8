// zotctl passwords encode PLAIN OUT | decode FILE

#include "CtlOutput.h"

#include "access/Passwords.h"
#include "platform/RegularFile.h"

namespace {

// The one name the program reads. Encode compares the last part of the output path with it,
// ignoring Latin case.
const std::string ProgramFileName = "zot.pwd";

// Only ASCII A to Z are lowered; bytes above 127 are left unchanged.
std::string LowerLatin(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Plain lines in UTF-8 (a leading byte-order mark is skipped) as the store's code page 1251.
// Only a regular file is read, and only one of a password file's size.
std::string ReadPlainText(const std::string& fileName) {
    std::string text, why;
    // The read is limited to MaxPasswordFileSize, and a failure is a usage error with the reader's
    // reason.
    if (!ReadWholeRegularFile(fileName, MaxPasswordFileSize, text, why))
        throw ECtlUsage("cannot read " + fileName + ": " + why);
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    const std::string converted = Cp1251(text);
    // Round-trip check: the text is taken only when UTF-8 → 1251 → UTF-8 gives back the same
    // bytes. A character with no 1251 form, or bytes that are not UTF-8, make the two differ, and
    // the file is refused.
    if (Utf8(converted) != text)
        throw ECtlUsage(fileName + " is not UTF-8 text in characters of code page 1251");
    return converted;
}

int Encode(TCtlContext& context, const std::string& plainFile, const std::string& outFile) {
    TPasswords store(true);
    store.LoadSourcePasswordsText(ReadPlainText(plainFile));
    std::string why;
    if (!store.SavePasswordsList(outFile, &why))
        throw ECtlFailure("cannot write " + outFile + ": " + why);
    const int32_t count = store.Password->Count();
    context.Out << count << (count == 1 ? " entry" : " entries") << " written to " << outFile
                << '\n';
    // For a bare name find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    // "out/ZOT.PWD" gives "ZOT.PWD", which lowers to the program's name and prints no note.
    const std::string name = outFile.substr(outFile.find_last_of('/') + 1);
    if (LowerLatin(name) != ProgramFileName)
        context.Out << "note: the file reads only under the name " << name << "; the program reads "
                    << ProgramFileName << '\n';
    return 0;
}

int Decode(TCtlContext& context, const std::string& file) {
    TPasswords store(true);
    std::string why;
    if (!store.LoadPasswordsList(file, &why)) throw ECtlUsage("cannot read " + file + ": " + why);
    // Each entry prints as its privilege string, a space and its name, converted to UTF-8
    // together. The found flag is not consulted, so privilege is printed exactly as
    // GetPrivilegeForIdx left it.
    for (const TParamListItem& item : store.Password->Items()) {
        bool found = false;
        std::string privilege;
        store.GetPrivilegeForIdx(item.Index, found, privilege);
        context.Out << Utf8(privilege + " " + item.Name) << '\n';
    }
    return 0;
}

int RunPasswords(TCtlContext& context, const std::vector<std::string>& words) {
    // Dispatch depends on the exact number of words as well as the verb, so "encode A" with no OUT
    // falls through to the usage error.
    if (words.size() == 3 && words[0] == "encode") return Encode(context, words[1], words[2]);
    if (words.size() == 2 && words[0] == "decode") return Decode(context, words[1]);
    throw ECtlUsage("passwords takes encode PLAIN OUT or decode FILE");
}

const TCtlCommandRegistration registration({
    .Name = "passwords",
    .Usage = "passwords encode PLAIN OUT | passwords decode FILE",
    .Help = "Makes the program's password file from plain lines, or prints a password file's\n"
            "plain lines. A plain line is a privilege string, one space and the password\n"
            "(UTF-8; a line that starts with the space has no privilege string, the default\n"
            "level). The file's scrambling depends on its own name: make it as zot.pwd, it\n"
            "does not read under another name. Needs no unit.",
    .Options = {},
    .NeedsUnit = false,
    .Order = 60,
    .Run = RunPasswords,
});

} // namespace
