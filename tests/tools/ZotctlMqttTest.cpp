// zotctl monitor --mqtt against a real mosquitto broker and the simulated unit: each sample as
// retained values and a JSON message under the unit's serial number, gaps as null, a unit that
// comes back asked its serial number again, and a broker away for ten seconds costing nothing.

#include "CtlRun.h"
#include "MqttBroker.h"
#include "SimLink.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A JSON sample as published: its time without the milliseconds (as the CSV row has it), and
// the value of each name, "null" for a gap.
struct JsonSample {
    std::string Topic;
    std::string Time;
    std::map<std::string, std::string> Values;
};

std::optional<JsonSample> ParseSample(const MqttReceived& m) {
    static const std::regex shape(
        R"re(\{"time":"([^.]+)\.\d{3}([+-]\d\d:\d\d)"((,"[A-Z0-9_]+":[^,}]+)*)\})re");
    std::smatch match;
    if (!m.Topic.ends_with("/sample") || !std::regex_match(m.Payload, match, shape))
        return std::nullopt;
    JsonSample sample{m.Topic, match[1].str() + match[2].str(), {}};
    static const std::regex pair(R"re(,"([A-Z0-9_]+)":([^,}]+))re");
    const std::string pairs = match[3].str();
    for (std::sregex_iterator it(pairs.begin(), pairs.end(), pair), end; it != end; ++it)
        sample.Values[(*it)[1].str()] = (*it)[2].str();
    return sample;
}

// The JSON samples among the messages; a message that is not one fails the test.
std::vector<JsonSample> Samples(const std::vector<MqttReceived>& messages) {
    std::vector<JsonSample> samples;
    for (const MqttReceived& m : messages) {
        if (!m.Topic.ends_with("/sample")) continue;
        const std::optional<JsonSample> sample = ParseSample(m);
        EXPECT_TRUE(sample) << m.Topic << " " << m.Payload;
        if (sample) samples.push_back(*sample);
    }
    return samples;
}

auto SamplesOn(const std::string& topic, size_t count) {
    return [topic, count](const std::vector<MqttReceived>& messages) {
        size_t found = 0;
        for (const MqttReceived& m : messages)
            found += m.Topic == topic ? 1 : 0;
        return found >= count;
    };
}

// The sample message for each CSV row, in the same order: same time, same values, null where
// the row is empty.
void ExpectRowsPublished(const Texts& rows, const std::vector<JsonSample>& samples,
                         const Texts& names) {
    ASSERT_EQ(samples.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const Texts fields = Fields(rows[r]);
        ASSERT_EQ(fields.size(), names.size() + 1) << rows[r];
        EXPECT_EQ(samples[r].Time, fields[0]) << rows[r];
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(samples[r].Values.at(names[i]),
                      fields[i + 1].empty() ? "null" : fields[i + 1])
                << rows[r];
    }
}

