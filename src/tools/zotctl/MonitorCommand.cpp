// zotctl monitor [--period S] [--count N] [--out FILE] [--encoding utf-8|cp1251]
//               [--mqtt URL [--mqtt-prefix P] [--mqtt-user U] [--mqtt-password-file F]] NAME...

#include "CtlMqtt.h"
#include "CtlOutput.h"

#include "monitor/MonitorCsvLog.h"
#include "monitor/MonitorRun.h"
#include "publish/SamplePublisher.h"
#include "text/Cp1251.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>

namespace {

// MaxSensors sets how many S001..S0NN names are accepted; MaxPeriodSeconds is the upper bound for
// --period.
constexpr int32_t MaxSensors = 32;
constexpr int32_t MaxPeriodSeconds = 3600;

// Set by the signal handler and by the sample callback; TFlagCancel reads it to end RunMonitor.
std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    interrupted = true;
}

// Ctrl-C (and SIGTERM) only set the flag while the monitor runs; the sample in flight is
// finished and written, then the run ends.
class TInterruptGuard {
public:
    TInterruptGuard() {
        // The flag is cleared on each construction, so a flag left set by an earlier run does not
        // end this one at once.
        interrupted = false;
        oldInt_ = std::signal(SIGINT, OnInterrupt);
        oldTerm_ = std::signal(SIGTERM, OnInterrupt);
    }
    ~TInterruptGuard() {
        // The earlier handlers are restored when the guard leaves scope, so Ctrl-C after the run
        // acts as it did before.
        std::signal(SIGINT, oldInt_);
        std::signal(SIGTERM, oldTerm_);
    }

private:
    void (*oldInt_)(int) = SIG_DFL;
    void (*oldTerm_)(int) = SIG_DFL;
};

std::vector<std::string> MonitorNames(const std::vector<std::string>& words) {
    if (words.empty()) throw ECtlUsage("monitor: name the variables to watch (see zotctl --help)");
    const std::vector<std::string> known = MonitorVariableNames(MaxSensors);
    std::vector<std::string> names;
    for (const std::string& word : words) {
        std::string name = word;
        // Names are matched in upper case, so "flow" is taken and kept as FLOW. Passing the byte
        // as unsigned char keeps toupper in range.
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::toupper(c); });
        if (std::ranges::find(known, name) == known.end())
            throw ECtlUsage("monitor: '" + word +
                            "' is not one of FLOW, RATE, TEMPERATURE, HUMIDITY, STATUS, RESOURCE, "
                            "S001_VALUE ... S032_VALUE");
        names.push_back(name);
    }
    return names;
}

TLogCodePage Encoding(const TCtlArgs& args) {
    const std::string encoding = args.Get("encoding", "utf-8");
    if (encoding == "utf-8") return TLogCodePage::Utf8;
    if (encoding == "cp1251") return TLogCodePage::Cp1251;
    throw ECtlUsage("--encoding: '" + encoding + "' is not one of utf-8, cp1251");
}

