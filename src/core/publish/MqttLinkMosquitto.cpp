// The MQTT link on libmosquitto. One client instance a connection, driven from the link's own
// thread (poll on its socket and on a wake-up pipe), so that every libmosquitto call is made
// there and a message queued by the caller goes out at once. The queue here is the only one:
// a message is handed to the client library only while the broker is connected, a few at a
// time, and leaves the queue when the broker acknowledges it; a lost connection takes its
// client instance with it, and the next connection sends every message still queued, in order.

#include "publish/MqttLink.h"

#include <mosquitto.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int KeepAliveSeconds = 30;
constexpr size_t InFlightMax = 20; // handed to the client library and not yet acknowledged
// The waits between tries to connect: doubled after each failed try, up to the longest.
constexpr milliseconds FirstRetry{1000};
constexpr milliseconds LongestRetry{15000};
constexpr milliseconds IdleWake{1000}; // keep-alive pings and retries are looked at this often
constexpr int QoS = 1;

std::once_flag libraryInit;

struct TQueued {
    uint64_t Seq = 0;
    TMqttMessage Message;
    bool Handed = false; // handed to the current client instance
};

class TMosquittoLink : public TMqttLink {
public:
    explicit TMosquittoLink(TMqttOptions options);
    ~TMosquittoLink() override;
    void Publish(TMqttMessage message) override;
    TMqttState State() const override;
    size_t Finish(int timeoutMs) override;

private:
    void Run();
    void Connect();
    void Drop(const std::string& why);
    void Pump();
    void Poll();
    void Wake() const;
    static void OnConnect(mosquitto*, void* self, int code);
    static void OnDisconnect(mosquitto*, void* self, int code);
    static void OnPublish(mosquitto*, void* self, int mid);

    const TMqttOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable drained_;
    std::deque<TQueued> queue_; // in order of Seq
    uint64_t nextSeq_ = 0;
    std::map<int, uint64_t> inFlight_; // message id of the client instance -> Seq
    TMqttState state_;
    bool stopping_ = false;
    int wakeRead_ = -1, wakeWrite_ = -1;
    // The link thread's own.
    mosquitto* client_ = nullptr;
    std::string lostWhy_; // what the callbacks said of a connection that ended
    Clock::time_point nextTry_ = Clock::now();
    milliseconds retry_ = FirstRetry;
    std::thread thread_;
};

TMosquittoLink::TMosquittoLink(TMqttOptions options) : options_(std::move(options)) {
    std::call_once(libraryInit, [] { mosquitto_lib_init(); });
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("cannot make the MQTT link's pipe: ") +
                                 std::strerror(errno));
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    thread_ = std::thread([this] { Run(); });
}

TMosquittoLink::~TMosquittoLink() {
    Finish(0);
    close(wakeRead_);
    close(wakeWrite_);
}

void TMosquittoLink::Publish(TMqttMessage message) {
    {
        std::lock_guard lock(mutex_);
        while (queue_.size() >= std::max<size_t>(options_.QueueBound, 1)) {
            queue_.pop_front(); // an acknowledgement still due for it finds nothing
            ++state_.Dropped;
        }
        queue_.push_back({nextSeq_++, std::move(message), false});
    }
    Wake();
}

TMqttState TMosquittoLink::State() const {
    std::lock_guard lock(mutex_);
    TMqttState state = state_;
    state.Queued = queue_.size();
    return state;
}

size_t TMosquittoLink::Finish(int timeoutMs) {
    std::unique_lock lock(mutex_);
    if (thread_.joinable()) {
        drained_.wait_for(lock, milliseconds(timeoutMs),
                          [this] { return queue_.empty() || !thread_.joinable(); });
        stopping_ = true;
        lock.unlock();
        Wake();
        thread_.join();
        lock.lock();
    }
    return queue_.size();
}

void TMosquittoLink::Wake() const {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1); // full: already awake
}

void TMosquittoLink::OnConnect(mosquitto*, void* self, int code) {
    auto* link = static_cast<TMosquittoLink*>(self);
    if (code != 0) {
        link->lostWhy_ = std::string("the broker refused the connection: ") +
                         mosquitto_connack_string(code);
        return;
    }
    std::lock_guard lock(link->mutex_);
    link->state_.Connected = true;
    link->state_.FailedTries = 0;
    link->state_.Problem.clear();
    link->retry_ = FirstRetry;
}

void TMosquittoLink::OnDisconnect(mosquitto*, void* self, int code) {
    auto* link = static_cast<TMosquittoLink*>(self);
    if (link->lostWhy_.empty())
        link->lostWhy_ = code == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(code);
}

void TMosquittoLink::OnPublish(mosquitto*, void* self, int mid) {
    auto* link = static_cast<TMosquittoLink*>(self);
    std::lock_guard lock(link->mutex_);
    const auto flying = link->inFlight_.find(mid);
    if (flying == link->inFlight_.end()) return;
    const uint64_t seq = flying->second;
    link->inFlight_.erase(flying);
    const auto at = std::ranges::lower_bound(link->queue_, seq, {}, &TQueued::Seq);
    if (at == link->queue_.end() || at->Seq != seq) return; // dropped from a full queue
    link->queue_.erase(at);
    ++link->state_.Delivered;
    if (link->queue_.empty()) link->drained_.notify_all();
}

