// zotctl passwords: the program run as a child process on files in a scratch folder.
#include "access/Passwords.h"
#include "access/Privilege.h"
#include "text/Cp1251.h"

#include "ScratchDirTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TRun {
    int status;
    std::string out, err;
};

class PasswordsCtlTest : public ScratchDirTest {
protected:
    // zotctl in the scratch folder; the arguments are quoted for the shell.
    TRun Ctl(const std::vector<std::string>& args) const {
        // The program path comes from the ZOTCTL environment variable. Every argument is wrapped
        // in single quotes, so spaces and Cyrillic pass through the shell unchanged.
        std::string command = "cd '" + dir_.string() + "' && '" + std::getenv("ZOTCTL") + "'";
        for (const std::string& a : args)
            command += " '" + a + "'";
        // Output is redirected to files in the scratch folder and read back. A run that did not
        // exit normally gets status -1.
        const int status = std::system((command + " >out.txt 2>err.txt").c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read("out.txt"), Read("err.txt")};
    }
};

TEST_F(PasswordsCtlTest, EncodeMakesTheFileTheProgramReads) {
    // UTF-8 with a byte-order mark, CR LF and LF line ends, Cyrillic, trailing spaces, an empty
    // password and one without a privilege string.
    Put("plain.txt", "\xEF\xBB\xBF"
                     "2;3;4 \r\n1-5 Secret\n3 Пароль  с пробелами \n Plain\n");
    // The plain file has four lines. "2;3;4 " has an empty password; "1-5 Secret" is ordinary; the
    // Cyrillic password keeps its double and trailing spaces; " Plain" starts with its separating
    // space, so its privilege string is empty. The byte-order mark is not part of the first
    // privilege.
    const TRun run = Ctl({"passwords", "encode", "plain.txt", "zot.pwd"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "4 entries written to zot.pwd\n");
    EXPECT_EQ(run.err, "");

    TPasswords store(true);
    // The encoded file must load through TPasswords just as the program loads it.
    ASSERT_TRUE(store.LoadPasswordsList(PathOf("zot.pwd")));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"2;3;4", ""},
        {"1-5", "Secret"},
        {"3", Utf8ToCp1251("Пароль  с пробелами ")},
        {"", "Plain"}};
    ASSERT_EQ(store.Password->Count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        bool found = false;
        std::string privilege, password;
        store.GetPrivilegeForIdx(i, found, privilege);
        store.GetPasswordForIdx(i, found, password);
        EXPECT_EQ(std::make_pair(privilege, password), expected[i]) << i;
    }
    // The starting privilege is that of the empty password, here the first entry's "2;3;4".
    EXPECT_EQ(StartingPrivilege(store, true), "2;3;4");

    const TRun decoded = Ctl({"passwords", "decode", "zot.pwd"});
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    // Decode prints UTF-8 with LF line ends: the byte-order mark and CRs are gone, the trailing
    // spaces stay.
    EXPECT_EQ(decoded.out, "2;3;4 \n1-5 Secret\n3 Пароль  с пробелами \n Plain\n");
}

TEST_F(PasswordsCtlTest, AnotherNameIsNoted) {
    Put("plain.txt", "1-1 a\n");
    const TRun run = Ctl({"passwords", "encode", "plain.txt", "site.pwd"});
    EXPECT_EQ(run.status, 0);
    // The note is printed because the scrambled stream depends on the file name.
    EXPECT_EQ(run.out, "1 entry written to site.pwd\nnote: the file reads only under the name "
                       "site.pwd; the program reads zot.pwd\n");
    EXPECT_EQ(Ctl({"passwords", "decode", "site.pwd"}).out, "1-1 a\n");
    fs::copy_file(dir_ / "site.pwd", dir_ / "zot.pwd");
    // The same bytes copied under zot.pwd decode to other text.
    EXPECT_NE(Ctl({"passwords", "decode", "zot.pwd"}).out, "1-1 a\n");
}

TEST_F(PasswordsCtlTest, FailuresSayWhatWentWrong) {
    Put("plain.txt", "1-1 a\n");
    Put("latin1.txt", "1-1 caf\xE9\n");
    Put("chinese.txt", "1-1 密码\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 2 is for unreadable input, input that is not UTF-8, or wrong usage; status 1 is for
    // an output that cannot be written.
    const Case cases[] = {
        {{"passwords", "encode", "missing.txt", "zot.pwd"}, 2, "cannot read missing.txt"},
        {{"passwords", "encode", ".", "zot.pwd"}, 2, "cannot read ."},
        {{"passwords", "encode", "latin1.txt", "zot.pwd"}, 2, "latin1.txt is not UTF-8"},
        {{"passwords", "encode", "chinese.txt", "zot.pwd"}, 2, "chinese.txt is not UTF-8"},
        {{"passwords", "encode", "plain.txt", "no-folder/zot.pwd"}, 1, "cannot write"},
        {{"passwords", "decode", "missing.pwd"}, 2, "cannot read missing.pwd"},
        {{"passwords", "decode"}, 2, "passwords takes encode PLAIN OUT or decode FILE"},
        {{"passwords", "encode", "plain.txt"}, 2, "passwords takes"},
        {{"passwords", "show", "zot.pwd"}, 2, "passwords takes"},
        {{"--port", "COM1", "passwords", "decode", "zot.pwd"}, 2, "does not apply"},
    };
    for (const Case& c : cases) {
        const TRun run = Ctl(c.args);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_EQ(run.out, "") << c.says;
        // Every failure is a single line on stderr: rfind at 0 checks the "zotctl: " prefix, and
        // the only newline must be the last byte.
        EXPECT_EQ(run.err.rfind("zotctl: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    // None of the failing encodes creates zot.pwd in the scratch folder.
    EXPECT_FALSE(fs::exists(dir_ / "zot.pwd"));
}

} // namespace
