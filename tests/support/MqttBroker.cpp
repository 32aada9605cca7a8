/*
 * Test fixtures for MQTT. MqttBroker runs a private mosquitto process on a free loopback port,
 * using a config file in its dir_ folder. MqttSubscriber is a libmosquitto client that records
 * every message matching one filter. The broker is started by its constructor, can be stopped and
 * started again, and Start only returns once the port accepts connections. The subscriber's
 * network loop runs on a thread it owns. Its callbacks append to state guarded by mutex_ and wake
 * changed_, which WaitSubscribed, WaitUntil and Messages use from the test's thread.
 */
#include "MqttBroker.h"

#include <mosquitto.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr auto kListenTimeout = std::chrono::seconds(20);

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now: the one the system hands out for port 0.
int FreePort() {
    // Binding port 0 lets the system choose an unused port, which getsockname then reports. The
    // socket is closed so mosquitto can bind that port.
    const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (sock < 0 || bind(sock, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("MqttBroker: no free port");
    close(sock);
    return ntohs(address.sin_port);
}

bool Listening(int port) {
    const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    // A connect succeeds only once something accepts on the port. A refused or failed connect
    // gives false.
    const bool ok =
        connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(sock);
    return ok;
}

} // namespace

std::string MqttBroker::Program() {
    // Takes the first executable of three install places. An empty result makes execl fail, so the
    // child exits with 127 and Start throws.
    for (const char* path : {"/usr/sbin/mosquitto", "/usr/bin/mosquitto", "/usr/local/sbin/mosquitto"})
        if (access(path, X_OK) == 0) return path;
    return {};
}

MqttBroker::MqttBroker(const std::string& user, const std::string& password) {
    port_ = FreePort();
    std::ofstream config(dir_ / "mosquitto.conf");
    config << "listener " << port_ << " 127.0.0.1\n"
           << "persistence false\n";
    // An empty user lets anonymous clients in. Otherwise mosquitto_passwd creates (-c) a password
    // file in batch mode (-b) holding that one user, and anonymous access is refused.
    if (user.empty()) {
        config << "allow_anonymous true\n";
    } else {
        const std::string passwords = dir_ / "passwords";
        const std::string command = "mosquitto_passwd -b -c '" + passwords + "' '" + user + "' '" +
                                    password + "' >/dev/null 2>&1";
        // A non-zero status, including a shell that cannot find mosquitto_passwd, throws.
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("MqttBroker: mosquitto_passwd failed");
        chmod(passwords.c_str(), 0644);
        config << "allow_anonymous false\npassword_file " << passwords << "\n";
    }
    // Closing flushes the config to disk before the broker reads it at launch.
    config.close();
    Start();
}

MqttBroker::~MqttBroker() {
    Stop();
}

void MqttBroker::Start() {
    // A running broker is left alone. Stop resets pid_ to -1, so a stopped broker can be started
    // again.
    if (pid_ > 0) return;
    const std::string program = Program();
    const std::string config = dir_ / "mosquitto.conf";
    const std::string log = dir_ / "mosquitto.log";
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The broker ends with the test, even one that is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the test process died between fork and prctl, the death signal would never come. A
        // changed parent id reveals that, and the child quits.
        if (getppid() != parent) _exit(1);
        std::freopen(log.c_str(), "a", stderr);
        std::freopen(log.c_str(), "a", stdout);
        execl(program.c_str(), program.c_str(), "-c", config.c_str(), static_cast<char*>(nullptr));
        // execl only returns when it fails to start the program.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kListenTimeout;
    while (!Listening(port_)) {
        int status = 0;
        // The wait ends when the child has exited or the 20 s deadline passes. The error then
        // carries the broker's log.
        if (waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
            Stop();
            throw std::runtime_error("MqttBroker: mosquitto does not listen on port " +
                                     std::to_string(port_) + ": " + ReadText(log));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void MqttBroker::Stop() {
    if (pid_ <= 0) return;
    // SIGTERM followed by a blocking wait reaps the process, so no zombie remains. pid_ -1 marks
    // the broker as stopped.
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

MqttSubscriber::MqttSubscriber(int port, const std::string& filter, const std::string& user,
                               const std::string& password)
    : filter_(filter) {
    mosquitto_lib_init();
    // A null id with a clean session lets the library pick a client id. this becomes the userdata
    // that every callback receives.
    client_ = mosquitto_new(nullptr, true, this);
    mosquitto_connect_callback_set(client_, OnConnect);
    mosquitto_subscribe_callback_set(client_, OnSubscribe);
    mosquitto_message_callback_set(client_, OnMessage);
    mosquitto_reconnect_delay_set(client_, 1, 1, false);
    if (!user.empty()) mosquitto_username_pw_set(client_, user.c_str(), password.c_str());
    // The client's network loop runs on a thread of ours rather than one libmosquitto starts,
    // so the thread sanitizer sees the thread begin and end in code it instruments.
    mosquitto_threaded_set(client_, true);
    // Keepalive is 30 s. On failure the client is destroyed before throwing, because the
    // destructor does not run for an object whose constructor threw.
    if (mosquitto_connect(client_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) {
        mosquitto_destroy(client_);
        throw std::runtime_error("MqttSubscriber: cannot connect to port " + std::to_string(port));
    }
    // The loop thread starts only after a successful connect.
    loop_ = std::thread([this] { Loop(); });
}

MqttSubscriber::~MqttSubscriber() {
    // stop_ is set before disconnecting, so Loop does not reconnect when the disconnect makes
    // mosquitto_loop fail. The join comes before destroy because the loop thread still uses
    // client_.
    stop_ = true;
    mosquitto_disconnect(client_);
    loop_.join();
    mosquitto_destroy(client_);
}

// Serves the connection until stopped; a lost connection is made again a second later (the
// broker of a test may be stopped and started), which subscribes anew.
void MqttSubscriber::Loop() {
    while (!stop_) {
        // The 100 ms timeout bounds how long a healthy connection takes to notice a stop request.
        if (mosquitto_loop(client_, 100, 1) == MOSQ_ERR_SUCCESS) continue;
        // Ten 100 ms naps make the one-second pause, and stop_ is checked on each one so the
        // destructor is not held up.
        for (int i = 0; i < 10 && !stop_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!stop_) mosquitto_reconnect(client_);
    }
}

void MqttSubscriber::OnConnect(mosquitto* client, void* self, int code) {
    // Code 0 means the broker accepted the connection. Subscribing here, with QoS 1, makes every
    // reconnect subscribe again.
    if (code == 0)
        mosquitto_subscribe(client, nullptr, static_cast<MqttSubscriber*>(self)->filter_.c_str(), 1);
}

void MqttSubscriber::OnSubscribe(mosquitto*, void* self, int, int, const int*) {
    auto* subscriber = static_cast<MqttSubscriber*>(self);
    std::lock_guard lock(subscriber->mutex_);
    // Every subscribe acknowledgement is counted, including those after a reconnect. So after one
    // broker restart, a test waits for a count of 2.
    ++subscriber->subscribed_;
    subscriber->changed_.notify_all();
}

void MqttSubscriber::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* subscriber = static_cast<MqttSubscriber*>(self);
    std::lock_guard lock(subscriber->mutex_);
    // Payload and topic are copied into the record, together with the retain flag and the
    // wall-clock time of receipt.
    subscriber->messages_.push_back(
        {message->topic,
         std::string(static_cast<const char*>(message->payload),
                     static_cast<size_t>(message->payloadlen)),
         message->retain, std::chrono::system_clock::now()});
    subscriber->changed_.notify_all();
}

bool MqttSubscriber::WaitSubscribed(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate is checked under the lock before waiting and on every wake, so
    // acknowledgements that came earlier count. false means the timeout passed with too few.
    return changed_.wait_for(lock, timeout, [&] { return subscribed_ >= count; });
}

bool MqttSubscriber::WaitUntil(const std::function<bool(const std::vector<MqttReceived>&)>& done,
                               std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // done runs with mutex_ held, on each notification and once more at the timeout, and sees the
    // messages received so far.
    return changed_.wait_for(lock, timeout, [&] { return done(messages_); });
}

std::vector<MqttReceived> MqttSubscriber::Messages() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can inspect it while the loop thread keeps appending.
    return messages_;
}
