// Every loader against every kind of input: a file cut in its last line, lone-CR line ends, a
// named pipe, a huge file, an empty file and binary data. A loader never waits, never takes a
// huge file into memory, and either loads what the file says or fails with its reason.
#include "ChildRun.h"

#include "access/Passwords.h"
#include "archive/DeviceArchive.h"
#include "archive/DeviceArchiveParamSelector.h"
#include "device/ConfigFile.h"
#include "serial/ComResourceSetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// The selector's window is not needed to read a template.
class TNoScreen : public TArchiveParamSelectorScreen {
public:
    // Every override does nothing or gives an empty answer, so the selector can run its template
    // load with no window behind it.
    void ShowRows(const TOPVarList&) override {}
    void ShowRowChecked(int32_t, bool) override {}
    void ShowNumberFields(const TNumberField&, const TNumberField&, const TNumberField&) override {}
    void ShowGroupCaption(const std::string&) override {}
    void ShowReference(const std::string&) override {}
    bool RunModal() override { return false; }
    std::string AskOpenFileName(const std::string&, const std::string&) override { return {}; }
    std::string AskSaveFileName(const std::string&, const std::string&) override { return {}; }
};

// Puts the separator between texts, never before the first or after the last; {"a","b"} with ','
// gives "a,b", and an empty vector gives "".
std::string Joined(const std::vector<std::string>& texts, char separator) {
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i)
        out += (i ? std::string(1, separator) : std::string()) + texts[i];
    return out;
}

// A null list gives "", the same as an empty one.
std::string Names(const TOPVarList* list) {
    std::vector<std::string> names;
    if (list)
        for (const TOPVarListItem& item : list->Items())
            names.push_back(item.Name);
    return Joined(names, ',');
}

// What a load gave, as text: the reason of a failure, or the loaded contents.
using TLoad = std::function<bool(const std::string& path, std::string& text)>;

// On failure LoadFromFile leaves its reason in text; on success text is replaced by title names,
// reference names, the records and the cut record, separated by '|'.
bool LoadArchive(const std::string& path, std::string& text) {
    TDeviceArchive archive;
    if (!archive.LoadFromFile(path, &text)) return false;
    std::vector<std::string> records;
    // Each record's values are joined with ',' and the records with ';', so Archive3 gives
    // "1,1.5;2,2.25;3,3.5".
    for (int32_t r = 0; r < archive.Count(); ++r) {
        std::vector<std::string> values;
        for (int32_t f = 0; f < archive.FieldCount(r); ++f)
            values.emplace_back(archive.Value(r, f));
        records.push_back(Joined(values, ','));
    }
    text = Names(archive.TitleVarList()) + "|" + Names(archive.ReferenceVarList()) + "|" +
           Joined(records, ';') + "|cut " + std::to_string(archive.CutRecord());
    return true;
}

// The snapshot's values joined with '|', in the order GetSnapshot gives them; the nine-line file
// gives nine fields.
std::string Settings(const TComPropertiesDialog& dialog) {
    const TComSnapshot snapshot = dialog.GetSnapshot();
    return Joined(std::vector<std::string>(snapshot.begin(), snapshot.end()), '|');
}

bool LoadWholeSettings(const std::string& path, std::string& text) {
    TComPropertiesDialog dialog;
    if (!dialog.LoadCompleteSettingsFile(path, text)) return false;
    text = Settings(dialog);
    return true;
}

// The program's own start-up load: missing lines keep their values.
bool LoadSettings(const std::string& path, std::string& text) {
    TComPropertiesDialog dialog;
    // LoadSettingsFile gives no reason, so a failed start-up load leaves text "", which is why its
    // failures expect "".
    const bool ok = dialog.LoadSettingsFile(path);
    text = ok ? Settings(dialog) : "";
    return ok;
}

// Each entry shows as privilege, a space, then password; found is not checked, so an entry with
// both empty shows as a single space, as the empty-file cases expect.
std::string Entries(const TPasswords& store) {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < store.Password->Count(); ++i) {
        bool found = false;
        std::string password, privilege;
        store.GetPasswordForIdx(i, found, password);
        store.GetPrivilegeForIdx(i, found, privilege);
        entries.push_back(privilege + " " + password);
    }
    return Joined(entries, '|');
}

