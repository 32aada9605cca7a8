#include "serial/RS232Channel.h"
#include "SerialTestSupport.h"
#include "text/Convert.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// A channel on the slave side of pty with reads of "Approximately 2.5 seconds" at 9600 baud:
// read interval 20 ms, total 10 ms per byte + 5 ms.
std::unique_ptr<TRS232Channel> OpenChannel(const PtyPair& pty,
                                           std::unique_ptr<IComPropertiesView> view = nullptr) {
    auto channel = std::make_unique<TRS232Channel>(std::move(view));
    channel->Dialog->PortNumber = pty.SlavePath;
    channel->Dialog->LatencyPeriod = "Approximately 2.5 seconds";
    channel->Open();
    return channel;
}

std::string AllByteValues() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

// A channel open on a fresh pseudo-terminal.
class OpenChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        channel = OpenChannel(pty);
        ASSERT_EQ(channel->State, kChannelOpen);
    }
    // Reopens with another reply delay and rate.
    void Reopen(const char* latency, const char* rate = "9600 baud") {
        channel->Dialog->LatencyPeriod = latency;
        channel->Dialog->TransferRate = rate;
        channel->Close();
        ASSERT_TRUE(channel->Open());
    }

    ScratchProgramDir dir;
    PtyPair pty;
    std::unique_ptr<TRS232Channel> channel;
};

TEST(RS232Channel, CreatedNotOpen) {
    TRS232Channel channel;
    EXPECT_EQ(channel.State, kChannelNotOpen);
    EXPECT_EQ(channel.Properties->Dialog, channel.Dialog.get());
    EXPECT_EQ(channel.Dialog->DTRControl, "Disable");
    uint8_t buffer[4] = {1, 2, 3, 4};
    int32_t count = 4;
    EXPECT_FALSE(channel.Write(buffer, count));
    EXPECT_EQ(count, 0);
    uint32_t got = 7;
    EXPECT_FALSE(channel.Read(buffer, 4, got));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(channel.State, kChannelNotOpen);
}

TEST_F(OpenChannelTest, BytesBothWaysUnchanged) {
    const std::string bytes = AllByteValues();
    int32_t count = static_cast<int32_t>(bytes.size());
    ASSERT_TRUE(channel->Write(reinterpret_cast<const uint8_t*>(bytes.data()), count));
    EXPECT_EQ(count, 256);
    EXPECT_EQ(pty.Receive(256), bytes);

    pty.Send(bytes);
    uint8_t buffer[300];
    uint32_t got = 0;
    ASSERT_TRUE(channel->Read(buffer, 256, got));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), bytes);
}

TEST(RS232Channel, DefaultsOfAFailedLoadOpenAPseudoTerminal) {
    ScratchProgramDir dir;
    PtyPair pty;
    TRS232Channel channel;
    EXPECT_FALSE(channel.LoadSettings("commport.cfg"));
    channel.Dialog->PortNumber = pty.SlavePath;
    EXPECT_TRUE(channel.Open());
    channel.Dialog->DTRControl = channel.Dialog->RTSControl = "Enable";
    channel.Close();
    EXPECT_TRUE(channel.Open());
}

TEST(RS232Channel, OpenFailsOnAMissingPortThenRecovers) {
    ScratchProgramDir dir;
    PtyPair pty;
    TRS232Channel channel;
    channel.Dialog->PortNumber = "/dev/zot-no-such-port";
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.State, kChannelNotOpen);
    channel.Dialog->PortNumber = pty.SlavePath;
    EXPECT_TRUE(channel.Open());
    EXPECT_EQ(channel.State, kChannelOpen);
}