void TMosquittoLink::Connect() {
    lostWhy_.clear();
    client_ = mosquitto_new(nullptr, true, this);
    if (!client_) {
        Drop("cannot make an MQTT client");
        return;
    }
    mosquitto_connect_callback_set(client_, OnConnect);
    mosquitto_disconnect_callback_set(client_, OnDisconnect);
    mosquitto_publish_callback_set(client_, OnPublish);
    mosquitto_int_option(client_, MOSQ_OPT_TCP_NODELAY, 1);
    if (!options_.User.empty())
        mosquitto_username_pw_set(client_, options_.User.c_str(),
                                  options_.Password.empty() ? nullptr : options_.Password.c_str());
    const int rc = mosquitto_connect_async(client_, options_.Host.c_str(), options_.Port,
                                           KeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING)
        Drop(rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc));
}

// Ends the client instance of a connection that failed or ended; its messages in flight are
// queued again, and the next try waits longer.
void TMosquittoLink::Drop(const std::string& why) {
    if (client_) mosquitto_destroy(client_);
    client_ = nullptr;
    std::lock_guard lock(mutex_);
    if (!state_.Connected) ++state_.FailedTries;
    state_.Connected = false;
    state_.Problem = why;
    inFlight_.clear();
    for (TQueued& queued : queue_)
        queued.Handed = false;
    nextTry_ = Clock::now() + retry_;
    retry_ = std::min(retry_ * 2, LongestRetry);
}

// Hands the oldest messages not yet handed to the client instance, up to the in-flight bound.
void TMosquittoLink::Pump() {
    for (;;) {
        uint64_t seq = 0;
        TMqttMessage message;
        {
            std::lock_guard lock(mutex_);
            if (!state_.Connected || inFlight_.size() >= InFlightMax) return;
            const auto next = std::ranges::find(queue_, false, &TQueued::Handed);
            if (next == queue_.end()) return;
            next->Handed = true;
            seq = next->Seq;
            message = next->Message;
        }
        int mid = 0;
        const int rc = mosquitto_publish(client_, &mid, message.Topic.c_str(),
                                         static_cast<int>(message.Payload.size()),
                                         message.Payload.data(), QoS, message.Retain);
        std::lock_guard lock(mutex_);
        if (rc != MOSQ_ERR_SUCCESS) {
            // A message the broker can never take (a topic or payload it refuses) would stop
            // the queue for good: it is dropped and counted.
            const auto at = std::ranges::lower_bound(queue_, seq, {}, &TQueued::Seq);
            if (rc != MOSQ_ERR_NO_CONN && at != queue_.end() && at->Seq == seq) {
                queue_.erase(at);
                ++state_.Dropped;
            } else if (at != queue_.end() && at->Seq == seq) {
                at->Handed = false;
            }
            return;
        }
        inFlight_[mid] = seq;
    }
}

// Waits for the client's socket, the wake-up pipe or the next timer, and lets the client
// library read, write and keep the connection alive.
void TMosquittoLink::Poll() {
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {-1, 0, 0}};
    const int sock = client_ ? mosquitto_socket(client_) : -1;
    if (sock >= 0)
        fds[1] = {sock, static_cast<short>(POLLIN | (mosquitto_want_write(client_) ? POLLOUT : 0)),
                  0};
    milliseconds wait = IdleWake;
    if (!client_)
        wait = std::clamp(std::chrono::duration_cast<milliseconds>(nextTry_ - Clock::now()),
                          milliseconds(0), IdleWake);
    poll(fds, 2, static_cast<int>(wait.count()));
    if (fds[0].revents & POLLIN) {
        char buffer[64];
        while (read(wakeRead_, buffer, sizeof buffer) > 0) {
        }
    }
    if (!client_ || sock < 0) return;
    if (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) mosquitto_loop_read(client_, 1);
    if (mosquitto_socket(client_) >= 0 && (fds[1].revents & POLLOUT))
        mosquitto_loop_write(client_, 1);
    if (mosquitto_socket(client_) >= 0) mosquitto_loop_misc(client_);
}

void TMosquittoLink::Run() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        if (!client_ && Clock::now() >= nextTry_) Connect();
        if (client_) Pump();
        Poll();
        if (client_ && mosquitto_socket(client_) < 0)
            Drop(lostWhy_.empty() ? "the connection ended" : lostWhy_);
    }
    if (client_) {
        mosquitto_disconnect(client_);
        mosquitto_loop_write(client_, 1);
        mosquitto_destroy(client_);
        client_ = nullptr;
    }
    std::lock_guard lock(mutex_);
    state_.Connected = false;
    drained_.notify_all();
}

} // namespace

std::unique_ptr<TMqttLink> MakeMqttLink(const TMqttOptions& options) {
    return std::make_unique<TMosquittoLink>(options);
}