TEST(ZotctlMqtt, EachSampleGoesOutAsValuesAndJsonUnderTheUnitsSerialNumber) {
    SKIP_WITHOUT_MOSQUITTO();
    MqttBroker broker;
    MqttSubscriber live(broker.Port(), "plant/zot/#");
    ASSERT_TRUE(live.WaitSubscribed(1, 10s));
    // Request 1 is SERIALN, 2 the first FLOW; RATE's three tries get no reply: the first
    // sample is a gap, the unit is back for the next ones.
    SimProcess sim({"--delay-ms", "0", "--set", "SERIALN=123456", "--fault", "no-reply",
                    "--after", "2", "--count", "3"});
    const Outcome o = RunCtl({"--port", sim.PortName(), "monitor", "--period", "1", "--count",
                              "3", "--mqtt", broker.Url(), "--mqtt-prefix", "plant/zot/", "FLOW",
                              "RATE"});
    ASSERT_EQ(o.status, 0) << o.err;
    const Texts lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 4u) << o.out;
    const Texts rows(lines.begin() + 1, lines.end());
    EXPECT_EQ(Fields(rows[0]), (Texts{Fields(rows[0])[0], "", ""})) << "the first sample is a gap";
    ASSERT_TRUE(live.WaitUntil(SamplesOn("plant/zot/123456/sample", 3), 10s));
    const std::vector<MqttReceived> messages = live.Messages();
    ASSERT_EQ(messages.size(), 9u);
    // Per sample: each variable's value text ("null" for a gap), then the JSON.
    for (size_t r = 0; r < rows.size(); ++r) {
        const Texts fields = Fields(rows[r]);
        EXPECT_EQ(messages[3 * r].Topic, "plant/zot/123456/FLOW");
        EXPECT_EQ(messages[3 * r].Payload, fields[1].empty() ? "null" : fields[1]);
        EXPECT_EQ(messages[3 * r + 1].Topic, "plant/zot/123456/RATE");
        EXPECT_EQ(messages[3 * r + 1].Payload, fields[2].empty() ? "null" : fields[2]);
    }
    ExpectRowsPublished(rows, Samples(messages), {"FLOW", "RATE"});
    // The values stay with the broker for those who subscribe later; the samples do not.
    MqttSubscriber late(broker.Port(), "plant/zot/#");
    ASSERT_TRUE(late.WaitUntil([](const auto& m) { return m.size() >= 2; }, 10s));
    for (const MqttReceived& m : late.Messages()) {
        EXPECT_TRUE(m.Retained) << m.Topic;
        EXPECT_EQ(m.Payload, m.Topic.ends_with("FLOW") ? Fields(rows[2])[1] : Fields(rows[2])[2]);
    }
}

TEST(ZotctlMqtt, AUnitThatComesBackIsAskedItsSerialNumberAgain) {
    SKIP_WITHOUT_MOSQUITTO();
    MqttBroker broker;
    MqttSubscriber live(broker.Port(), "zot1c/#");
    ASSERT_TRUE(live.WaitSubscribed(1, 10s));
    SimLink link;
    auto sim = std::make_unique<SimProcess>(Texts{"--delay-ms", "0", "--set", "SERIALN=111111"});
    link.PointAt(*sim);
    CtlProcess ctl({"--port", link.Path(), "monitor", "--period", "1", "--mqtt", broker.Url(),
                    "FLOW"});
    ASSERT_TRUE(live.WaitUntil(SamplesOn("zot1c/111111/sample", 2), 20s));
    sim.reset(); // unplugged: the next samples are gaps of that unit
    ASSERT_TRUE(live.WaitUntil(
        [](const std::vector<MqttReceived>& m) {
            return !m.empty() && m.back().Topic == "zot1c/111111/sample" &&
                   m.back().Payload.find("null") != std::string::npos;
        },
        20s));
    sim = std::make_unique<SimProcess>(Texts{"--delay-ms", "0", "--set", "SERIALN=222222"});
    link.PointAt(*sim);
    ASSERT_TRUE(live.WaitUntil(SamplesOn("zot1c/222222/sample", 2), 20s));
    kill(ctl.Pid(), SIGINT);
    const Outcome o = ctl.Finish();
    EXPECT_EQ(o.status, 0) << o.err;
    const Texts lines = Lines(o.out);
    const Texts rows(lines.begin() + 1, lines.end());
    const std::vector<JsonSample> samples = Samples(live.Messages());
    ExpectRowsPublished(rows, samples, {"FLOW"});
    // The first unit's values, then its gaps; the second unit's values only.
    bool gaps = false;
    for (const JsonSample& s : samples) {
        const bool gap = s.Values.at("FLOW") == "null";
        if (s.Topic == "zot1c/111111/sample") {
            EXPECT_TRUE(gap || !gaps) << s.Time << " a value after the gaps";
            gaps = gaps || gap;
        } else {
            EXPECT_EQ(s.Topic, "zot1c/222222/sample");
            EXPECT_FALSE(gap) << s.Time;
        }
    }
    EXPECT_TRUE(gaps);
}