int RunMonitorCommand(TCtlContext& context, const std::vector<std::string>& words) {
    const std::vector<std::string> names = MonitorNames(words);
    const int32_t period = context.Args.GetInt("period", 5);
    if (period < 1 || period > MaxPeriodSeconds)
        throw ECtlUsage("--period: the period is 1 to 3600 seconds");
    const int32_t count = context.Args.GetInt("count", 0);
    // Zero is passed to RunMonitor unchanged and means no limit.
    if (count < 0) throw ECtlUsage("--count: the number of samples is 0 (no limit) or more");
    const TLogCodePage encoding = Encoding(context.Args);
    // The MQTT options are checked here, before the log file is opened or the unit is asked, so a
    // bad option fails before anything is done.
    const TCtlMqtt mqtt = CtlMqttFromArgs(context.Args);

    TMonitorCsvLog log;
    const std::string out = context.Args.Get("out");
    // Open is tried only with --out. Without it the log stays closed and the callback skips it
    // through IsOpen.
    if (!out.empty() && !log.Open(out, names, encoding))
        throw ECtlFailure("cannot write " + out + ": " + log.Why());
    // Open reports a torn last row that it removed. The row is shown in UTF-8, and "..." follows
    // when TornRow holds fewer bytes than were removed: 40 torn bytes with a 32-byte TornRow print
    // those 32 bytes, then "...".
    if (log.TornBytes() > 0) {
        const std::string torn =
            encoding == TLogCodePage::Cp1251 ? Cp1251ToUtf8(log.TornRow()) : log.TornRow();
        std::cerr << "zotctl: " << out << " ended in a row cut short, removed (" << log.TornBytes()
                  << " bytes: " << torn
                  << (log.TornBytes() > static_cast<long long>(log.TornRow().size()) ? "..." : "")
                  << ")" << std::endl;
    }
    TZOT& zot = context.Unit();
    TMonitorSampler sampler(context.Driver(), zot.DeviceNumber(), names);
    // The publisher exists only with --mqtt, and Begin is called before the first sample is
    // published.
    std::optional<TSamplePublisher> publisher;
    TMqttReport report(mqtt, std::cerr);
    if (mqtt.Link) {
        publisher.emplace(*mqtt.Link, mqtt.Prefix, names, context.Driver(), zot.DeviceNumber());
        publisher->Begin();
    }

    context.Out << MonitorCsvHeader(names) << std::endl;
    // The guard lives until the function returns, so from here on SIGINT and SIGTERM only set the
    // flag.
    const TInterruptGuard guard;
    const std::atomic<bool>& stopFlag = interrupted;
    TFlagCancel stop(stopFlag);
    int64_t complete = 0;
    std::string logFailure;
    const int64_t taken = RunMonitor(
        sampler, std::chrono::seconds(period), count, stop, [&](const TMonitorSample& sample) {
            complete += sample.Complete ? 1 : 0;
            // Standard output always gets UTF-8 rows; --encoding applies only to the --out file.
            context.Out << MonitorCsvRow(sample, TLogCodePage::Utf8) << std::endl;
            if (log.IsOpen() && !log.Append(sample)) {
                logFailure = log.Why();
                interrupted = true; // a log that cannot be kept ends the run
            }
            if (publisher) {
                publisher->Publish(sample);
                // Changes runs after each publish, so a connect or drop is told on stderr next to
                // the sample that saw it.
                report.Changes();
            }
        });
    // Finish runs however the run ended, so queued messages get their short wait and the dropped
    // and undelivered counts are told.
    report.Finish();
    if (publisher && publisher->Unpublished() > 0)
        std::cerr << "zotctl: MQTT: " << publisher->Unpublished()
                  << " samples not published: the unit never gave its serial number" << std::endl;
    // The log failure is thrown only after the MQTT summary above, so both are told.
    if (!logFailure.empty()) throw ECtlFailure("cannot write " + out + ": " + logFailure);
    // The run fails only when samples were taken and none was complete. When taken is 0 the check
    // passes.
    context.Require(taken == 0 || complete > 0,
                    "in any of the " + std::to_string(taken) + " samples");
    return 0;
}

const TCtlCommandRegistration registration({
    .Name = "monitor",
    .Usage = "monitor [--period S] [--count N] [--out FILE] [--encoding utf-8|cp1251]\n"
             "                 [--mqtt URL [--mqtt-prefix P] [--mqtt-user U]\n"
             "                 [--mqtt-password-file F]] NAME...",
    .Help = "Reads the named variables (FLOW, RATE, TEMPERATURE, HUMIDITY, STATUS, RESOURCE,\n"
            "S001_VALUE ... S032_VALUE) every S seconds (1..3600, default 5) and prints one CSV\n"
            "row a sample: a header line first, then the sample's time (ISO 8601, local time with\n"
            "its offset) and one column per NAME in the order given. A sample the unit did not\n"
            "answer whole is a row with empty fields, and polling goes on. --count N stops after\n"
            "N samples (default: until Ctrl-C, which ends the run after the sample in flight).\n"
            "--out FILE also appends the rows to FILE (the header when it is empty), flushed to\n"
            "the disk per sample, in the --encoding given (default utf-8). A FILE whose header\n"
            "names other columns is refused; a last row cut short (a crash, a full disk) is\n"
            "removed, with a line on stderr. Exit status 1 when not one sample was answered\n"
            "whole.\n"
            "--mqtt mqtt://HOST[:PORT] also publishes each sample to that MQTT broker (port\n"
            "1883 by default): a retained message per variable on P/SERIAL/NAME with the\n"
            "unit's value text (null for a gap), and the sample as JSON on P/SERIAL/sample\n"
            "(QoS 1), P being --mqtt-prefix (default zot1c) and SERIAL the unit's SERIALN.\n"
            "The user name is --mqtt-user or $ZOT_MQTT_USER, the password $ZOT_MQTT_PASSWORD\n"
            "or the first line of --mqtt-password-file. While the broker is not reachable\n"
            "polling and the log go on and up to 10000 messages are queued (the oldest\n"
            "dropped first, counted on stderr), sent in order once it is back.",
    .Options = {"period", "count", "out", "encoding", "mqtt", "mqtt-prefix", "mqtt-user",
                "mqtt-password-file"},
    .Order = 35,
    .Run = RunMonitorCommand,
});

} // namespace
