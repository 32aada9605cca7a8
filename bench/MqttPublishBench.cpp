// Publishing to an MQTT broker at scale: 10 simulated units, each polled every second by its
// own zotctl monitor --mqtt, all on one mosquitto broker of the bench's own, for a minute. A
// subscriber counts what arrives; the figures are the messages a second it receives, each
// sample's lateness (from the sample's time to its JSON message's arrival) and the CPU time
// of each monitor process. The lateness is split too: the time a sample's CSV row reaches the
// bench through zotctl's standard output (the read done) to its JSON message's arrival is the
// publishing's own share.
// Run: build/bench/bench_mqtt_publish [seconds, default 60] [monitors, default 10]

#include "MqttBroker.h"
#include "SimProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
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

// When each CSV row of a monitor reached the bench, by the row's time field.
struct RowArrivals {
    std::mutex Mutex;
    std::map<std::string, Clock::time_point> At;
};

// Reads a monitor's standard output to its end, noting when each row came.
void ReadRows(int fd, RowArrivals& rows) {
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        const Clock::time_point now = Clock::now();
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string time = pending.substr(0, pending.find(','));
            std::lock_guard lock(rows.Mutex);
            rows.At.emplace(time, now);
        }
    }
    close(fd);
}

pid_t StartMonitor(const std::string& port, const std::string& url, int& out) {
    std::vector<std::string> args = {ZOTCTL_PATH, "--port", port, "monitor", "--period", "1",
                                     "--mqtt", url};
    args.insert(args.end(), Names.begin(), Names.end());
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(pipeFds[0]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    out = pipeFds[0];
    return pid;
}

// The sample's time from its JSON: "time":"2026-12-13T10:00:00.250+03:00", and the same time
// as its CSV row writes it (without the milliseconds).
bool SampleTime(const std::string& json, Clock::time_point& time, std::string& rowTime) {
    static const std::regex shape(
        R"re("time":"((\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d))\.(\d{3})(([+-])(\d\d):(\d\d))")re");
    std::smatch m;
    if (!std::regex_search(json, m, shape)) return false;
    rowTime = m[1].str() + m[9].str();
    std::tm tm{};
    tm.tm_year = std::stoi(m[2]) - 1900;
    tm.tm_mon = std::stoi(m[3]) - 1;
    tm.tm_mday = std::stoi(m[4]);
    tm.tm_hour = std::stoi(m[5]);
    tm.tm_min = std::stoi(m[6]);
    tm.tm_sec = std::stoi(m[7]);
    const long offset = (std::stol(m[11]) * 60 + std::stol(m[12])) * 60 * (m[10] == "-" ? -1 : 1);
    time = Clock::from_time_t(timegm(&tm) - offset) + std::chrono::milliseconds(std::stoi(m[8]));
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
    std::vector<std::unique_ptr<RowArrivals>> rows;
    std::vector<std::thread> readers;
    for (const auto& sim : sims) {
        int out = -1;
        pids.push_back(StartMonitor(sim->PortName(), broker.Url(), out));
        rows.push_back(std::make_unique<RowArrivals>());
        readers.emplace_back(ReadRows, out, std::ref(*rows.back()));
    }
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
    for (std::thread& reader : readers)
        reader.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the last messages land

    const std::vector<MqttReceived> messages = subscriber.Messages();
    std::vector<double> lateness, published; // ms
    size_t nulls = 0;
    for (const MqttReceived& m : messages) {
        if (!m.Topic.ends_with("/sample")) continue;
        Clock::time_point time;
        std::string rowTime;
        if (!SampleTime(m.Payload, time, rowTime)) continue;
        lateness.push_back(std::chrono::duration<double, std::milli>(m.At - time).count());
        // The monitor of seed i polls the unit whose SERIALN is 100000 + i.
        const size_t slash = m.Topic.find('/');
        const size_t monitor = std::stoul(m.Topic.substr(slash + 1)) - 100001;
        if (monitor < rows.size()) {
            std::lock_guard lock(rows[monitor]->Mutex);
            const auto row = rows[monitor]->At.find(rowTime);
            if (row != rows[monitor]->At.end())
                published.push_back(std::chrono::duration<double, std::milli>(m.At - row->second).count());
        }
        nulls += m.Payload.find("null") != std::string::npos ? 1 : 0;
    }
    std::sort(lateness.begin(), lateness.end());
    std::sort(published.begin(), published.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%d monitors x %zu variables at 1 s, %.1f s, one broker\n", monitors, Names.size(),
                ran);
    std::printf("messages received: %zu (%.1f a second; %zu samples, %zu with gaps)\n",
                messages.size(), messages.size() / ran, lateness.size(), nulls);
    if (!lateness.empty())
        std::printf("lateness, sample time to arrival: median %.1f ms, max %.1f ms\n",
                    lateness[lateness.size() / 2], lateness.back());
    if (!published.empty())
        std::printf("of which publishing, CSV row out to arrival: median %.1f ms, max %.1f ms "
                    "(%zu samples)\n",
                    published[published.size() / 2], published.back(), published.size());
    double total = 0;
    for (const double c : cpu)
        total += c;
    std::printf("CPU per monitor process: median %.3f s (%.2f %% of a core), max %.3f s\n",
                cpu[cpu.size() / 2], 100 * cpu[cpu.size() / 2] / ran, cpu.back());
    std::printf("CPU of all monitors: %.2f s (%.2f %% of a core)\n", total, 100 * total / ran);
    return 0;
}
