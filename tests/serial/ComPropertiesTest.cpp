/*
 * Checks TComProperties and its helpers against fixed tables and a real pseudo-terminal pair. The
 * fixed tables cover the character time taken from a rate, the read time-outs chosen from a
 * latency text and platform kind, and how port names become device paths. The pseudo-terminal
 * tests cover what ApplySettings, Open, Close and the line commands do. Each port test binds a
 * TComPropertiesDialog to a TComProperties through Port, sets dialog texts and calls
 * ApplySettings. It then inspects the properties, and the terminal settings read back through the
 * master side. A ScratchProgramDir is created before any port is used.
 */
#include "SerialTestSupport.h"
#include "text/Convert.h"
#include "serial/COMResource.h"
#include "serial/ComResourceSetup.h"

#include <gtest/gtest.h>
#include <termios.h>

namespace {

TEST(ComProperties, CharTimeOfRates) {
    // The expected times match 10000 divided by the rate, rounded with halves to even (4000 gives
    // 2, 800 gives 12, 134 gives 75), but never below 1, as 115200, 20000 and -9600 show.
    const struct {
        int32_t rate;
        int32_t ms;
    } cases[] = {{75, 133}, {110, 91},  {134, 75},  {150, 67},  {300, 33}, {600, 17},   {1200, 8},
                 {1800, 6}, {2400, 4},  {4800, 2},  {7200, 1},  {9600, 1}, {115200, 1}, {4000, 2},
                 {800, 12}, {20000, 1}, {1, 10000}, {-9600, 1}, {2000, 5}, {250000, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CharTimeOf(c.rate), c.ms) << c.rate;
    // A zero rate must raise EZeroDivide rather than return a time.
    EXPECT_THROW(CharTimeOf(0), EZeroDivide);
}

// One CalcTimeouts input, with the platform id handed to ScratchProgramDir; only the three read
// fields of expected are compared below.
struct TimeoutCase {
    int32_t charTime;
    uint32_t platformId;
    const char* latency;
    TCommTimeouts expected;
};

TEST(ComProperties, CalcTimeouts) {
    // The read interval is the character time times 40, or times 20 for platform id 2 (8 gives
    // 320, 4 gives 80). Millisecond texts give a constant of the milliseconds plus the character
    // time (50 + 8 = 58), and "Immediately answer" gives 2. "Approximately" texts give a
    // multiplier of four per second (2.5 s gives 10) and a constant of five character times (4
    // gives 20). The lowercase text matches no entry, so its multiplier stays 0.
    const TimeoutCase cases[] = {
        {8, 1, "50 millisecond", {320, 0, 58, 0, 0}},
        {1, 2, "Approximately 5 seconds", {20, 20, 5, 0, 0}},
        {133, 1, "Immediately answer", {5320, 0, 2, 0, 0}},
        {133, 3, "Immediately answer", {5320, 0, 2, 0, 0}}, // unknown kind: factor 40
        {4, 2, "Immediately answer", {80, 0, 2, 0, 0}},
        {4, 2, "25 millisecond", {80, 0, 29, 0, 0}},
        {4, 2, "75 millisecond", {80, 0, 79, 0, 0}},
        {4, 2, "100 millisecond", {80, 0, 104, 0, 0}},
        {4, 2, "125 millisecond", {80, 0, 129, 0, 0}},
        {4, 2, "Approximately 0.25 second", {80, 1, 20, 0, 0}},
        {4, 2, "Approximately 0.5 second", {80, 2, 20, 0, 0}},
        {4, 2, "Approximately 0.75 second", {80, 3, 20, 0, 0}},
        {4, 2, "Approximately 1.25 seconds", {80, 5, 20, 0, 0}},
        {4, 2, "Approximately 2.5 seconds", {80, 10, 20, 0, 0}},
        {4, 2, "Approximately 7.5 seconds", {80, 30, 20, 0, 0}},
        {4, 2, "Approximately 10 seconds", {80, 40, 20, 0, 0}},
        {4, 2, "Approximately 12.5 seconds", {80, 50, 20, 0, 0}},
        {4, 2, "Approximately 15 seconds", {80, 60, 20, 0, 0}},
        {4, 2, "Approximately 17.5 seconds", {80, 70, 20, 0, 0}},
        {4, 2, "Approximately 20 seconds", {80, 80, 20, 0, 0}},
        {4, 2, "approximately 20 seconds", {80, 0, 20, 0, 0}},
        {0, 2, "Approximately 0.25 second", {0, 1, 0, 0, 0}}, // before the first open
    };
    for (const TimeoutCase& c : cases) {
        // Built per case from the case's platform id, which the expected interval factor depends
        // on.
        ScratchProgramDir dir(c.platformId);
        TComProperties p;
        p.CharTime = c.charTime;
        p.LatencyText = c.latency;
        // No port is opened here; every listed case, a zero character time included, must report
        // success.
        EXPECT_TRUE(p.CalcTimeouts());
        const TCommTimeouts& t = p.Timeouts;
        EXPECT_EQ(t.ReadIntervalTimeout, c.expected.ReadIntervalTimeout) << c.latency;
        EXPECT_EQ(t.ReadTotalTimeoutMultiplier, c.expected.ReadTotalTimeoutMultiplier) << c.latency;
        EXPECT_EQ(t.ReadTotalTimeoutConstant, c.expected.ReadTotalTimeoutConstant) << c.latency;
    }
}

// Only "COM" in any case followed by a number from 1 with no leading zero maps to /dev/ttyS with
// the number less one. Other names without a slash get /dev/ prefixed, an empty one included, and
// names containing a slash are kept as given.
TEST(ComProperties, DevicePaths) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {{"COM1", "/dev/ttyS0"},      {"COM4", "/dev/ttyS3"},
                 {"com10", "/dev/ttyS9"},     {"COM0", "/dev/COM0"},
                 {"COM01", "/dev/COM01"},     {"COM1x", "/dev/COM1x"},
                 {"ttyUSB0", "/dev/ttyUSB0"}, {"/dev/pts/7", "/dev/pts/7"},
                 {"./port", "./port"},        {"", "/dev/"}};
    for (const auto& c : cases)
        EXPECT_EQ(TSerialPort::DevicePath(c.name), c.path) << c.name;
}

// A settings holder and a port record bound to it, as the channel keeps them.
struct Port {
    // dialog is declared before properties, so it is already constructed when its address is
    // handed over here.
    explicit Port(const std::string& name) {
        properties.Dialog = &dialog;
        dialog.PortNumber = name;
    }
    TComPropertiesDialog dialog;
    TComProperties properties;
};

// tcgetattr's result is ignored, so a failure returns the zero-filled record.
termios MasterView(const PtyPair& pty) {
    termios t{};
    tcgetattr(pty.Master, &t); // the master side reports the slave's settings
    return t;
}

TEST(ComProperties, OpenConfiguresRawEightBits) {
    ScratchProgramDir dir;
    PtyPair pty;
    termios before = MasterView(pty);
    before.c_cflag |= CRTSCTS; // hardware flow control as the port reports it
    ASSERT_EQ(tcsetattr(pty.Master, TCSANOW, &before), 0);
    Port port(pty.SlavePath);
    port.dialog.WriteTimeOutMultiplier = 3;
    // -1 in the signed dialog field must arrive as 0xFFFFFFFF in the unsigned write constant.
    port.dialog.WriteTimeOutConstant = -1;
    port.properties.ApplySettings();
    ASSERT_TRUE(port.properties.Opened);
    EXPECT_TRUE(port.properties.TimeoutsApplied);
    // No rate is set in the dialog, and the character time comes out as 1.
    EXPECT_EQ(port.properties.CharTime, 1);
    EXPECT_EQ(port.properties.Timeouts.WriteTotalTimeoutMultiplier, 3u);
    EXPECT_EQ(port.properties.Timeouts.WriteTotalTimeoutConstant, 0xFFFFFFFFu);
    termios t = MasterView(pty);
    // Open must leave the terminal raw: eight data bits, receiver on, modem lines ignored, and no
    // canonical input, echo, signals, input translation, software flow control or output
    // processing. The CRTSCTS set beforehand must survive.
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE((t.c_cflag & CLOCAL) && (t.c_cflag & CREAD) && (t.c_cflag & CRTSCTS));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_FALSE(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_EQ(port.properties.Opened, true);
    // Close drops the handle but leaves Opened true.
    port.properties.Close();
    EXPECT_EQ(port.properties.Handle, nullptr);
    EXPECT_TRUE(port.properties.Opened); // Close leaves it
}

// Dialog texts, termios flags ORed in through the master before opening, whether ApplySettings
// should open, and the rate and flags expected afterwards.
struct LineCase {
    const char* rate;
    const char* parity;
    const char* stopBits;
    const char* dtr;
    const char* rts;
    tcflag_t reported; // flags the port reports before it is opened
    bool opened;
    int32_t baud;   // as the port reports it afterwards
    tcflag_t flags; // of PARODD, CMSPAR and CSTOPB, as the port reports them afterwards
};

// A pseudo-terminal forces 8 bits without parity, but keeps the odd and stick parity bits and the
// stop bits: enough to tell every parity but even from none.
TEST(ComProperties, OpenSettingsOnAPseudoTerminal) {
    // Even parity differs from none only by PARODD being cleared, so the Even row starts with
    // PARODD set and expects it gone. The row of unknown texts starts with PARODD and CSTOPB and
    // expects both kept. "1.5 bit" and a negative rate leave the port unopened.
    const LineCase cases[] = {
        {"9600 baud", "None", "1 bit", "Disable", "Disable", CSTOPB, true, 9600, 0},
        {"75 baud", "Odd", "2 bit", "Enable", "Enable", 0, true, 75, PARODD | CSTOPB},
        {"115200 baud", "Even", "1 bit", "HandShake", "HandShake", PARODD, true, 115200, 0},
        {"250000 baud", "Mark", "2 bit", "Enable", "Disable", 0, true, 250000,
         PARODD | CMSPAR | CSTOPB},
        {"31250 baud", "Space", "1 bit", "Disable", "Enable", PARODD, true, 31250, CMSPAR},
        // Texts that are not offered keep what the port reported.
        {"9600 bps", "none", "1,5 bit", "typed", "", PARODD | CSTOPB, true, 9600, PARODD | CSTOPB},
        {"9600 baud", "None", "1.5 bit", "Disable", "Disable", 0, false, 0, 0},
        {"-9600 baud", "None", "1 bit", "Disable", "Disable", 0, false, 0, 0},
    };
    ScratchProgramDir dir;
    for (const LineCase& c : cases) {
        PtyPair pty;
        termios reported = MasterView(pty);
        // Set on the master before the slave is opened, these flags are what the port reports to
        // Open.
        reported.c_cflag |= c.reported;
        ASSERT_EQ(tcsetattr(pty.Master, TCSANOW, &reported), 0) << c.rate;
        Port port(pty.SlavePath);
        port.dialog.TransferRate = c.rate;
        port.dialog.Paritet = c.parity;
        port.dialog.StopBits = c.stopBits;
        port.dialog.DTRControl = c.dtr;
        port.dialog.RTSControl = c.rts;
        port.properties.ApplySettings();
        ASSERT_EQ(port.properties.Opened, c.opened) << c.rate << " " << c.stopBits;
        if (!c.opened) continue;
        TPortConfig got;
        ASSERT_TRUE(port.properties.Handle->GetState(got));
        EXPECT_EQ(got.BaudRate, c.baud) << c.rate;
        EXPECT_EQ(got.ByteSize, 8);
        // Only these three flags can differ, since the pseudo-terminal forces 8 bits without
        // parity.
        EXPECT_EQ(MasterView(pty).c_cflag & (PARODD | CMSPAR | CSTOPB), c.flags)
            << c.parity << " " << c.stopBits;
    }
}

TEST(ComProperties, PortFailuresStayInside) {
    ScratchProgramDir dir;
    // The names cover a missing device, a COM number mapping to /dev/ttyS199, a regular file and
    // an empty name mapping to /dev/. None may let an exception out of ApplySettings.
    dir.Put("plain", "not a terminal");
    for (const std::string& name : {std::string("/dev/zot-no-such-port"), std::string("COM200"),
                                    dir.File("plain"), std::string("")}) {
        Port port(name);
        EXPECT_NO_THROW(port.properties.ApplySettings()) << name;
        EXPECT_FALSE(port.properties.Opened) << name;
        // SetTimeouts must fail while no port is held.
        EXPECT_FALSE(port.properties.SetTimeouts()) << name;
    }
}

// Only one opener holds the pseudo-terminal at a time. The second ApplySettings fails while first
// holds it, and after first closes, a plain Open on second succeeds.
TEST(ComProperties, SecondOpenerRefusedUntilReleased) {
    ScratchProgramDir dir;
    PtyPair pty;
    Port first(pty.SlavePath), second(pty.SlavePath);
    first.properties.ApplySettings();
    ASSERT_TRUE(first.properties.Opened);
    second.properties.ApplySettings();
    EXPECT_FALSE(second.properties.Opened);
    first.properties.Close();
    second.properties.Open();
    EXPECT_TRUE(second.properties.Opened);
}

// A rate that cannot be converted leaves Open with its message, and no port is kept whose
// time-outs were never set: a read on it would wait for ever.
TEST(ComProperties, RateErrorsPassThroughWithThePortReleased) {
    ScratchProgramDir dir;
    PtyPair pty;
    const struct {
        const char* rate;
        const char* message;
    } cases[] = {{"4800", "'' is not a valid integer value"},
                 {"fast baud", "'fast' is not a valid integer value"},
                 {"0 baud", "Floating point division by zero"}};
    for (const auto& c : cases) {
        Port port(pty.SlavePath);
        // Opens with the default rate, so the failing ApplySettings below runs on a port already
        // open.
        port.properties.ApplySettings();
        ASSERT_TRUE(port.properties.Opened);
        port.dialog.TransferRate = c.rate;
        try {
            port.properties.ApplySettings();
            ADD_FAILURE() << c.rate << ": no exception";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_TRUE(dynamic_cast<const EConvertError*>(&e) ||
                        dynamic_cast<const EZeroDivide*>(&e));
        }
        // After the exception, the port must be neither marked open nor held.
        EXPECT_FALSE(port.properties.Opened) << c.rate;
        EXPECT_EQ(port.properties.Handle, nullptr) << c.rate;
        Port other(pty.SlavePath); // released: another opener gets it
        other.properties.ApplySettings();
        EXPECT_TRUE(other.properties.Opened) << c.rate;
    }
}

// Each line command must succeed on an open pseudo-terminal and fail once Close has dropped the
// handle.
TEST(ComProperties, LineCommandsOnAPseudoTerminalSucceed) {
    ScratchProgramDir dir;
    PtyPair pty;
    Port port(pty.SlavePath);
    port.properties.ApplySettings();
    ASSERT_TRUE(port.properties.Opened);
    EXPECT_TRUE(port.properties.SetDTR());
    EXPECT_TRUE(port.properties.ClrDTR());
    EXPECT_TRUE(port.properties.SetRTS());
    EXPECT_TRUE(port.properties.ClrRTS());
    port.properties.Close();
    EXPECT_FALSE(port.properties.SetDTR()); // no port held
}

} // namespace
