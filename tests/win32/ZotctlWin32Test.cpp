// zotctl.exe end to end under Windows: run as a child process against the simulated unit.
#include "SimProcess.h"
#include "serial/SerialPorts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One argument of a Windows command line, quoted so that the C runtime reads it back as is.
std::string Quoted(const std::string& arg) {
    std::string q = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        q.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(backslashes * 2, '\\');
    return q + "\"";
}

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("zotctl-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n_++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
    static inline int n_ = 0;
};

struct Outcome {
    DWORD status = 255;
    std::string out, err;
};

HANDLE Inheritable(const std::string& path) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs zotctl.exe with the arguments, its output caught in files.
Outcome RunCtl(const Texts& args) {
    TempDir dir;
    const char* program = std::getenv("ZOTCTL");
    if (!program) return {};
    std::string commandLine = Quoted(program);
    for (const std::string& a : args)
        commandLine += " " + Quoted(a);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = Inheritable(dir / "out");
    startup.hStdError = Inheritable(dir / "err");
    PROCESS_INFORMATION info{};
    Outcome o;
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &info)) {
        WaitForSingleObject(info.hProcess, INFINITE);
        GetExitCodeProcess(info.hProcess, &o.status);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    o.out = ReadText(dir / "out");
    o.err = ReadText(dir / "err");
    return o;
}

// Lines of standard output or error, which are text on Windows: each ends with CR LF.
Texts Lines(const std::string& text) {
    Texts lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(ZotctlWin32, ReadsTheGeneralGroup) {
    SimProcess sim({"--set", "SERIALN=100777", "--set", "FLOW=12.50"});
    const Outcome o = RunCtl({"--port", sim.PortName(), "read", "common"});
    ASSERT_EQ(o.status, 0u) << o.err;
    const Texts lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 9u) << o.out;
    EXPECT_EQ(lines[0].rfind("DATETIME=", 0), 0u);
    EXPECT_EQ(lines[1], "SERIALN=100777");
    EXPECT_EQ(lines[5], "FLOW=12.50");
    EXPECT_EQ(o.err, "");
    // Each of the nine variables went out as a request of its own and was answered.
    EXPECT_NE(sim.Log().find("SERIALN=??;"), std::string::npos) << sim.Log();
}

TEST(ZotctlWin32, WritesAndReadsBack) {
    SimProcess sim;
    const Outcome written = RunCtl({"--port", sim.PortName(), "write", "net", "NETADDRESS=7"});
    ASSERT_EQ(written.status, 0u) << written.err;
    const Outcome read = RunCtl({"--port", sim.PortName(), "--format", "csv", "read", "net"});
    ASSERT_EQ(read.status, 0u) << read.err;
    EXPECT_NE(read.out.find("NETADDRESS,7"), std::string::npos) << read.out;
}

TEST(ZotctlWin32, ArchiveToCsv) {
    SimProcess sim({"--records", "5"});
    TempDir dir;
    const Outcome o = RunCtl(
        {"--port", sim.PortName(), "archive", "--columns", "DATETIME", "--out", dir / "a.csv"});
    ASSERT_EQ(o.status, 0u) << o.err;
    const std::string csv = ReadText(dir / "a.csv");
    Texts lines;
    for (size_t start = 0, end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(csv.substr(start, end - start));
    ASSERT_EQ(lines.size(), 6u) << csv;
    EXPECT_NE(lines[1].find("01/01/2026 00.00.00"), std::string::npos) << lines[1];
    EXPECT_NE(lines[5].find("01/01/2026 04.00.00"), std::string::npos) << lines[5];
}

TEST(ZotctlWin32, PortThatDoesNotExist) {
    const Outcome o = RunCtl({"--port", "COM250", "read", "common"});
    EXPECT_EQ(o.status, 1u);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(Lines(o.err).size(), 1u) << o.err;
    EXPECT_NE(o.err.find("cannot open the port COM250"), std::string::npos) << o.err;
}

TEST(ZotctlWin32, PortsListsThePortsPresent) {
    const Outcome o = RunCtl({"ports"});
    EXPECT_EQ(o.status, 0u) << o.err;
    EXPECT_EQ(Lines(o.out), ListSerialPorts());
}

} // namespace
