// Faults of the simulated unit on demand, its line speed, its command line and its process.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "SimLine.h"

namespace {

using Clock = std::chrono::steady_clock;

// The size check comes first so r.bytes[2] is never read out of range; the reply counts as whole
// only when its size is exactly what FrameLength derives from that byte, so a cut-short reply or
// one with extra bytes fails.
bool WholeFrame(const Received& r) {
    return r.bytes.size() >= 7 && r.bytes.size() == static_cast<size_t>(FrameLength(r.bytes[2]));
}

// With --count 2, only the first two requests get a damaged check value, while the frame itself
// keeps its full length.
TEST(ZotsimFaults, WrongCheckValueForTheNextTwoRequests) {
    SimLine unit({"--fault", "bad-check", "--count", "2"});
    for (int i = 0; i < 2; ++i) {
        const Received r = unit.Exchange("SERIALN=??;");
        EXPECT_TRUE(WholeFrame(r)) << i;
        EXPECT_FALSE(Parsed(r)) << i;
    }
    // The third request is past the count, so it gets a reply that parses into a non-empty answer.
    EXPECT_FALSE(unit.Ask("SERIALN=??;").empty());
}

// The second Exchange argument is the unit number asked; kSilence is a short wait that shows
// nothing came back.
TEST(ZotsimFaults, NoReplyForTheNextTwoRequestsWhichAreStillCarriedOut) {
    SimLine unit({"--fault", "no-reply", "--count", "2"});
    EXPECT_TRUE(unit.Exchange("NETADDRESS=9;", 1, kSilence).bytes.empty());
    EXPECT_TRUE(unit.Exchange("SERIALN=??;", 1, kSilence).bytes.empty());
    // Reading back 9 proves the write that got no reply was still carried out.
    EXPECT_EQ(unit.Ask("NETADDRESS=??;").at("NETADDRESS"), "9");
}

// --after 2 answers the first two requests and then no more; unlike --count, the silence does not
// end.
TEST(ZotsimFaults, UnitStopsAnsweringAfterTheGivenNumberOfRequests) {
    SimLine unit({"--fault", "no-reply", "--after", "2"});
    EXPECT_FALSE(unit.Ask("DATETIME:A001=??;").empty());
    EXPECT_FALSE(unit.Ask("DATETIME:A002=??;").empty());
    // Record A003 is asked twice so that one missed reply is not mistaken for the lasting silence.
    EXPECT_TRUE(unit.Exchange("DATETIME:A003=??;", 1, kSilence).bytes.empty());
    EXPECT_TRUE(unit.Exchange("DATETIME:A003=??;", 1, kSilence).bytes.empty());
}

// A normal reply has Source set to the unit and Destination to PCAddress; here the two are
// exchanged, yet the reply still parses, so its check values are right.
TEST(ZotsimFaults, SwappedAddressesWithGoodCheckValues) {
    SimLine unit({"--fault", "swap"});
    const auto reply = Parsed(unit.Exchange("SERIALN=??;"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Destination, 1);
    EXPECT_EQ(reply->Source, PCAddress);
    EXPECT_EQ(Pairs(*reply).count("SERIALN"), 1u);
}

// Another unit answers as well, first: the next number of the line, or the number after a
// lone unit's with that unit's values.
TEST(ZotsimFaults, CrosstalkPutsAnotherUnitsAnswerFirst) {
    // asked is the unit the request goes to; other is the unit whose crosstalk reply comes first,
    // and otherSerial is the serial number that reply carries.
    struct Case {
        std::vector<std::string> args;
        uint8_t asked, other;
        const char* otherSerial;
    };
    // With units 5 and 9, asking 5 brings 9 first and asking 9 wraps round to 5; a lone unit 3 is
    // joined by a unit 4 that answers with unit 3's serial 100003.
    const Case cases[] = {
        {{"--units", "5,9"}, 5, 9, "100009"},
        {{"--units", "5,9"}, 9, 5, "100005"},
        {{"--unit", "3"}, 3, 4, "100003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.asked));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--fault", "crosstalk"});
        SimLine line(args);
        const Received r = line.Exchange("SERIALN=??;", c.asked);
        ProtocolPacket first, own;
        size_t firstEnd = 0, ownEnd = 0;
        // Each reply is found in the one received stream by its source; its end offset shows which
        // came first.
        ASSERT_EQ(FindReply(r.bytes, c.other, PCAddress, first, &firstEnd), TReplySearch::Found);
        ASSERT_EQ(FindReply(r.bytes, c.asked, PCAddress, own, &ownEnd), TReplySearch::Found);
        EXPECT_LT(firstEnd, ownEnd);
        EXPECT_EQ(Pairs(first).at("SERIALN"), c.otherSerial);
        // Serial numbers follow 100000 plus the unit number, so unit 5 gives 100005.
        EXPECT_EQ(Pairs(own).at("SERIALN"), std::to_string(100000 + c.asked));
    }
}

TEST(ZotsimFaults, ReplySplitIntoTwoBurstsWithAGap) {
    // The 1500 ms gap is far longer than the 700 ms quiet time below, so the first receive ends
    // between the two bursts.
    SimLine unit({"--fault", "split", "--gap-ms", "1500"});
    ASSERT_TRUE(unit.Line().Send(Request("SERIALN=??;")));
    // the first burst alone, ended by a quiet time well below the gap, is no frame
    const Received first = unit.Line().Receive(milliseconds(700));
    EXPECT_FALSE(first.bytes.empty());
    EXPECT_FALSE(WholeFrame(first));
    // Passing first lets this receive continue the bytes already collected, so the two bursts join
    // into one frame.
    const Received whole = unit.Line().Receive(kAnswerWait, first);
    EXPECT_GT(whole.bytes.size(), first.bytes.size());
    const auto reply = Parsed(whole);
    ASSERT_TRUE(reply);
    EXPECT_EQ(Pairs(*reply).count("SERIALN"), 1u);
}

TEST(ZotsimFaults, GarbageInsteadOfTheReply) {
    SimLine unit({"--fault", "garbage", "--count", "1"});
    // kSilence is enough here because the garbage arrives at once; the bytes come, but they do not
    // parse.
    const Received r = unit.Exchange("SERIALN=??;", 1, kSilence);
    EXPECT_FALSE(r.bytes.empty());
    EXPECT_FALSE(Parsed(r));
    EXPECT_FALSE(unit.Ask("SERIALN=??;").empty());
}

TEST(ZotsimFaults, LateReplyComesAfterTheDelay) {
    // kSilence must be shorter than the 800 ms delay for the first exchange to end with nothing.
    SimLine unit({"--fault", "late", "--late-ms", "800", "--count", "1"});
    const auto sent = Clock::now();
    EXPECT_TRUE(unit.Exchange("SERIALN=??;", 1, kSilence).bytes.empty());
    // The late reply arrives during this longer wait, at least 800 ms after the send.
    const Received late = unit.Line().Receive(kAnswerWait);
    EXPECT_GE(Clock::now() - sent, milliseconds(800));
    EXPECT_TRUE(Parsed(late));
}

TEST(ZotsimFaults, HangUpThenTheLinkLeadsToAWorkingLine) {
    SimLine unit({"--fault", "hangup", "--count", "1"});
    // After the hang-up the line stays unusable until Reopen opens the link again.
    EXPECT_TRUE(unit.Exchange("SERIALN=??;").hungUp);
    unit.Reopen();
    EXPECT_FALSE(unit.Ask("SERIALN=??;").empty());
}

// Which of twelve replies carry a wrong check value.
std::string BadCheckPattern(const std::string& seed) {
    // Each reply becomes '.' when it parses and 'x' when its check value is wrong, so the pattern
    // records which of the twelve the fault hit.
    SimLine unit({"--seed", seed, "--fault", "bad-check", "--rate", "0.5"});
    std::string pattern;
    for (int i = 0; i < 12; ++i)
        pattern += Parsed(unit.Exchange("SERIALN=??;")) ? '.' : 'x';
    return pattern;
}

TEST(ZotsimFaults, RateIsSeeded) {
    // Seed 3 must give the same pattern twice, and that pattern must hold both marks, so the rate
    // really picks some replies and not others.
    const std::string pattern = BadCheckPattern("3");
    EXPECT_EQ(BadCheckPattern("3"), pattern);
    EXPECT_NE(pattern.find('x'), std::string::npos) << pattern;
    EXPECT_NE(pattern.find('.'), std::string::npos) << pattern;
}

TEST(ZotsimPacing, ReplyTakesTheLineTimeOfRequestAndReplyAndTheProcessingDelay) {
    SimLine unit({"--baud", "2400", "--delay-ms", "50"});
    const auto sent = Clock::now();
    const Received r = unit.Exchange("SERIALN=??;");
    const auto took = Clock::now() - sent;
    ASSERT_TRUE(Parsed(r));
    // The request frame and the reply together make up the bytes that had to pass the line.
    const size_t bytes = BuildFrame(Request("SERIALN=??;")).size() + r.bytes.size();
    // Each byte takes ten bit times; 40 bytes at 2400 baud, for example, give 40*10*1000000/2400 =
    // 166666 µs, plus the 50 ms delay.
    EXPECT_GE(took, std::chrono::microseconds(bytes * 10 * 1000000 / 2400) + milliseconds(50));
}

// message only needs to occur somewhere in the error text, not match it in full.
struct BadCommandLine {
    std::vector<std::string> args;
    const char* message;
};

// SimProcess throws runtime_error when zotsim refuses its command line, so a case that starts is a
// failure.
TEST(ZotsimCommandLine, BadOptionsAreRefusedWithAMessage) {
    const BadCommandLine cases[] = {
        {{"--unit", "300"}, "--unit"},
        {{"--units", "1,x"}, "'x' is not a number from 0 to 255"},
        {{"--units", "1,,2"}, "'' is not a number"},
        {{"--units", "5,256"}, "'256' is not a number"},
        {{"--units", "5,1,5"}, "unit 5 is given twice"},
        {{"--unit", "1,2"}, "--unit"},
        {{"--fault", "melt"}, "unknown fault"},
        {{"--rate", "0.5"}, "needs a --fault"},
        {{"--fault", "late", "--rate", "2"}, "probability"},
        {{"--baud", "fast"}, "--baud"},
        {{"--set", "NOVALUE"}, "NAME=VALUE"},
        {{"--reply-as", "FLOW="}, "NAME=OTHER"},
        {{"--refuse", "=5"}, "NAME[=KEPT]"},
        {{"--no-value", "FLOW=1"}, "not a variable name"},
        {{"--frobnicate"}, "unknown option"},
        {{"--sensors"}, "needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        try {
            SimProcess sim(c.args);
            ADD_FAILURE() << "started";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ZotsimDevice, ServesOnAGivenPort) {
    // The far end of a pseudo-terminal stands in for a null-modem cable.
    const int far = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(far, 0);
    ASSERT_EQ(grantpt(far), 0);
    ASSERT_EQ(unlockpt(far), 0);
    const std::string port = ptsname(far);
    RawLine line(far);
    SimProcess sim({"--device", port, "--baud", "9600", "--sensors", "3"});
    // With --device, the port name is the given path itself, not a link that zotsim creates.
    EXPECT_EQ(sim.PortName(), port);
    ASSERT_TRUE(line.Send(Request("NUMOFSENSORS=??;")));
    const auto reply = Parsed(line.Receive(kAnswerWait));
    ASSERT_TRUE(reply) << sim.Log();
    EXPECT_EQ(PacketText(*reply), "NUMOFSENSORS=3;");
}

TEST(SimProcess, EachStopSignalRemovesTheLinkAndEndsTheSimulator) {
    // Each signal gets a fresh simulator, because the previous one has ended.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        SimProcess sim;
        ASSERT_EQ(kill(sim.Pid(), signal), 0);
        struct stat st {};
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        // lstat looks at the link itself, not at where it points, so the loop ends when the link
        // is removed; the ten-second deadline keeps it from spinning forever.
        while (lstat(sim.PortName().c_str(), &st) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(milliseconds(10));
        EXPECT_NE(lstat(sim.PortName().c_str(), &st), 0);
        // Stop still reaps the process, and a clean exit with status 0 shows the signal was
        // handled rather than left to kill it.
        const int status = sim.Stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

TEST(ZotsimProcess, EndOfWatchedInputStopsTheSimulator) {
    // What keeps a simulator from outliving a test that was killed: its input pipe closes.
    char dir[] = "/tmp/zotsim-stdin-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so dir then holds the real folder name.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/tty";
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    const char* program = std::getenv("ZOTSIM");
    ASSERT_NE(program, nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        // The child must drop the write end, or its stdin would never see end of input while it
        // held that end itself.
        close(in[1]);
        execl(program, program, "--link", link.c_str(), "--watch-stdin", "--quiet", nullptr);
        _exit(127);
    }
    close(in[0]);
    struct stat st {};
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // The link appearing shows the simulator has started before its input is closed.
    while (lstat(link.c_str(), &st) != 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(10));
    EXPECT_EQ(lstat(link.c_str(), &st), 0);
    // Closing the last write end gives the simulator end of input.
    close(in[1]);
    int status = 0;
    deadline = Clock::now() + std::chrono::seconds(10);
    pid_t done = 0;
    // WNOHANG polling with a deadline keeps a simulator that ignores its input from hanging the
    // test; it is killed and reaped below.
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(10));
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "still running after its input ended";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(lstat(link.c_str(), &st), 0);
    // The link must already be gone, or rmdir would fail on a folder that is not empty.
    rmdir(dir);
}

TEST(SimProcess, StopRemovesTheLinkAndReapsTheProcess) {
    SimProcess sim;
    struct stat st {};
    ASSERT_EQ(lstat(sim.PortName().c_str(), &st), 0);
    // The port name is a symbolic link to the simulator's pseudo-terminal.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const pid_t pid = sim.Pid();
    const int status = sim.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(lstat(sim.PortName().c_str(), &st), 0);
    // ECHILD shows that Stop already reaped the process, so no zombie is left behind.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