bool LoadPasswords(const std::string& path, std::string& text) {
    TPasswords store(true);
    if (!store.LoadPasswordsList(path, &text)) return false;
    text = Entries(store);
    return true;
}

bool LoadPlainPasswords(const std::string& path, std::string& text) {
    TPasswords store(true);
    if (!store.LoadSourcePasswordsList(path, &text)) return false;
    text = Entries(store);
    return true;
}

bool LoadTemplate(const std::string& path, std::string& text) {
    TNoScreen screen;
    TArchiveParamSelector selector(screen);
    // The empty-file case expects "1,1,100|", whose last number is this size.
    selector.SetTotalArchSize(100);
    std::unique_ptr<TOPVarList> names;
    int32_t high = 0, low = 0, step = 0;
    if (!selector.LoadTemplate(path, names, high, low, step)) return false;
    // Written as step,low,high: the template "2, 5, 40" loads as "2,5,40".
    text = std::to_string(step) + "," + std::to_string(low) + "," + std::to_string(high) + "|" +
           Names(names.get());
    return true;
}

bool LoadConfiguration(const std::string& path, std::string& text) {
    TConfiguration config;
    TConfigLoadError error;
    // On failure text carries the error's message; on success the serial number, then each value
    // as group:name=value joined with ','.
    if (!LoadConfigFile(path, config, error)) {
        text = error.Message();
        return false;
    }
    std::vector<std::string> values;
    for (const TConfigValue& value : config.Values)
        values.push_back(value.Group + ":" + value.Name + "=" + value.Value);
    text = config.Head.SerialNumber + "|" + Joined(values, ',');
    return true;
}

// A scrambled password file of two entries, as the program writes it under this name.
std::string PasswordFile(const std::string& folder, const std::string& name) {
    TPasswords store(true);
    // The same two entries as PlainPasswords, so the scrambled file and the plain lines load to
    // the same text.
    store.LoadSourcePasswordsText("1-1;2 secret\r\n0-0;5 other\r\n");
    // Written into the case folder itself, and read back as the good bytes of zot.pwd.
    store.SavePasswordsList(folder + "/" + name);
    return ReadBytes(folder + "/" + name);
}

// Cutting five bytes from it leaves "WriteTimeOutConstant" without "=25" and line end: the named
// load refuses it as lacking that key, the start-up load keeps 0 there.
const std::string Settings9 =
    "PortNumber=/dev/ttyUSB0\r\nTransferRate=19200 baud\r\nStopBits=2 bit\r\nParitet=Even\r\n"
    "LatencyPeriod=50 millisecond\r\nDTRControl=Enable\r\nRTSControl=Enable\r\n"
    "WriteTimeOutMultiplier=3\r\nWriteTimeOutConstant=25\r\n";
// Ends in '|' so that each expectation appends the last value, "0" or "25".
const std::string SettingsLoaded =
    "/dev/ttyUSB0|19200 baud|2 bit|Even|50 millisecond|Enable|Enable|3|";
// Cutting five bytes drops the last record's trailing spaces and line end, leaving "3         3.5"
// unterminated; the archive then gives two records and cut 3.
const std::string Archive3 = "DATETIME  x\r\nFLOW      y\r\n\r\n\r\nDATETIME  FLOW  \r\n"
                             "1         1.5   \r\n2         2.25  \r\n3         3.5   \r\n";
const std::string ArchiveNames = "DATETIME,FLOW|x,y|";
// Cut by five bytes it ends in "F", so the names load as "DATETIME,F".
const std::string Template = "2\r\n5\r\n40\r\nDATETIME\r\nFLOW\r\n";
// Cut by five bytes the last entry keeps "0-0;5 ot".
const std::string PlainPasswords = "1-1;2 secret\r\n0-0;5 other\r\n";
const std::string Configuration = "[ZOT-1C]\r\nSERIALN=7\r\n\r\n[net]\r\nNETADDRESS=3\r\n"
                                  "DURATIONTIME=30\r\n";

