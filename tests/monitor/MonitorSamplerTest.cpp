// The monitor's samples and schedule against the simulated unit on a pseudo-terminal.

#include "monitor/MonitorRun.h"
#include "serial/COMResource.h"
#include "serial/RS232Channel.h"

#include "SimLink.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Never asks to stop, so RunMonitor ends only when it has taken its count of samples.
class NoStop : public ICancelControl {
public:
    bool CancelRequested() override { return false; }
};

// The simulator behind a link of the test's own, so that a restarted simulator (a unit
// unplugged and plugged in again) is found under the same port name.
class MonitorOnSim : public ::testing::Test {
protected:
    // The zero delay makes the simulator answer at once; PointAt moves the test's link to the new
    // simulator, so a restart keeps the port name the channel was given.
    void Start(std::vector<std::string> args) {
        args.insert(args.end(), {"--delay-ms", "0"});
        sim = std::make_unique<SimProcess>(args);
        port.PointAt(*sim);
    }
    // The channel is given the link's path, not the simulator's own port name, so it still finds
    // the unit after Start is called again.
    void Open() {
        channel.Dialog->PortNumber = port.Path();
        ASSERT_TRUE(channel.Open());
    }

    SimLink port;
    std::unique_ptr<SimProcess> sim;
    TRS232Channel channel;
    // Declared after channel, so the line is taken on a constructed channel; members are built in
    // declaration order.
    TLineLease lease = channel.Line.Take("test");
    TOpenProtocolDriver driver{&channel};
};

// The unit's own variables come first, then one S<nnn>_VALUE per sensor, numbered from 001; with
// no sensors the list is just MonitorUnitVariables.
TEST(MonitorVariables, UnitVariablesThenEachSensorsValue) {
    EXPECT_EQ(MonitorVariableNames(2),
              (std::vector<std::string>{"FLOW", "RATE", "TEMPERATURE", "HUMIDITY", "STATUS",
                                        "RESOURCE", "S001_VALUE", "S002_VALUE"}));
    EXPECT_EQ(MonitorVariableNames(0), MonitorUnitVariables);
}

TEST_F(MonitorOnSim, SensorCountFromTheUnit) {
    Start({"--sensors", "3"});
    Open();
    // Unit 7 gets no answer, which is no count rather than a count of zero.
    EXPECT_EQ(ReadSensorCount(driver, 1), 3);
    EXPECT_EQ(ReadSensorCount(driver, 7), std::nullopt); // nobody answers
}

TEST_F(MonitorOnSim, SensorCountThatIsNotANumberIsNoCount) {
    Start({"--set", "NUMOFSENSORS=abc"});
    Open();
    EXPECT_EQ(ReadSensorCount(driver, 1), std::nullopt);
}

// The unit's "@@" reply becomes a gap, while a value that was answered is kept as the unit's text.
TEST_F(MonitorOnSim, SampleHoldsTheUnitsAnswersAndAtAtIsAGap) {
    Start({"--sensors", "1", "--set", "FLOW=12.5", "--set", "RATE=@@"});
    Open();
    TMonitorSampler sampler(driver, 1, {"FLOW", "RATE", "S001_VALUE"});
    const std::optional<TMonitorSample> sample = sampler.Sample();
    ASSERT_TRUE(sample);
    EXPECT_TRUE(sample->Complete);
    ASSERT_EQ(sample->Values.size(), 3u);
    EXPECT_EQ(sample->Values[0], "12.5");
    EXPECT_EQ(sample->Values[1], std::nullopt);
    EXPECT_TRUE(sample->Values[2] && !sample->Values[2]->empty());
}

// The first request is answered and the faults that follow fall on RATE; once they are used up,
// the next sample reads both values. Closing the channel at the end of each kind lets the next
// Start open it again.
TEST_F(MonitorOnSim, FaultGivesARowOfGapsAndTheNextSampleIsWholeAgain) {
    struct Case {
        std::string kind;
    };
    for (const Case& c : {Case{"no-reply"}, Case{"garbage"}, Case{"bad-check"}}) {
        Start({"--set", "FLOW=7", "--set", "RATE=8", "--fault", c.kind, "--count", "3", "--after",
               "1"});
        Open();
        TMonitorSampler sampler(driver, 1, {"FLOW", "RATE"});
        const std::optional<TMonitorSample> failed = sampler.Sample();
        ASSERT_TRUE(failed) << c.kind;
        EXPECT_FALSE(failed->Complete) << c.kind;
        EXPECT_TRUE(failed->PortOpen) << c.kind << ": the port is there, the unit failed";
        // FLOW was answered before RATE failed, yet the row is all gaps.
        EXPECT_EQ(failed->Values, (std::vector<std::optional<std::string>>(2))) << c.kind;
        const std::optional<TMonitorSample> next = sampler.Sample();
        ASSERT_TRUE(next) << c.kind;
        EXPECT_TRUE(next->Complete) << c.kind;
        EXPECT_EQ(next->Values, (std::vector<std::optional<std::string>>{"7", "8"})) << c.kind;
        channel.Close();
    }
}

