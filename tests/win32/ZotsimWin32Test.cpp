// zotsim.exe serving a COM port: one end of a virtual null-modem cable (the Linux nullmodem,
// its two pseudo-terminals mapped as COM ports), the test's port layer on the other end.
#include "UnitLine.h"
#include "WinProcess.h"
#include "WineHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// This bound is shared by the null modem's ready line and the simulator's first announced line.
constexpr auto kStartTimeout = std::chrono::seconds(20);

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class NullModem {
public:
    // Both ends are reserved before the host program starts with both links, and it logs into a_'s
    // folder. The cable counts as ready only if the first line read there within the timeout is
    // exactly "ready".
    NullModem() : a_(ReserveCom()), b_(ReserveCom()) {
        pid_ = StartOnHost(Env("ZOT_NULL_MODEM"), {a_.link, b_.link}, a_.dir, a_.dir + "/log");
        std::string line;
        ready_ = WaitForLine(a_.dir, line, kStartTimeout) && line == "ready";
    }
    // The host program is stopped before its COM reservations are released.
    ~NullModem() {
        StopOnHost(pid_, a_.dir);
        ReleaseCom(a_);
        ReleaseCom(b_);
    }
    bool Ready() const { return ready_; }
    const std::string& SimEnd() const { return a_.port; }
    const std::string& ClientEnd() const { return b_.port; }

private:
    ComReservation a_, b_;
    int pid_ = -1;
    bool ready_ = false;
};

TEST(ZotsimWin32, ServesAComPort) {
    NullModem cable;
    ASSERT_TRUE(cable.Ready());
    // With --quiet, the first line the simulator prints must be the port it serves. If no line
    // comes, Finish's error output explains the failure.
    ChildProcess sim(Env("ZOTSIM_EXE"),
                     {"--device", cable.SimEnd(), "--set", "NETADDRESS=7", "--quiet"});
    std::string announced;
    ASSERT_TRUE(sim.WaitForLine(announced, kStartTimeout)) << sim.Finish().err;
    EXPECT_EQ(announced, cable.SimEnd());
    auto port = RawPort(cable.ClientEnd(), {50, 0, 2000, 0, 0});
    ASSERT_NE(port, nullptr);
    // Three request-and-reply rounds check that the simulator keeps answering on the same open
    // port.
    for (int i = 0; i < 3; ++i) {
        Ask(*port);
        EXPECT_EQ(ReplyText(*port), "NETADDRESS=7;") << "request " << i;
    }
}

TEST(ZotsimWin32, TellsWhyItCannotServe) {
    // Each case pairs arguments with the text the error output must contain. Every case must exit
    // 1 and print nothing on standard output.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "a pseudo-terminal needs Linux"},
        {{"--device", "COM250"}, "cannot open COM250"},
    };
    for (const auto& c : cases) {
        const Outcome o = RunProgram(Env("ZOTSIM_EXE"), c.args);
        EXPECT_EQ(o.status, 1u) << c.says;
        EXPECT_EQ(o.out, "") << c.says;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

} // namespace
