// Configuration files: the exact bytes written, strict loading, and the atomic save.

#include "device/ConfigFile.h"
#include "text/Cp1251.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A configuration of every variable, each value told apart by its position.
TConfiguration Sample() {
    TConfiguration config;
    config.Head = {Utf8ToCp1251("№100777"), "1", "2026-12-13T09:00:00+03:00", "0.7"};
    // Values are numbered from 1 across all groups in ConfigGroups order, so each value gives its
    // variable's position and a wrong mapping shows up as a wrong number.
    int n = 0;
    for (const TConfigGroup& group : ConfigGroups())
        for (const std::string& name : group.Names)
            config.Values.push_back({group.Key, name, std::to_string(++n)});
    return config;
}

std::string FixturePath() {
    // The fixture directory comes from the ZOT_FIXTURES environment variable.
    return std::string(std::getenv("ZOT_FIXTURES")) + "/config/sample.zcf";
}

// Compares the four head fields and then every value in order, so the same variables in a
// different order count as different.
bool Same(const TConfiguration& a, const TConfiguration& b) {
    if (a.Head.SerialNumber != b.Head.SerialNumber || a.Head.UnitNumber != b.Head.UnitNumber ||
        a.Head.SavedAt != b.Head.SavedAt || a.Head.Version != b.Head.Version ||
        a.Values.size() != b.Values.size())
        return false;
    for (size_t i = 0; i < a.Values.size(); ++i)
        if (a.Values[i].Group != b.Values[i].Group || a.Values[i].Name != b.Values[i].Name ||
            a.Values[i].Value != b.Values[i].Value)
            return false;
    return true;
}

// The fixture is this test's own output, checked in: ZOT_WRITE_FIXTURES=1 writes it anew.
TEST(ConfigFile, WritesTheGoldenFileByteForByte) {
    const std::string text = ConfigFileText(Sample());
    // With ZOT_WRITE_FIXTURES set, the fixture is rewritten from this run before the comparison,
    // so the comparison then passes by construction.
    if (std::getenv("ZOT_WRITE_FIXTURES") != nullptr) std::ofstream(FixturePath()) << text;
    EXPECT_EQ(text, ReadText(FixturePath()));
    // The literal is split after the \xB9 escape because a hex escape would otherwise take in the
    // digits that follow. The length 27 is 10 for the section line, 8 for SERIALN=, 1 for that
    // byte, 6 digits and 2 for CRLF.
    EXPECT_EQ(text.substr(0, 27), "[ZOT-1C]\r\nSERIALN=\xB9" "100777\r\n");
    // S001_ACTIVE and S001_NETADDRESS hold 5 and 6, the fifth and sixth variables Sample numbered,
    // and the section is preceded by a blank line.
    EXPECT_NE(text.find("\r\n\r\n[sensors]\r\nS001_ACTIVE=5\r\nS001_NETADDRESS=6\r\n"),
              std::string::npos);
    TConfiguration loaded;
    TConfigLoadError error;
    // Loading the written file must give back Sample exactly, including the head and the order of
    // values.
    ASSERT_TRUE(LoadConfigFile(FixturePath(), loaded, error)) << error.Message();
    EXPECT_TRUE(Same(loaded, Sample()));
}