// name keys the expected outcomes and file picks both the file name and its good contents.
struct TLoader {
    const char* name;
    const char* file;
    TLoad load;
};

// Two loaders read the same commport.cfg, one through the named load that gives reasons, one
// through the start-up load.
const TLoader Loaders[] = {
    {"archive", "a.daf", LoadArchive},
    {"settings named on purpose", "commport.cfg", LoadWholeSettings},
    {"settings at start-up", "commport.cfg", LoadSettings},
    {"password file", "zot.pwd", LoadPasswords},
    {"plain password lines", "plain.txt", LoadPlainPasswords},
    {"template", "choice.ash", LoadTemplate},
    {"configuration", "unit.zcf", LoadConfiguration},
};

// What each loader gives for each input: ok and the loaded text, or the reason it fails ("" for
// a loader that gives none; "*" for contents not compared).
struct TExpected {
    bool ok;
    std::string text;
};

// The configuration loader prefixes this same reason with "cannot read the file: ".
const std::string Pipe = "not a regular file but a named pipe (FIFO)";
const std::string NotConfiguration =
    "not a ZOT-1C configuration file (it must start with [ZOT-1C])";

// Keyed first by the input's what, then by the loader's name; the test looks them up with at(),
// which throws on any name not found here.
std::map<std::string, std::map<std::string, TExpected>> ExpectedOutcomes() {
    // Lone CR line ends still split both password forms into their two entries.
    const std::string cr = "1-1;2 secret|0-0;5 other";
    return {
        {"cut in its last line",
         {{"archive", {true, ArchiveNames + "1,1.5;2,2.25|cut 3"}},
          {"settings named on purpose",
           {false, "it lacks WriteTimeOutConstant (a settings file has nine lines, one per key)"}},
          {"settings at start-up", {true, SettingsLoaded + "0"}},
          {"password file", {true, "*"}},
          {"plain password lines", {true, "1-1;2 secret|0-0;5 ot"}},
          {"template", {true, "2,5,40|DATETIME,F"}},
          {"configuration", {false, "line 6: malformed line (not NAME=VALUE)"}}}},
        {"lone-CR line ends",
         {{"archive", {true, ArchiveNames + "1,1.5;2,2.25;3,3.5|cut 0"}},
          {"settings named on purpose", {true, SettingsLoaded + "25"}},
          {"settings at start-up", {true, SettingsLoaded + "25"}},
          {"password file", {true, cr}},
          {"plain password lines", {true, cr}},
          {"template", {true, "2,5,40|DATETIME,FLOW"}},
          {"configuration", {false, "line 1: malformed line (a section without ']')"}}}},
        {"named pipe",
         {{"archive", {false, Pipe}},
          {"settings named on purpose", {false, Pipe}},
          {"settings at start-up", {false, ""}},
          {"password file", {false, Pipe}},
          {"plain password lines", {false, Pipe}},
          {"template", {false, ""}},
          {"configuration", {false, "cannot read the file: " + Pipe}}}},
        {"huge file",
         {{"archive", {false, "larger than 1024 MiB, the largest archive file read"}},
          {"settings named on purpose", {false, "line 1 holds control codes (binary data)"}},
          {"settings at start-up", {false, ""}},
          {"password file", {false, "larger than 1 MiB, the largest file read"}},
          {"plain password lines", {false, "larger than 1 MiB, the largest file read"}},
          {"template", {false, ""}},
          {"configuration", {false, NotConfiguration}}}},
        {"empty file",
         {{"archive", {false, "not an archive file: no column line"}},
          {"settings named on purpose",
           {false, "the file is empty (a settings file has nine lines, one per key)"}},
          {"settings at start-up",
           {true, "COM1|9600 baud|1 bit|None|Approximately 0.25 second|Disable|Disable|0|0"}},
          {"password file", {true, " "}},
          {"plain password lines", {true, " "}},
          {"template", {true, "1,1,100|"}},
          {"configuration", {false, NotConfiguration}}}},
        {"binary data",
         {{"archive", {false, "not an archive file: it holds NUL bytes (binary data)"}},
          {"settings named on purpose", {false, "line 2 holds control codes (binary data)"}},
          {"settings at start-up", {false, ""}},
          {"password file", {true, "*"}},
          {"plain password lines", {true, "*"}},
          {"template", {true, "*"}},
          {"configuration", {false, NotConfiguration}}}},
    };
}

