/*
 * Checks how a serial port, opened on the slave side of a pseudo-terminal, ends reads and writes
 * according to its timeouts. Each case opens a fresh PtyPair, configures the port through RawPort,
 * feeds or withholds bytes on the master side and times the call with ElapsedMs. Lower time bounds
 * are exact, while upper bounds leave room for a busy machine.
 */
#include "serial/SerialPort.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <csignal>

namespace {

// Only the baud rate is changed, on top of the state the port reported. Any failing step yields
// nullptr, which the callers' ASSERT_NE turns into a test failure.
std::unique_ptr<TSerialPort> RawPort(const PtyPair& pty, const TCommTimeouts& timeouts) {
    auto port = TSerialPort::Open(pty.SlavePath);
    TPortConfig config;
    if (!port || !port->GetState(config)) return nullptr;
    config.BaudRate = 9600;
    if (!port->SetState(config) || !port->SetTimeouts(timeouts)) return nullptr;
    return port;
}

struct ReadCase {
    const char* what;
    TCommTimeouts timeouts;
    uint32_t sent; // bytes waiting before the read starts
    uint32_t requested;
    double minMs; // exact lower bound
    double maxMs; // generous upper bound
};

TEST(SerialPort, ReadEndsAsTheTimeoutsSay) {
    // Worked example for "total with multiplier": 5 bytes requested at 20 ms each, plus 50 ms,
    // gives the 150 ms floor. In "total ends a slow trickle first", 2 of 10 bytes arrive and the
    // 80 ms total ends the read well before a 500 ms gap could.
    const ReadCase cases[] = {
        {"interval after a burst", {30, 0, 3000, 0, 0}, 5, 10, 30, 2000},
        {"interval only", {30, 0, 0, 0, 0}, 3, 10, 30, 2000},
        {"total, nothing received", {30, 0, 120, 0, 0}, 0, 10, 120, 2000},
        {"total with multiplier", {0, 20, 50, 0, 0}, 0, 5, 150, 2000},
        {"total ends a slow trickle first", {500, 0, 80, 0, 0}, 2, 10, 80, 450},
        {"all bytes there", {1000, 0, 5000, 0, 0}, 10, 10, 0, 900},
        {"nothing requested", {0, 0, 0, 0, 0}, 0, 0, 0, 900},
    };
    for (const ReadCase& c : cases) {
        PtyPair pty;
        auto port = RawPort(pty, c.timeouts);
        ASSERT_NE(port, nullptr) << c.what;
        pty.Send(std::string(c.sent, 'z'));
        uint8_t buffer[64];
        // Starts at 99 so the check below proves Read sets the count even when nothing arrives.
        uint32_t received = 99;
        bool ok = false;
        double ms = ElapsedMs([&] { ok = port->Read(buffer, c.requested, received); });
        EXPECT_TRUE(ok) << c.what;
        // A read that times out still succeeds and reports the short count: 3 sent of 10 requested
        // must give 3.
        EXPECT_EQ(received, std::min(c.sent, c.requested)) << c.what;
        EXPECT_GE(ms, c.minMs) << c.what;
        EXPECT_LT(ms, c.maxMs) << c.what;
    }
}

volatile sig_atomic_t gSignals = 0;

TEST(SerialPort, SignalsDoNotEndARead) {
    PtyPair pty;
    auto port = RawPort(pty, {0, 0, 150, 0, 0});
    ASSERT_NE(port, nullptr);
    struct sigaction action {};
    action.sa_handler = [](int) { gSignals = gSignals + 1; };
    struct sigaction previous {};
    sigaction(SIGALRM, &action, &previous); // no SA_RESTART: waits end with EINTR
    // Fires every 2 ms from 2 ms on, so a 150 ms read is interrupted dozens of times.
    itimerval every2ms{{0, 2000}, {0, 2000}};
    setitimer(ITIMER_REAL, &every2ms, nullptr);
    uint8_t buffer[8];
    uint32_t received = 9;
    bool ok = false;
    double ms = ElapsedMs([&] { ok = port->Read(buffer, sizeof buffer, received); });
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    // More than five signals shows the wait really was interrupted, so reaching the 150 ms floor
    // means Read kept waiting after each interruption.
    EXPECT_GT(gSignals, 5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(received, 0u);
    EXPECT_GE(ms, 150);
    EXPECT_LT(ms, 2000);
}

TEST(SerialPort, WriteTimesOutWhenTheOtherSideDoesNotRead) {
    PtyPair pty;
    // Only a 100 ms write total is set. The master side never reads, so the write stalls once the
    // pseudo-terminal is full.
    auto port = RawPort(pty, {0, 0, 0, 0, 100});
    ASSERT_NE(port, nullptr);
    std::string big(1 << 20, 'w'); // more than a pseudo-terminal buffers
    uint32_t written = 0;
    bool ok = false;
    double ms = ElapsedMs([&] {
        ok = port->Write(reinterpret_cast<const uint8_t*>(big.data()),
                         static_cast<uint32_t>(big.size()), written);
    });
    EXPECT_TRUE(ok);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, big.size());
    EXPECT_GE(ms, 100);
    EXPECT_LT(ms, 3000);
}

} // namespace
