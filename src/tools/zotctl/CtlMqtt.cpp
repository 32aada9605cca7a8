/*
 * Turns the --mqtt options into an MQTT link for zotctl and reports the link's state on a stream.
 * CtlMqttFromArgs checks everything before building the link: the other mqtt options need --mqtt,
 * the URL and prefix must parse, and a password needs a user. The user and password fall back to
 * environment variables. TMqttReport compares each state with the last one it saw, so repeated
 * Changes calls print only transitions, and Finish prints the losses at the end. Without --mqtt
 * there is no link and both methods return at once.
 */
#include "CtlMqtt.h"

#include "publish/MqttUrl.h"
#include "publish/SamplePublisher.h"
#include "platform/RegularFile.h"

#include <cstdlib>
#include <ostream>

namespace {

// Upper bound in bytes on the password file that is read; only its first line is used.
constexpr int64_t MaxPasswordFileSize = 4096;
constexpr int FinishWaitMs = 5000;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string PasswordFromFile(const std::string& path) {
    std::string text, why;
    if (!ReadWholeRegularFile(path, MaxPasswordFileSize, text, why, "password file"))
        throw ECtlUsage("--mqtt-password-file: cannot read " + path + ": " + why);
    const std::vector<std::string> lines = SplitTextLines(text);
    // An empty file gives an empty password, which then counts as no password at all.
    return lines.empty() ? "" : lines.front();
}

} // namespace

TCtlMqtt CtlMqttFromArgs(const TCtlArgs& args) {
    TCtlMqtt mqtt;
    if (!args.Has("mqtt")) {
        for (const char* option : {"mqtt-prefix", "mqtt-user", "mqtt-password-file"})
            if (args.Has(option))
                throw ECtlUsage(std::string("--") + option + " applies only with --mqtt URL");
        return mqtt;
    }
    TMqttUrl url;
    std::string why;
    if (!ParseMqttUrl(args.Get("mqtt"), url, why)) throw ECtlUsage("--mqtt: " + why);
    mqtt.Prefix = args.Get("mqtt-prefix", DefaultMqttPrefix);
    if (const std::string problem = MqttPrefixProblem(mqtt.Prefix); !problem.empty())
        throw ECtlUsage("--mqtt-prefix: " + problem);
    TMqttOptions options;
    options.Host = url.Host;
    options.Port = url.Port;
    options.User = args.Get("mqtt-user", Environment("ZOT_MQTT_USER"));
    // --mqtt-password-file takes precedence over ZOT_MQTT_PASSWORD, as --mqtt-user does over
    // ZOT_MQTT_USER.
    options.Password = args.Has("mqtt-password-file") ? PasswordFromFile(args.Get("mqtt-password-file"))
                                                       : Environment("ZOT_MQTT_PASSWORD");
    if (!options.Password.empty() && options.User.empty())
        throw ECtlUsage("--mqtt: a password is given but no user (--mqtt-user or ZOT_MQTT_USER)");
    // A host containing a colon is taken as an IPv6 address and bracketed in the shown location;
    // for example, host ::1 on port 1883 gives [::1]:1883.
    const bool v6 = url.Host.find(':') != std::string::npos;
    mqtt.Where = (v6 ? "[" + url.Host + "]" : url.Host) + ":" + std::to_string(url.Port);
    try {
        mqtt.Link = MakeMqttLink(options);
    } catch (const EMqttUnavailable& e) {
        throw ECtlUsage(std::string("--mqtt: ") + e.what());
    }
    return mqtt;
}

void TMqttReport::Changes() {
    if (!mqtt_.Link) return;
    const TMqttState state = mqtt_.Link->State();
    // On connecting, the messages dropped while away are the difference from dropped_, which then
    // catches up. For example, 12 dropped before and 15 now prints 3.
    if (state.Connected && !connected_) {
        err_ << "zotctl: MQTT broker " << mqtt_.Where << " connected";
        if (state.Dropped > dropped_)
            err_ << "; " << state.Dropped - dropped_ << " messages were dropped while it was away";
        err_ << std::endl;
        dropped_ = state.Dropped;
    } else if (!state.Connected && (connected_ || state.Problem != problem_) &&
               !state.Problem.empty()) {
        // Unreachable is printed when the connection is lost or the problem text changes, and
        // never with an empty problem, so a steady outage is reported once.
        err_ << "zotctl: MQTT broker " << mqtt_.Where << " not reachable (" << state.Problem
             << "); " << state.Queued << " messages queued, polling goes on" << std::endl;
    }
    connected_ = state.Connected;
    problem_ = state.Problem;
}

void TMqttReport::Finish() {
    if (!mqtt_.Link) return;
    // A broker that is there gets a moment to take the rest; one that is not is not waited for.
    const size_t unsent = mqtt_.Link->Finish(mqtt_.Link->State().Connected ? FinishWaitMs : 0);
    const TMqttState state = mqtt_.Link->State();
    // These counts are totals over the whole run, unlike the differences Changes prints.
    if (state.Dropped > 0)
        err_ << "zotctl: MQTT: " << state.Dropped << " messages dropped, oldest first, while the "
             << "broker was not reachable (the queue keeps " << DefaultMqttQueueBound << ")"
             << std::endl;
    if (unsent > 0)
        err_ << "zotctl: MQTT: " << unsent << " messages not delivered: the broker "
             << mqtt_.Where << " was not reachable at the end" << std::endl;
}