TEST(ConfigFile, SaveReplacesTheFileAtomically) {
    TempDir dir;
    std::string why;
    ASSERT_TRUE(SaveConfigFile(dir / "a.zcf", Sample(), why)) << why;
    EXPECT_EQ(ReadText(dir / "a.zcf"), ConfigFileText(Sample()));
    std::ofstream(dir / "ro.zcf") << "old";
    // The file is made readable only by its owner, so the save must fail, give a reason and leave
    // the old contents in place.
    fs::permissions(dir / "ro.zcf", fs::perms::owner_read);
    EXPECT_FALSE(SaveConfigFile(dir / "ro.zcf", Sample(), why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadText(dir / "ro.zcf"), "old");
}

// Hand-edited files: remarks, blank lines, LF line ends, blanks around names and values,
// names in any case and sections in any order load in the model's order.
TEST(ConfigFile, LoadsHandEditedFiles) {
    // DURATIONTIME comes before NETADDRESS, and [coefs] before [net], in this text, yet the loaded
    // values follow the model's order.
    const std::string text = "; saved by hand\n\n[ZOT-1C]\nSERIALN = 5\n"
                             "[coefs]\n s002_koefficient = 1.5 \n# the network\n"
                             "[net]\nDURATIONTIME=30\nNETADDRESS=7\n";
    TConfiguration config;
    TConfigLoadError error;
    ASSERT_TRUE(ParseConfigText(text, config, error)) << error.Message();
    EXPECT_EQ(config.Head.SerialNumber, "5");
    // A head field that is absent from the file stays empty.
    EXPECT_EQ(config.Head.UnitNumber, "");
    // Only the variables present in the text are loaded.
    ASSERT_EQ(config.Values.size(), 3u);
    EXPECT_EQ(config.Values[0].Name, "NETADDRESS");
    EXPECT_EQ(config.Values[1].Name, "DURATIONTIME");
    EXPECT_EQ(config.Values[1].Value, "30");
    // Names are upper-cased and blanks around the value are trimmed.
    EXPECT_EQ(config.Values[2].Name, "S002_KOEFFICIENT");
    EXPECT_EQ(config.Values[2].Group, "coefs");
    EXPECT_EQ(config.Values[2].Value, "1.5");
}

TEST(ConfigFile, MalformedFilesAreRefusedNamingTheLine) {
    const std::string head = "[ZOT-1C]\r\nSERIALN=1\r\n";
    struct Case {
        std::string text;
        TConfigFault fault;
        int32_t line;
        const char* says;
    };
    const Case cases[] = {
        {"", TConfigFault::NotConfiguration, 0, "not a ZOT-1C configuration"},
        {"[net]\r\nNETADDRESS=1\r\n", TConfigFault::NotConfiguration, 1, "line 1: not a ZOT"},
        {"NETADDRESS=1\r\n", TConfigFault::NotConfiguration, 1, "line 1: not a ZOT"},
        {"[ZOT-1C]\r\n\x01\x02\r\n", TConfigFault::NotConfiguration, 0, "not a ZOT"},
        {head + "[net]\r\nNETADDRESS 1\r\n", TConfigFault::Malformed, 4, "line 4: malformed"},
        {head + "[net]\r\n=1\r\n", TConfigFault::Malformed, 4, "line 4: malformed"},
        {head + "[net\r\n", TConfigFault::Malformed, 3, "line 3: malformed"},
        {head + "[net]\r\nS001_ACTIVE=1\r\n", TConfigFault::UnknownName, 4,
         "line 4: unknown variable 'S001_ACTIVE' in [net]"},
        {head + "[sensors]\r\nS033_ACTIVE=1\r\n", TConfigFault::UnknownName, 4, "'S033_ACTIVE'"},
        {head + "[sensors]\r\nS001_VALUE=1\r\n", TConfigFault::UnknownName, 4, "'S001_VALUE'"},
        {head + "OWNER=me\r\n", TConfigFault::UnknownName, 3, "'OWNER' in [ZOT-1C]"},
        {head + "[clock]\r\n", TConfigFault::UnknownSection, 3, "unknown section [clock]"},
        {head + "[net]\r\nNETADDRESS=1;2\r\n", TConfigFault::BadValue, 4,
         "line 4: the value of NETADDRESS cannot be sent"},
        {head + "[net]\r\nNETADDRESS=1:2\r\n", TConfigFault::BadValue, 4, "';' or ':'"},
        {head + "[net]\r\nNETADDRESS=??\r\n", TConfigFault::BadValue, 4, "\"??\""},
        {head + "[net]\r\nNETADDRESS=1\r\nnetaddress=2\r\n", TConfigFault::DuplicateName, 5,
         "line 5: variable 'netaddress' appears twice"},
        {head + "SERIALN=2\r\n", TConfigFault::DuplicateName, 3, "'SERIALN' appears twice"},
        {head + "[net]\r\n[coefs]\r\n[net]\r\n", TConfigFault::DuplicateSection, 5,
         "line 5: section [net] appears twice"},
        {head + "[ZOT-1C]\r\n", TConfigFault::DuplicateSection, 3, "[ZOT-1C] appears twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a full Sample so that the last check can show a refused text
        // leaves the target unchanged.
        TConfiguration config = Sample();
        TConfigLoadError error;
        EXPECT_FALSE(ParseConfigText(c.text, config, error));
        EXPECT_EQ(error.Fault, c.fault);
        EXPECT_EQ(error.Line, c.line);
        // Only part of the message is checked; for example, the duplicate netaddress is quoted as
        // written, although names are compared without regard to case.
        EXPECT_NE(error.Message().find(c.says), std::string::npos) << error.Message();
        EXPECT_TRUE(Same(config, Sample())); // a refused file changes nothing
    }
}

TEST(ConfigFile, FileThatCannotBeReadSaysWhy) {
    TempDir dir;
    fs::create_directory(dir / "folder.zcf");
    std::ofstream(dir / "big.zcf").close();
    // 2 << 20 is 2,097,152 zero bytes. This file can be read, but its contents are refused as
    // NotConfiguration, whereas a missing file or a directory gives CannotRead.
    fs::resize_file(dir / "big.zcf", 2 << 20);
    const std::pair<std::string, TConfigFault> cases[] = {
        {"missing.zcf", TConfigFault::CannotRead},
        {"folder.zcf", TConfigFault::CannotRead},
        {"big.zcf", TConfigFault::NotConfiguration},
    };
    for (const auto& [name, fault] : cases) {
        TConfiguration config;
        TConfigLoadError error;
        EXPECT_FALSE(LoadConfigFile(dir / name, config, error)) << name;
        EXPECT_EQ(error.Fault, fault) << name;
        EXPECT_FALSE(error.Message().empty());
    }
}

} // namespace
