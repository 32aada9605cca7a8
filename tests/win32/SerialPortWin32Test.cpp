// The Win32 port layer on a simulated unit: zotsim's pseudo-terminal mapped as a COM port
// numbered from 10 up, so every open here also goes through the "\\.\COMn" name.
#include "SimProcess.h"
#include "UnitLine.h"
#include "protocol/OpenProtocolDriver.h"
#include "serial/COMResource.h"
#include "serial/ComResourceSetup.h"
#include "serial/SerialPort.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

bool UnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

template <class F> double ElapsedMs(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Bytes of the unit's reply to that request, as a first exchange finds them.
uint32_t ReplyBytes() {
    SimProcess sim;
    auto port = RawPort(sim.PortName(), {30, 0, 3000, 0, 0});
    uint8_t buffer[266];
    uint32_t received = 0;
    if (!port) return 0;
    Ask(*port);
    port->Read(buffer, sizeof buffer, received);
    return received;
}

TEST(SerialPortWin32, DevicePaths) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM1", "\\\\.\\COM1"},
        {"com12", "\\\\.\\com12"},
        {"CoM256", "\\\\.\\CoM256"},
        {"\\\\.\\COM3", "\\\\.\\COM3"},
        {"COM0", "COM0"},
        {"COM01", "COM01"},
        {"COMX", "COMX"},
        {"LPT1", "LPT1"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSerialPort::DevicePath(c.name), c.path) << c.name;
}

struct ReadCase {
    const char* what;
    std::vector<std::string> simArgs;
    TCommTimeouts timeouts;
    bool ask; // a request goes out before the read
    uint32_t requested;
    uint32_t minReceived, maxReceived;
    double minMs; // lower bound, to the platform timer's millisecond
    double maxMs; // generous upper bound
};

// The platform ends each read; the layer passes COMMTIMEOUTS through unchanged.
TEST(SerialPortWin32, ReadEndsAsTheTimeoutsSay) {
    const uint32_t r = ReplyBytes();
    ASSERT_GT(r, 7u);
    const ReadCase cases[] = {
        {"interval after the reply", {}, {30, 0, 3000, 0, 0}, true, 266, r, r, 30, 2000},
        {"total, nothing received", {}, {30, 0, 120, 0, 0}, false, 10, 0, 0, 120, 2000},
        {"total with multiplier", {}, {0, 20, 50, 0, 0}, false, 5, 0, 0, 150, 2000},
        {"all bytes there", {}, {1000, 0, 5000, 0, 0}, true, r, r, r, 0, 900},
        {"nothing requested", {}, {0, 0, 0, 0, 0}, false, 0, 0, 0, 0, 900},
        {"interval ends a split reply",
         {"--fault", "split", "--gap-ms", "400"},
         {50, 0, 3000, 0, 0},
         true,
         266,
         1,
         r - 1,
         50,
         390},
        {"total ends before the rest of a split reply",
         {"--fault", "split", "--gap-ms", "600"},
         {1000, 0, 250, 0, 0},
         true,
         266,
         1,
         r - 1,
         250,
         590},
    };
    for (const ReadCase& c : cases) {
        SimProcess sim(c.simArgs);
        auto port = RawPort(sim.PortName(), c.timeouts);
        ASSERT_NE(port, nullptr) << c.what;
        if (c.ask) Ask(*port);
        uint8_t buffer[266];
        uint32_t received = 999;
        bool ok = false;
        double ms = ElapsedMs([&] { ok = port->Read(buffer, c.requested, received); });
        EXPECT_TRUE(ok) << c.what;
        EXPECT_GE(received, c.minReceived) << c.what;
        EXPECT_LE(received, c.maxReceived) << c.what;
        // The platform's timer counts whole milliseconds on a clock of its own: a read seen
        // ending a fraction of one early by this clock still kept the time-out.
        EXPECT_GE(ms, c.minMs - 1) << c.what;
        EXPECT_LT(ms, c.maxMs) << c.what;
    }
}

TEST(SerialPortWin32, RequestAndReplyBothWays) {
    SimProcess sim;
    auto port = RawPort(sim.PortName(), {30, 0, 3000, 0, 0});
    ASSERT_NE(port, nullptr);
    Ask(*port);
    uint8_t buffer[266];
    uint32_t received = 0;
    ASSERT_TRUE(port->Read(buffer, sizeof buffer, received));
    ProtocolPacket reply;
    ASSERT_TRUE(ParseFrame(std::span<const uint8_t>(buffer, received), reply));
    EXPECT_EQ(reply.Source, DefaultUnitAddress);
    EXPECT_EQ(reply.Destination, PCAddress);
    EXPECT_EQ(PacketText(reply), "NETADDRESS=1;");
}

