// The MQTT link against a real mosquitto broker: messages in order, retained ones kept by the
// broker, and the queue that holds the newest messages while the broker is away.

#include "MqttBroker.h"

#include "publish/MqttLink.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

std::vector<std::string> Payloads(const std::vector<MqttReceived>& messages) {
    std::vector<std::string> payloads;
    for (const MqttReceived& m : messages)
        payloads.push_back(m.Topic + "=" + m.Payload);
    return payloads;
}

auto AtLeast(size_t count) {
    return [count](const std::vector<MqttReceived>& m) { return m.size() >= count; };
}

TMqttOptions On(const MqttBroker& broker, size_t bound = DefaultMqttQueueBound) {
    TMqttOptions options;
    options.Host = "127.0.0.1";
    options.Port = broker.Port();
    options.QueueBound = bound;
    return options;
}

TEST(MqttLink, MessagesArriveInOrderAndTheRetainedOnesStay) {
    SKIP_WITHOUT_MOSQUITTO();
    MqttBroker broker;
    MqttSubscriber live(broker.Port(), "t/#");
    ASSERT_TRUE(live.WaitSubscribed(1, 10s));
    std::unique_ptr<TMqttLink> link = MakeMqttLink(On(broker));
    std::vector<std::string> sent;
    for (int i = 0; i < 60; ++i) {
        const bool value = i % 2 == 0;
        const std::string topic = value ? "t/1/FLOW" : "t/1/sample";
        link->Publish({topic, std::to_string(i), value});
        sent.push_back(topic + "=" + std::to_string(i));
    }
    ASSERT_TRUE(live.WaitUntil(AtLeast(sent.size()), 20s)) << live.Messages().size();
    EXPECT_EQ(Payloads(live.Messages()), sent);
    EXPECT_EQ(link->Finish(5000), 0u);
    const TMqttState state = link->State();
    EXPECT_EQ(state.Delivered, sent.size());
    EXPECT_EQ(state.Dropped, 0u);
    EXPECT_EQ(state.Queued, 0u);
    // One who subscribes later finds the last value, retained; the samples are not kept.
    MqttSubscriber late(broker.Port(), "t/#");
    ASSERT_TRUE(late.WaitUntil(AtLeast(1), 10s));
    std::this_thread::sleep_for(300ms);
    const std::vector<MqttReceived> found = late.Messages();
    ASSERT_EQ(found.size(), 1u) << Payloads(found).back();
    EXPECT_EQ(found[0].Topic, "t/1/FLOW");
    EXPECT_EQ(found[0].Payload, "58");
    EXPECT_TRUE(found[0].Retained);
}

TEST(MqttLink, WhileTheBrokerIsAwayTheNewestMessagesWaitUpToTheBound) {
    SKIP_WITHOUT_MOSQUITTO();
    MqttBroker broker;
    broker.Stop();
    std::unique_ptr<TMqttLink> link = MakeMqttLink(On(broker, 5));
    for (int i = 0; i < 8; ++i)
        link->Publish({"t/1/sample", "m" + std::to_string(i), false});
    // Two tries have failed: the next one is a second or more away, time enough for the
    // subscriber to be there first once the broker is back.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (link->State().FailedTries < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    TMqttState state = link->State();
    ASSERT_GE(state.FailedTries, 2);
    EXPECT_FALSE(state.Connected);
    EXPECT_NE(state.Problem, "");
    EXPECT_EQ(state.Queued, 5u);
    EXPECT_EQ(state.Dropped, 3u);
    broker.Start();
    MqttSubscriber subscriber(broker.Port(), "t/#");
    ASSERT_TRUE(subscriber.WaitSubscribed(1, 10s));
    ASSERT_TRUE(subscriber.WaitUntil(AtLeast(5), 30s)) << subscriber.Messages().size();
    EXPECT_EQ(Payloads(subscriber.Messages()),
              (std::vector<std::string>{"t/1/sample=m3", "t/1/sample=m4", "t/1/sample=m5",
                                        "t/1/sample=m6", "t/1/sample=m7"}));
    EXPECT_EQ(link->Finish(5000), 0u);
    state = link->State();
    EXPECT_EQ(state.Delivered, 5u);
    EXPECT_EQ(state.Dropped, 3u);
}

} // namespace