// Each input made from the loader's good file.
struct TInput {
    const char* what;
    std::function<void(const std::string& path, const std::string& good)> make;
};

// Erases the '\n' of each CRLF, searching again from the start; "a\r\nb\r\n" becomes "a\rb\r".
std::string WithLoneCr(std::string text) {
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.erase(at + 1, 1);
    return text;
}

const TInput Inputs[] = {
    {"cut in its last line",
     [](const std::string& path, const std::string& good) {
         // Every good file is longer than five bytes, so the subtraction cannot wrap.
         WriteBytes(path, good.substr(0, good.size() - 5));
     }},
    {"lone-CR line ends",
     [](const std::string& path, const std::string& good) { WriteBytes(path, WithLoneCr(good)); }},
    {"named pipe", [](const std::string& path, const std::string&) { mkfifo(path.c_str(), 0600); }},
    // Sparse: no room taken on the disk.
    {"huge file",
     [](const std::string& path, const std::string&) {
         WriteBytes(path, "");
         // 2^31 + 1 bytes, just over 2 GiB: above both the 1024 MiB archive limit and the 1 MiB
         // limit. Its unwritten bytes read back as NUL.
         fs::resize_file(path, (uintmax_t{1} << 31) + 1);
     }},
    {"empty file", [](const std::string& path, const std::string&) { WriteBytes(path, ""); }},
    {"binary data",
     [](const std::string& path, const std::string&) {
         static const char png[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02";
         // sizeof counts the terminator the literal adds, hence the -1; building from pointer and
         // length keeps the bytes after the literal's \0 escapes.
         WriteBytes(path, std::string(png, sizeof png - 1));
     }},
};

TEST(LoadInputs, EveryLoaderOnEveryKindOfInput) {
    TOpenScratchDir dir;
    const auto expected = ExpectedOutcomes();
    for (const TInput& input : Inputs) {
        for (const TLoader& loader : Loaders) {
            SCOPED_TRACE(testing::Message() << input.what << ", " << loader.name);
            // A fresh folder each case, so nothing an earlier case made or left can change this
            // one.
            const std::string folder = dir / "case";
            fs::remove_all(folder);
            fs::create_directory(folder);
            const std::string path = folder + "/" + loader.file;
            // Built inside the loop because PasswordFile writes zot.pwd into the folder just made.
            const std::map<std::string, std::string> good = {
                {"a.daf", Archive3},
                {"commport.cfg", Settings9},
                {"zot.pwd", PasswordFile(folder, "zot.pwd")},
                {"plain.txt", PlainPasswords},
                {"choice.ash", Template},
                {"unit.zcf", Configuration}};
            // Removes the zot.pwd PasswordFile may have left, since mkfifo fails on a name that
            // exists and the other inputs must start from nothing.
            fs::remove(path);
            input.make(path, good.at(loader.file));

            // Default limits: the child runs as this user with no size limit; only its alarm turns
            // a load that waits on the pipe into a failed case.
            const TChildOutcome outcome =
                RunInChild([&](std::string& text) { return loader.load(path, text); });

            // Nothing the child said is known here, so no comparison follows.
            if (!outcome.Finished) {
                ADD_FAILURE() << "the load hung or crashed";
                continue;
            }
            const TExpected& e = expected.at(input.what).at(loader.name);
            EXPECT_EQ(outcome.Ok, e.ok) << outcome.Text;
            // "*" skips the text but ok is still compared.
            if (e.text != "*") EXPECT_EQ(outcome.Text, e.text);
        }
    }
}

} // namespace