TEST(SerialPortWin32, InputDroppedBeforeTheNextRequest) {
    SimProcess sim;
    auto port = RawPort(sim.PortName(), {30, 0, 300, 0, 0});
    ASSERT_NE(port, nullptr);
    Ask(*port);
    Sleep(300); // the reply waits unread
    ASSERT_TRUE(port->PurgeInput());
    uint8_t buffer[266];
    uint32_t received = 99;
    ASSERT_TRUE(port->Read(buffer, sizeof buffer, received));
    EXPECT_EQ(received, 0u);
}

// The platform decides how a read ends when the other side has gone (Wine: as a time-out with
// nothing received); the read never hangs, and the port opened anew reaches the unit again.
TEST(SerialPortWin32, OtherSideGoneThenReopened) {
    SimProcess sim({"--fault", "hangup", "--count", "1"});
    auto port = RawPort(sim.PortName(), {30, 0, 1000, 0, 0});
    ASSERT_NE(port, nullptr);
    Ask(*port);
    uint8_t buffer[266];
    uint32_t received = 99;
    double ms = ElapsedMs([&] { port->Read(buffer, sizeof buffer, received); });
    EXPECT_EQ(received, 0u);
    EXPECT_LT(ms, 5000);
    port.reset();
    ProtocolPacket reply;
    for (int attempt = 0; attempt < 50 && reply.Length == 0; ++attempt) {
        Sleep(20); // until the simulator has linked its new pseudo-terminal
        port = RawPort(sim.PortName(), {30, 0, 1000, 0, 0});
        if (!port) continue;
        Ask(*port);
        if (port->Read(buffer, sizeof buffer, received))
            ParseFrame(std::span<const uint8_t>(buffer, received), reply);
    }
    EXPECT_EQ(PacketText(reply), "NETADDRESS=1;");
}

TEST(SerialPortWin32, SecondOpenerRefusedUntilReleased) {
    if (UnderWine()) GTEST_SKIP() << "Wine does not keep a serial device to its first opener";
    SimProcess sim;
    auto first = TSerialPort::Open(sim.PortName());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TSerialPort::Open(sim.PortName()), nullptr);
    first.reset();
    EXPECT_NE(TSerialPort::Open(sim.PortName()), nullptr);
}

// A settings holder and a port record bound to it, as the channel keeps them.
struct Port {
    explicit Port(const std::string& name) {
        properties.Dialog = &dialog;
        dialog.PortNumber = name;
    }
    TComPropertiesDialog dialog;
    TComProperties properties;
};

// A pseudo-terminal has no modem lines: the line commands have nothing to drive and count as
// done, so the port opens with every DTR and RTS text.
TEST(SerialPortWin32, LineTextsOnALineWithoutModemLines) {
    const struct {
        const char* dtr;
        const char* rts;
    } cases[] = {{"Disable", "Disable"},
                 {"Enable", "Enable"},
                 {"HandShake", "Disable"},
                 {"Enable", "HandShake"}};
    SimProcess sim;
    for (const auto& c : cases) {
        Port port(sim.PortName());
        port.dialog.DTRControl = c.dtr;
        port.dialog.RTSControl = c.rts;
        port.properties.ApplySettings();
        EXPECT_TRUE(port.properties.Opened) << c.dtr << " " << c.rts;
        EXPECT_TRUE(port.properties.SetDTR());
        EXPECT_TRUE(port.properties.ClrRTS());
    }
}

// Rates and stop bits as the port reports them afterwards. Under Wine a pseudo-terminal keeps
// neither parity nor rates outside the standard table, so those are not checked here.
TEST(SerialPortWin32, OpenSettingsAsThePortReportsThem) {
    const struct {
        const char* rate;
        const char* stopBits;
        bool opened;
        int32_t baud;
        uint8_t stopCode;
    } cases[] = {
        {"9600 baud", "1 bit", true, 9600, 0},     {"75 baud", "2 bit", true, 75, 2},
        {"115200 baud", "2 bit", true, 115200, 2}, {"1200 baud", "typed", true, 1200, 2},
        {"-9600 baud", "1 bit", false, 0, 0},
    };
    SimProcess sim;
    for (const auto& c : cases) {
        Port port(sim.PortName());
        port.dialog.TransferRate = c.rate;
        port.dialog.StopBits = c.stopBits;
        port.properties.ApplySettings();
        ASSERT_EQ(port.properties.Opened, c.opened) << c.rate;
        if (!c.opened) continue;
        TPortConfig got;
        ASSERT_TRUE(port.properties.Handle->GetState(got));
        EXPECT_EQ(got.BaudRate, c.baud) << c.rate;
        EXPECT_EQ(got.ByteSize, 8) << c.rate;
        EXPECT_EQ(got.StopBits, c.stopCode) << c.stopBits;
    }
}

TEST(SerialPortWin32, PortFailuresStayInside) {
    for (const std::string& name : {std::string("COM250"), std::string("\\\\.\\COM249"),
                                    std::string("NUL:x"), std::string("")}) {
        Port port(name);
        EXPECT_NO_THROW(port.properties.ApplySettings()) << name;
        EXPECT_FALSE(port.properties.Opened) << name;
    }
}

} // namespace
