// What the publishing makes of the operator's and the unit's texts: the broker's address, the
// topic prefix and levels, and a sample as JSON.

#include "publish/MqttUrl.h"
#include "publish/SamplePublisher.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(MqttUrl, ReadsHostAndPortAndRefusesTheRest) {
    struct Case {
        std::string text;
        bool ok;
        std::string host; // or a part of the refusal
        int port;
    };
    const Case cases[] = {
        {"mqtt://broker.plant", true, "broker.plant", 1883},
        {"mqtt://10.1.2.3:1884", true, "10.1.2.3", 1884},
        {"mqtt://localhost:65535/", true, "localhost", 65535},
        {"mqtt://[::1]:2000", true, "::1", 2000},
        {"mqtt://[fe80::1]", true, "fe80::1", 1883},
        {"mqtts://broker:8883", false, "TLS is not supported", 0},
        {"tcp://broker", false, "is not mqtt://host[:port]", 0},
        {"broker:1883", false, "is not mqtt://host[:port]", 0},
        {"mqtt://user:secret@broker", false, "not in the address", 0},
        {"mqtt://", false, "names no host", 0},
        {"mqtt://:1883", false, "names no host", 0},
        {"mqtt://broker:", false, "the port is 1 to 65535", 0},
        {"mqtt://broker:0", false, "the port is 1 to 65535", 0},
        {"mqtt://broker:65536", false, "the port is 1 to 65535", 0},
        {"mqtt://broker:18x3", false, "the port is 1 to 65535", 0},
        {"mqtt://broker/topic", false, "has a path", 0},
        {"mqtt://[::1", false, "IPv6", 0},
    };
    for (const Case& c : cases) {
        TMqttUrl url;
        std::string why;
        ASSERT_EQ(ParseMqttUrl(c.text, url, why), c.ok) << c.text << ": " << why;
        if (c.ok) {
            EXPECT_EQ(url.Host, c.host) << c.text;
            EXPECT_EQ(url.Port, c.port) << c.text;
        } else {
            EXPECT_NE(why.find(c.host), std::string::npos) << c.text << ": " << why;
        }
    }
}

TEST(MqttTopics, PrefixAndSerialNumberLevels) {
    EXPECT_EQ(MqttPrefixProblem("zot1c"), "");
    EXPECT_EQ(MqttPrefixProblem("plant/hall 2/zot"), "");
    for (const std::string& bad : std::vector<std::string>{"", "zot/+", "#", "$SYS/zot", "a\nb"})
        EXPECT_NE(MqttPrefixProblem(bad), "") << bad;
    EXPECT_EQ(MqttTopicLevel("100042"), "100042");
    EXPECT_EQ(MqttTopicLevel("A/1+2#3"), "A_1_2_3");
    EXPECT_EQ(MqttTopicLevel(""), "_");
    EXPECT_EQ(MqttTopicLevel("\xc7\xce\xd2"), "ЗОТ"); // code page 1251 from the unit
}

TEST(SampleJson, EveryVariableInOrderWithNullForAGap) {
    TMonitorSample sample;
    sample.Time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1781000000250));
    sample.Values = {"119.73", std::nullopt, "0", "-0.5", "1.5E+03", "0x1F", "12.", "\"\xc0\"\\"};
    const std::vector<std::string> names = {"FLOW", "RATE", "STATUS", "TEMPERATURE",
                                            "HUMIDITY", "RESOURCE", "S001_VALUE", "S002_VALUE"};
    const std::string json = SampleJson(sample, names);
    const std::regex shape(R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.250[+-]\d\d:\d\d",(.*)\})");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(json, match, shape)) << json;
    // Numbers stay the unit's own digits; a text that is no JSON number is a string.
    EXPECT_EQ(match[1].str(), R"("FLOW":119.73,"RATE":null,"STATUS":0,"TEMPERATURE":-0.5,)"
                              R"("HUMIDITY":1.5E+03,"RESOURCE":"0x1F","S001_VALUE":"12.",)"
                              R"("S002_VALUE":"\"А\"\\")");
    // A failed sample: every variable null.
    TMonitorSample failed;
    failed.Values.resize(2);
    EXPECT_NE(SampleJson(failed, {"FLOW", "RATE"}).find(R"(","FLOW":null,"RATE":null})"),
              std::string::npos);
}

} // namespace