// With a 300 ms period, every gap between delivered samples must stay within 100 ms of the period.
TEST_F(MonitorOnSim, SamplesArriveAtThePeriod) {
    Start({});
    Open();
    TMonitorSampler sampler(driver, 1, {"FLOW"});
    NoStop stop;
    std::vector<Clock::time_point> times;
    const auto period = std::chrono::milliseconds(300);
    // RunMonitor returns how many samples it took and hands each one to the callback as it comes.
    const int64_t taken = RunMonitor(sampler, period, 5, stop, [&](const TMonitorSample& s) {
        EXPECT_TRUE(s.Complete);
        times.push_back(Clock::now());
    });
    EXPECT_EQ(taken, 5);
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) {
        const auto gap = times[i] - times[i - 1];
        EXPECT_GT(gap, std::chrono::milliseconds(200)) << i;
        EXPECT_LT(gap, std::chrono::milliseconds(400)) << i;
    }
}

// At 9600 baud with a 20 ms delay, 38 variables take seconds to read, so the stop at 400 ms lands
// in the middle of a sample. The same flag is handed to the driver, which is how an exchange in
// flight ends early.
TEST_F(MonitorOnSim, StopEndsARunningSampleWithinAnExchange) {
    Start({"--baud", "9600", "--delay-ms", "20"});
    Open();
    std::atomic<bool> flag{false};
    TFlagCancel stop(flag);
    driver.SetCancelButton(&stop);
    TMonitorSampler sampler(driver, 1, MonitorVariableNames(32)); // a sample of seconds
    int samples = 0;
    Clock::time_point asked;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        asked = Clock::now();
        flag = true;
    });
    // A count of 0 runs until stopped; if it returned at once, asked would still hold its default
    // time and the late check would fail.
    const int64_t taken = RunMonitor(sampler, std::chrono::seconds(1), 0, stop,
                                     [&](const TMonitorSample&) { ++samples; });
    const auto late = Clock::now() - asked;
    stopper.join();
    EXPECT_EQ(taken, 0); // the sample stopped in flight is no sample
    EXPECT_EQ(samples, 0);
    EXPECT_LT(late, std::chrono::milliseconds(300)); // one exchange at 9600 baud is ~50 ms
}

// The simulator is removed after the second sample and started again after the sixth with another
// FLOW. The third sample must be incomplete and the last complete, and each incomplete sample
// holds only gaps.
TEST_F(MonitorOnSim, AUnitUnpluggedAndPluggedInAgainIsPickedUp) {
    Start({"--set", "FLOW=3"});
    Open();
    TMonitorSampler sampler(driver, 1, {"FLOW"});
    NoStop stop;
    std::vector<bool> complete;
    RunMonitor(sampler, std::chrono::milliseconds(200), 12, stop, [&](const TMonitorSample& s) {
        complete.push_back(s.Complete);
        // Runs on RunMonitor's thread between samples, so the unit vanishes before the next sample
        // starts, not in the middle of one.
        if (complete.size() == 2) sim.reset(); // unplugged
        if (complete.size() == 6) Start({"--set", "FLOW=4"});
        if (!s.Complete) {
            EXPECT_EQ(s.Values[0], std::nullopt);
        }
    });
    ASSERT_EQ(complete.size(), 12u);
    EXPECT_TRUE(complete[0] && complete[1]);
    EXPECT_FALSE(complete[2]);
    EXPECT_TRUE(complete.back()) << "the monitor did not resume";
}

// The port is missing when the channel is opened (the adapter not plugged in at start-up):
// each sample looks for it again and the unit is read as soon as it is there.
TEST_F(MonitorOnSim, APortMissingAtTheStartIsLookedForAtEverySample) {
    // No simulator has been started yet, so nothing is behind the link's path and the open fails.
    channel.Dialog->PortNumber = port.Path();
    ASSERT_FALSE(channel.Open());
    TMonitorSampler sampler(driver, 1, {"FLOW"});
    NoStop stop;
    std::vector<TMonitorSample> samples;
    RunMonitor(sampler, std::chrono::milliseconds(200), 8, stop, [&](const TMonitorSample& s) {
        samples.push_back(s);
        // Starting the simulator points the link at it; the sampler is expected to open the
        // channel itself, as the checks of PortOpen and channel.State below require.
        if (samples.size() == 2) Start({"--set", "FLOW=5"});
    });
    ASSERT_EQ(samples.size(), 8u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(samples[i].Complete) << i;
        EXPECT_FALSE(samples[i].PortOpen) << i;
        EXPECT_EQ(samples[i].Values[0], std::nullopt) << i;
    }
    EXPECT_TRUE(samples.back().Complete) << "the port that appeared was not opened";
    EXPECT_TRUE(samples.back().PortOpen);
    EXPECT_EQ(samples.back().Values[0], "5");
    EXPECT_EQ(channel.State, kChannelOpen);
}

} // namespace
