#pragma once
// A mosquitto broker of the test's own on a free localhost port (its own configuration file,
// anonymous clients, no persistence), stopped and started again at will; and a subscriber on
// it made with the same client library as the program, which connects again and subscribes
// again by itself after the broker comes back.

#include "TempDir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

struct mosquitto;

class MqttBroker {
public:
    // The broker program, or empty when mosquitto is not installed.
    static std::string Program();

    // Starts the broker; throws std::runtime_error with its log when it does not listen. With a
    // user, only that user with that password may connect.
    explicit MqttBroker(const std::string& user = "", const std::string& password = "");
    ~MqttBroker();
    MqttBroker(const MqttBroker&) = delete;
    MqttBroker& operator=(const MqttBroker&) = delete;

    int Port() const { return port_; }
    std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }
    void Stop();
    void Start();

private:
    TempDir dir_{0755}; // the broker, started by root, reads it as the user mosquitto
    int port_ = 0;
    pid_t pid_ = -1;
};

struct MqttReceived {
    std::string Topic;
    std::string Payload;
    bool Retained = false;
    std::chrono::system_clock::time_point At;
};

class MqttSubscriber {
public:
    // Connects to the broker on port (as user, when given) and subscribes to filter at QoS 1;
    // throws when it cannot.
    MqttSubscriber(int port, const std::string& filter, const std::string& user = "",
                   const std::string& password = "");
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    // Waits until the subscription has been acknowledged count times in all (1: the first).
    bool WaitSubscribed(int count, std::chrono::milliseconds timeout);
    // Waits until done holds for the messages received so far.
    bool WaitUntil(const std::function<bool(const std::vector<MqttReceived>&)>& done,
                   std::chrono::milliseconds timeout);
    std::vector<MqttReceived> Messages() const;

private:
    static void OnConnect(mosquitto*, void* self, int code);
    static void OnSubscribe(mosquitto*, void* self, int, int, const int*);
    static void OnMessage(mosquitto*, void* self, const struct mosquitto_message* message);
    void Loop();

    std::string filter_;
    mosquitto* client_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<MqttReceived> messages_;
    int subscribed_ = 0;
    std::atomic<bool> stop_{false};
    std::thread loop_;
};

// Skips the test when mosquitto is not installed (scripts/deps.sh installs it).
#define SKIP_WITHOUT_MOSQUITTO()                                                               \
    if (MqttBroker::Program().empty())                                                         \
    GTEST_SKIP() << "mosquitto is not installed (apt-get install mosquitto): the MQTT tests "  \
                    "need a real broker"
