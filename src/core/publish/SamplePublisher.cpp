/*
 * Builds topic levels and a JSON body from a monitor sample's texts and publishes them through the
 * MQTT link. TSamplePublisher keeps the unit's serial number and a read-again flag between calls.
 * Begin reads the number early, but Publish also reads it on the first complete sample, because
 * the flag starts set. Each published sample sends one message per name and then one JSON message,
 * all under the prefix and the serial level.
 */
#include "publish/SamplePublisher.h"

#include "monitor/MonitorUnit.h"
#include "text/Cp1251.h"
#include "text/JsonText.h"
#include "protocol/IsoTime.h"

#include <regex>

namespace {

// A JSON number exactly as the unit wrote it.
bool IsJsonNumber(const std::string& text) {
    // Texts such as "+5", "007", ".5" or "5." do not match, so they are written as JSON strings.
    static const std::regex number(R"(-?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?)");
    return std::regex_match(text, number);
}

} // namespace

std::string MqttPrefixProblem(const std::string& prefix) {
    if (prefix.empty()) return "the topic prefix is empty";
    if (prefix.front() == '$') return "a topic prefix starting with '$' is the broker's own";
    for (const char c : prefix) {
        if (c == '+' || c == '#') return "the topic prefix '" + prefix + "' holds a wildcard";
        if (static_cast<unsigned char>(c) < 0x20)
            return "the topic prefix holds a control character";
    }
    return {};
}

std::string MqttTopicLevel(const std::string& unitText) {
    std::string level;
    for (const char c : unitText)
        level += c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20 ? '_' : c;
    // An empty text would leave an empty level between two slashes, so it becomes "_".
    return level.empty() ? "_" : Cp1251ToUtf8(level);
}

std::string SampleJson(const TMonitorSample& sample, const std::vector<std::string>& names) {
    std::string json = "{\"time\":\"" + IsoLocalTimeMs(sample.Time) + "\"";
    for (size_t i = 0; i < names.size(); ++i) {
        json += "," + JsonString(names[i]) + ":";
        const std::optional<std::string>& value =
            i < sample.Values.size() ? sample.Values[i] : std::nullopt;
        if (!value)
            json += "null";
        else if (IsJsonNumber(*value))
            json += *value;
        else
            json += JsonString(Cp1251ToUtf8(*value));
    }
    return json + "}";
}

TSamplePublisher::TSamplePublisher(TMqttLink& link, std::string prefix,
                                   std::vector<std::string> names, TOpenProtocolDriver& driver,
                                   uint8_t unit)
    : link_(link), prefix_(std::move(prefix)), names_(std::move(names)), driver_(driver),
      unit_(unit) {
    // "a//" becomes "a", but a prefix of just "/" stays as it is because the loop stops at one
    // character.
    while (prefix_.size() > 1 && prefix_.back() == '/')
        prefix_.pop_back();
}

void TSamplePublisher::ReadSerial() {
    const std::optional<std::string> serial = ReadSerialNumber(driver_, unit_);
    // readAgain_ stays set on a failed read, so the next complete sample tries again.
    if (!serial) return; // the number read before, if any, stays
    serial_ = serial;
    readAgain_ = false;
}

void TSamplePublisher::Begin() {
    ReadSerial();
}

bool TSamplePublisher::Publish(const TMonitorSample& sample) {
    // A failed sample is still published, under the serial number already held.
    if (!sample.Complete)
        readAgain_ = true;
    else if (readAgain_)
        ReadSerial();
    if (!serial_) {
        ++unpublished_;
        return false;
    }
    // With the prefix "zot1c" and the serial "123", base is "zot1c/123/".
    const std::string base = prefix_ + "/" + MqttTopicLevel(*serial_) + "/";
    for (size_t i = 0; i < names_.size(); ++i) {
        const std::optional<std::string>& value = sample.Values[i];
        // Each per-variable message is retained, so a new subscriber gets the latest value at
        // once.
        link_.Publish({base + names_[i], value ? Cp1251ToUtf8(*value) : "null", true});
    }
    // The JSON of the whole sample is not retained.
    link_.Publish({base + "sample", SampleJson(sample, names_), false});
    return true;
}