// A port missing when the channel was opened (an adapter plugged in later) is opened by the
// next write, with the settings applied then; until it is there, writes fail at once.
TEST(RS232Channel, PortMissingWhenOpenedIsOpenedByALaterWrite) {
    ScratchProgramDir dir;
    PtyPair pty;
    const std::string link = dir.File("ttyLater");
    TRS232Channel channel;
    channel.Dialog->PortNumber = link;
    ASSERT_FALSE(channel.Open());
    const uint8_t bytes[3] = {1, 2, 3};
    int32_t count = 3;
    EXPECT_FALSE(channel.Write(bytes, count));
    EXPECT_EQ(channel.State, kChannelNotOpen);

    std::filesystem::create_symlink(pty.SlavePath, link);
    count = 3;
    ASSERT_TRUE(channel.Write(bytes, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(channel.State, kChannelOpen);
    EXPECT_EQ(pty.Receive(3), std::string("\x01\x02\x03"));
}

// A channel never given settings, or given a rate that does not convert, is not opened by a
// write.
TEST(RS232Channel, UnusableSettingsAreNotTriedAgainByAWrite) {
    ScratchProgramDir dir;
    PtyPair pty;
    TRS232Channel channel;
    channel.Dialog->PortNumber = pty.SlavePath;
    const uint8_t bytes[1] = {1};
    int32_t count = 1;
    EXPECT_FALSE(channel.Write(bytes, count)); // nothing applied yet
    channel.Dialog->TransferRate = "9600";
    EXPECT_ANY_THROW(channel.Open());
    count = 1;
    EXPECT_FALSE(channel.Write(bytes, count));
    EXPECT_EQ(channel.State, kChannelNotOpen);
}

TEST_F(OpenChannelTest, SecondChannelOnTheSamePortIsRefused) {
    EXPECT_EQ(OpenChannel(pty)->State, kChannelNotOpen);
}

// An open channel reconfigured with a rate that cannot be converted: the error goes on, the
// port is released and the next read is refused at once instead of waiting without a time-out.
TEST_F(OpenChannelTest, ConversionErrorLeavesTheChannelNotOpen) {
    for (const char* rate : {"19200", "0 baud"}) {
        ASSERT_TRUE(channel->Open());
        channel->Dialog->TransferRate = rate;
        channel->Close();
        EXPECT_ANY_THROW(channel->Open()) << rate;
        EXPECT_EQ(channel->State, kChannelNotOpen) << rate;
        pty.Send("late bytes");
        uint8_t buffer[266];
        uint32_t got = 9;
        bool ok = true;
        const double ms = ElapsedMs([&] { ok = channel->Read(buffer, 266, got); });
        EXPECT_FALSE(ok) << rate;
        EXPECT_EQ(got, 0u) << rate;
        EXPECT_LT(ms, 1000) << rate;
        channel->Dialog->TransferRate = "9600 baud";
    }
}

TEST_F(OpenChannelTest, RefusedArguments) {
    int32_t count = 5;
    EXPECT_FALSE(channel->Write(nullptr, count));
    EXPECT_EQ(count, 0);
    uint32_t got = 9;
    EXPECT_FALSE(channel->Read(nullptr, 5, got));
    EXPECT_EQ(got, 0u);
    uint8_t buffer[4] = {};
    count = -1;
    EXPECT_FALSE(channel->Write(buffer, count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(channel->Read(buffer, -1, got));
    EXPECT_EQ(channel->State, kChannelOpen);
    EXPECT_EQ(pty.Receive(1, 100), "");
}

TEST_F(OpenChannelTest, FailedWriteMarksTheChannelFailedWhileThePortIsGone) {
    pty.HangUp();
    uint8_t buffer[3] = {1, 2, 3};
    int32_t count = 3;
    EXPECT_FALSE(channel->Write(buffer, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(channel->State, kChannelFailed);
    uint32_t got = 5;
    EXPECT_FALSE(channel->Read(buffer, 3, got));
    EXPECT_EQ(got, 0u);
    count = 3;
    EXPECT_FALSE(channel->Write(buffer, count)); // the port cannot be opened again
    EXPECT_EQ(channel->State, kChannelFailed);

    PtyPair other;
    channel->Dialog->PortNumber = other.SlavePath;
    channel->Close();
    EXPECT_TRUE(channel->Open());
    count = 3;
    EXPECT_TRUE(channel->Write(buffer, count));
    EXPECT_EQ(other.Receive(3), "\x01\x02\x03");
}

// A port name that leads to a new line after a hang-up (a restarted unit, an adapter plugged
// in again): the next write opens it again with the same settings, whether the hang-up was
// seen by a read or only waits on the line.
TEST(RS232Channel, HungUpPortIsOpenedAgainBeforeTheNextWrite) {
    for (const bool seenByRead : {true, false}) {
        ScratchProgramDir dir;
        auto first = std::make_unique<PtyPair>();
        const std::string link = dir.File("port");
        std::filesystem::create_symlink(first->SlavePath, link);
        TRS232Channel channel;
        channel.Dialog->PortNumber = link;
        channel.Dialog->LatencyPeriod = "100 millisecond";
        ASSERT_TRUE(channel.Open());
        const TCommTimeouts timeouts = channel.Properties->Timeouts;
        channel.Dialog->LatencyPeriod = "Approximately 20 seconds"; // edited, not applied

        first->HangUp();
        uint8_t buffer[266];
        uint32_t got = 9;
        if (seenByRead) {
            EXPECT_FALSE(channel.Read(buffer, 266, got));
            EXPECT_EQ(channel.State, kChannelFailed);
        }
        PtyPair second;
        std::filesystem::remove(link);
        std::filesystem::create_symlink(second.SlavePath, link);
        int32_t count = 4;
        EXPECT_TRUE(channel.Write(reinterpret_cast<const uint8_t*>("ping"), count)) << seenByRead;
        EXPECT_EQ(channel.State, kChannelOpen);
        EXPECT_EQ(second.Receive(4), "ping") << seenByRead;
        EXPECT_EQ(channel.Properties->Timeouts.ReadTotalTimeoutConstant,
                  timeouts.ReadTotalTimeoutConstant);
        EXPECT_EQ(channel.Properties->Timeouts.ReadTotalTimeoutMultiplier, 0u);
        second.Send("pong");
        ASSERT_TRUE(channel.Read(buffer, 266, got));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "pong");
    }
}

TEST_F(OpenChannelTest, DiscardInputDropsOnlyWhatWaitsUnread) {
    pty.Send("stale reply");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(channel->DiscardInput());
    pty.Send("fresh");
    uint8_t buffer[266];
    uint32_t got = 0;
    ASSERT_TRUE(channel->Read(buffer, 266, got));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "fresh");

    channel->Close(); // no port held: nothing to discard
    EXPECT_FALSE(channel->DiscardInput());
}

TEST_F(OpenChannelTest, ShortReplyEndsByTheInterval) {
    ASSERT_EQ(channel->Properties->Timeouts.ReadIntervalTimeout, 20u);
    pty.Send("reply");
    uint8_t buffer[266];
    uint32_t got = 0;
    bool ok = false;
    double ms = ElapsedMs([&] { ok = channel->Read(buffer, 266, got); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "reply");
    EXPECT_GE(ms, 20);
    EXPECT_LT(ms, 2000); // well before the total of 2665 ms
}

TEST_F(OpenChannelTest, NoReplyEndsByTheTotal) {
    Reopen("100 millisecond");
    uint8_t buffer[266];
    uint32_t got = 9;
    bool ok = false;
    double ms = ElapsedMs([&] { ok = channel->Read(buffer, 266, got); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, 0u);
    EXPECT_GE(ms, 101);
    EXPECT_LT(ms, 2000);
}

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

TEST_F(OpenChannelTest, HangUpMidReadFailsPromptly) {
    Reopen("Approximately 20 seconds", "75 baud"); // read interval 2660 ms
    pid_t pid = fork();
    if (pid == 0) {
        usleep(50000);
        pty.Send("ab");
        usleep(100000);
        _exit(0); // the master side closes with the helper
    }
    pty.HangUp();
    uint8_t buffer[266];
    uint32_t got = 9;
    bool ok = true;
    double cpuBefore = CpuMs();
    double ms = ElapsedMs([&] { ok = channel->Read(buffer, 266, got); });
    double cpu = CpuMs() - cpuBefore;
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(got, 0u);
    EXPECT_LT(ms, 2000);         // not the 2660 ms interval nor the 21 s total
    EXPECT_LT(cpu, ms / 2 + 20); // waited, did not spin
    EXPECT_EQ(channel->State, kChannelFailed);
    got = 9;
    ms = ElapsedMs([&] { ok = channel->Read(buffer, 266, got); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(got, 0u);
    EXPECT_LT(ms, 1000);
}

// Stands for the settings window: edits the texts as an operator would and answers.
class FakeView : public IComPropertiesView {
public:
    bool Execute(TComPropertiesDialog& dialog) override {
        ++Shown;
        if (Edit) Edit(dialog);
        return Answer;
    }
    std::function<void(TComPropertiesDialog&)> Edit;
    bool Answer = false;
    int Shown = 0;
};

TEST(RS232Channel, SetupKeepsOkAndRestoresCancel) {
    auto view = std::make_unique<FakeView>();
    FakeView& fake = *view;
    TRS232Channel channel(std::move(view));
    channel.Dialog->RestoreSnapshot(
        {"COM2", "1200 baud", "2 bit", "Odd", "25 millisecond", "Enable", "HandShake", "4", "-3"});
    const TComSnapshot before = channel.Dialog->GetSnapshot();
    fake.Edit = [](TComPropertiesDialog& d) {
        d.PortNumber = "my own port";
        d.Paritet = "Space";
        d.StopBits = "";
        d.WriteTimeOutMultiplier = 77;
    };
    fake.Answer = false;
    EXPECT_FALSE(channel.Setup());
    EXPECT_EQ(channel.Dialog->GetSnapshot(), before);

    fake.Edit = [](TComPropertiesDialog& d) {
        d.PortNumber = "COM5";
        d.TransferRate = "";
    };
    fake.Answer = true;
    EXPECT_TRUE(channel.Setup());
    EXPECT_EQ(channel.Dialog->PortNumber, "COM5");
    EXPECT_EQ(channel.Dialog->TransferRate, ""); // no default on OK
    EXPECT_EQ(channel.Dialog->WriteTimeOutMultiplier, 4);
    EXPECT_EQ(channel.Dialog->WriteTimeOutConstant, -3);
    EXPECT_EQ(channel.State, kChannelNotOpen); // nothing applied

    fake.Edit = [](TComPropertiesDialog& d) { d.PortNumber = "COM3"; };
    fake.Answer = false;
    EXPECT_FALSE(channel.Setup());
    EXPECT_EQ(channel.Dialog->PortNumber, "COM5");
    EXPECT_EQ(channel.Dialog->TransferRate, "9600 baud"); // an empty field gets its default
    EXPECT_EQ(fake.Shown, 3);
}

TEST(RS232Channel, SetupWithoutAWindow) {
    TRS232Channel channel;
    EXPECT_FALSE(channel.Setup());
    EXPECT_EQ(channel.Dialog->PortNumber, "COM1");
}

} // namespace
