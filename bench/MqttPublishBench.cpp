// Publishing to an MQTT broker at scale: 10 simulated units, each polled every second by its
// own zotctl monitor --mqtt, all on one mosquitto broker of the bench's own, for a minute. A
// subscriber counts what arrives; the figures are the messages a second it receives, each
// sample's lateness (from the sample's time to its JSON message's arrival) and the CPU time
// of each monitor process.
// Run: build/bench/bench_mqtt_publish [seconds, default 60] [monitors, default 10]

#include "MqttBroker.h"
#include "SimProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::system_clock;

const std::vector<std::string> Names = {"FLOW", "RATE", "TEMPERATURE", "HUMIDITY", "STATUS",
                                        "RESOURCE"};

pid_t StartMonitor(const std::string& port, const std::string& url) {
    std::vector<std::string> args = {ZOTCTL_PATH, "--port", port, "monitor", "--period", "1",
                                     "--mqtt", url};
    args.insert(args.end(), Names.begin(), Names.end());
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The sample's time from its JSON: "time":"2026-12-13T10:00:00.250+03:00".
bool SampleTime(const std::string& json, Clock::time_point& time) {
    static const std::regex shape(
        R"re("time":"(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\.(\d{3})([+-])(\d\d):(\d\d)")re");
    std::smatch m;
    if (!std::regex_search(json, m, shape)) return false;
    std::tm tm{};
    tm.tm_year = std::stoi(m[1]) - 1900;
    tm.tm_mon = std::stoi(m[2]) - 1;
    tm.tm_mday = std::stoi(m[3]);
    tm.tm_hour = std::stoi(m[4]);
    tm.tm_min = std::stoi(m[5]);
    tm.tm_sec = std::stoi(m[6]);
    const long offset = (std::stol(m[9]) * 60 + std::stol(m[10])) * 60 * (m[8] == "-" ? -1 : 1);
    time = Clock::from_time_t(timegm(&tm) - offset) + std::chrono::milliseconds(std::stoi(m[7]));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int monitors = argc > 2 ? std::atoi(argv[2]) : 10;
    if (MqttBroker::Program().empty()) {
        std::printf("mosquitto is not installed (apt-get install mosquitto)\n");
        return 1;
    }
    setenv("ZOTSIM", ZOTSIM_PATH, 0);
    MqttBroker broker;
    MqttSubscriber subscriber(broker.Port(), "zot1c/#");
    subscriber.WaitSubscribed(1, std::chrono::seconds(10));
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (int i = 0; i < monitors; ++i)
        sims.push_back(std::make_unique<SimProcess>(
            std::vector<std::string>{"--quiet", "--seed", std::to_string(i + 1)}));
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    for (const auto& sim : sims)
        pids.push_back(StartMonitor(sim->PortName(), broker.Url()));
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    for (const pid_t pid : pids)
        kill(pid, SIGINT);
    std::vector<double> cpu;
    for (const pid_t pid : pids) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        cpu.push_back(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    }
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the last messages land

    const std::vector<MqttReceived> messages = subscriber.Messages();
    std::vector<double> lateness; // ms
    size_t nulls = 0;
    for (const MqttReceived& m : messages) {
        if (!m.Topic.ends_with("/sample")) continue;
        Clock::time_point time;
        if (SampleTime(m.Payload, time))
            lateness.push_back(std::chrono::duration<double, std::milli>(m.At - time).count());
        nulls += m.Payload.find("null") != std::string::npos ? 1 : 0;
    }
    std::sort(lateness.begin(), lateness.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%d monitors x %zu variables at 1 s, %.1f s, one broker\n", monitors, Names.size(),
                ran);
    std::printf("messages received: %zu (%.1f a second; %zu samples, %zu with gaps)\n",
                messages.size(), messages.size() / ran, lateness.size(), nulls);
    if (!lateness.empty())
        std::printf("lateness, sample time to arrival: median %.1f ms, max %.1f ms\n",
                    lateness[lateness.size() / 2], lateness.back());
    double total = 0;
    for (const double c : cpu)
        total += c;
    std::printf("CPU per monitor process: median %.3f s (%.2f %% of a core), max %.3f s\n",
                cpu[cpu.size() / 2], 100 * cpu[cpu.size() / 2] / ran, cpu.back());
    std::printf("CPU of all monitors: %.2f s (%.2f %% of a core)\n", total, 100 * total / ran);
    return 0;
}
