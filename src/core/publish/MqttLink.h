#pragma once
// A connection to an MQTT broker that never holds up its caller: messages are queued in memory
// and sent, in order, by a thread of the link's own whenever the broker is reachable. While it
// is not, the queue keeps the newest messages up to a bound (the oldest dropped first and
// counted), and the link connects again by itself, waiting longer after each failed try.
// Every message goes at QoS 1 and leaves the queue only when the broker acknowledged it: a
// connection lost with messages in flight sends them again on the next one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// The build has no MQTT client library (the Windows build): what() says so.
class EMqttUnavailable : public std::runtime_error {
public:
    EMqttUnavailable() : std::runtime_error("MQTT publishing is not available in this build") {}
};

constexpr size_t DefaultMqttQueueBound = 10000;

struct TMqttOptions {
    std::string Host;
    int Port = 1883;
    std::string User;     // empty: no user name sent
    std::string Password; // sent only with a user name
    size_t QueueBound = DefaultMqttQueueBound;
};

struct TMqttMessage {
    std::string Topic;
    std::string Payload;
    bool Retain = false;
};

// What the link can tell the operator.
struct TMqttState {
    bool Connected = false;  // the broker accepted the connection
    std::string Problem;     // why the last try to connect, or the connection, failed
    int FailedTries = 0;     // tries to connect that failed since the last connection
    size_t Queued = 0;       // messages not yet acknowledged by the broker
    uint64_t Delivered = 0;  // messages the broker acknowledged
    uint64_t Dropped = 0;    // messages dropped from a full queue
};

class TMqttLink {
public:
    virtual ~TMqttLink() = default;
    // Queues the message; never waits for the broker.
    virtual void Publish(TMqttMessage message) = 0;
    virtual TMqttState State() const = 0;
    // Waits up to timeoutMs for the queue to empty, then disconnects and stops the link's
    // thread. Gives the number of messages left unsent.
    virtual size_t Finish(int timeoutMs) = 0;
};

// Starts a link (connecting in the background). Throws EMqttUnavailable in a build without
// an MQTT client library.
std::unique_ptr<TMqttLink> MakeMqttLink(const TMqttOptions& options);