// The user and password come from the environment or a file, never the command line; a
// broker that refuses them is named on stderr, and polling goes on.
TEST(ZotctlMqtt, TheUserAndPasswordReachTheBroker) {
    SKIP_WITHOUT_MOSQUITTO();
    MqttBroker broker("zot", "s3cret pass");
    SimProcess sim({"--delay-ms", "0"});
    TempDir dir;
    std::ofstream(dir / "wrong") << "not it\n";
    const Texts monitor = {"--port", sim.PortName(), "monitor", "--period", "1", "--count", "3",
                           "--mqtt", broker.Url(), "FLOW"};
    setenv("ZOT_MQTT_USER", "zot", 1);
    setenv("ZOT_MQTT_PASSWORD", "s3cret pass", 1);
    const Outcome right = RunCtl(monitor);
    Texts withFile = monitor;
    withFile.insert(withFile.end(), {"--mqtt-password-file", dir / "wrong"});
    const Outcome wrong = RunCtl(withFile);
    unsetenv("ZOT_MQTT_USER");
    unsetenv("ZOT_MQTT_PASSWORD");
    const Outcome none = RunCtl(monitor);
    EXPECT_EQ(right.status, 0) << right.err;
    EXPECT_EQ(Lines(right.err), (Texts{"zotctl: MQTT broker 127.0.0.1:" +
                                       std::to_string(broker.Port()) + " connected"}));
    for (const Outcome& refused : {wrong, none}) {
        EXPECT_EQ(refused.status, 0) << refused.err;
        EXPECT_EQ(Lines(refused.out).size(), 4u) << refused.out;
        EXPECT_NE(refused.err.find("not reachable (the broker refused the connection: "),
                  std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find("messages not delivered"), std::string::npos) << refused.err;
    }
}

TEST(ZotctlMqtt, ABrokerAwayForTenSecondsLosesNothingAndPollingKeepsItsPace) {
    SKIP_WITHOUT_MOSQUITTO();
    MqttBroker broker;
    auto live = std::make_unique<MqttSubscriber>(broker.Port(), "zot1c/#");
    ASSERT_TRUE(live->WaitSubscribed(1, 10s));
    SimProcess sim({"--delay-ms", "0"});
    TempDir dir;
    CtlProcess ctl({"--port", sim.PortName(), "monitor", "--period", "1", "--out", dir / "m.csv",
                    "--mqtt", broker.Url(), "FLOW", "TEMPERATURE"});
    ASSERT_TRUE(live->WaitUntil(SamplesOn("zot1c/100001/sample", 2), 20s));
    broker.Stop();
    const auto stopped = std::chrono::steady_clock::now();
    const size_t rowsBefore = Lines(ctl.OutSoFar()).size();
    std::this_thread::sleep_for(10s);
    const size_t rowsAway = Lines(ctl.OutSoFar()).size() - rowsBefore;
    broker.Start();
    ASSERT_TRUE(live->WaitSubscribed(2, 20s)) << "the subscriber did not come back";
    // Everything sampled while the broker was away arrives once zotctl is connected again.
    const size_t rowsNow = Lines(ctl.OutSoFar()).size() - 1;
    ASSERT_TRUE(live->WaitUntil(
        [&](const std::vector<MqttReceived>& m) {
            std::set<std::string> times;
            for (const JsonSample& s : Samples(m))
                times.insert(s.Time);
            return times.size() >= rowsNow;
        },
        40s));
    kill(ctl.Pid(), SIGINT);
    const Outcome o = ctl.Finish();
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("not reachable"), std::string::npos) << o.err;
    EXPECT_EQ(ReadText(dir / "m.csv"), o.out);
    // The polling kept its pace: about ten samples while the broker was away.
    const double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
    EXPECT_GE(rowsAway, 8u) << away;
    const Texts lines = Lines(o.out);
    const Texts rows(lines.begin() + 1, lines.end());
    // QoS 1 may deliver a message twice (one whose acknowledgement was lost with the broker):
    // a repeat is left out, the rest must be every row in order.
    std::vector<JsonSample> once;
    std::set<std::string> seen;
    for (const JsonSample& s : Samples(live->Messages()))
        if (seen.insert(s.Time).second) once.push_back(s);
    const size_t repeats = Samples(live->Messages()).size() - once.size();
    EXPECT_LE(repeats, 20u);
    ExpectRowsPublished(rows, once, {"FLOW", "TEMPERATURE"});
}

} // namespace
