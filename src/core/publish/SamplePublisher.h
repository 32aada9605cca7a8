#pragma once
// The monitor's samples published to an MQTT broker, under the serial number of the unit that
// answered them: a retained message a variable on PREFIX/SERIAL/NAME holding the unit's value
// text ("null" for a gap), then the whole sample as JSON on PREFIX/SERIAL/sample.

#include "monitor/MonitorSampler.h"
#include "publish/MqttLink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr const char* DefaultMqttPrefix = "zot1c";

// Why the text cannot be the topics' first levels (empty, "+" or "#", a leading "$", a
// control character); empty when it can.
std::string MqttPrefixProblem(const std::string& prefix);
// The unit's text (code page 1251) as one topic level: UTF-8, with "/", "+", "#" and control
// characters as "_"; an empty text is "_".
std::string MqttTopicLevel(const std::string& unitText);
// {"time":"<ISO 8601 local time with milliseconds>","NAME":value,...}: each variable in the
// order of names, its value the unit's text as a JSON number when it is one, else a string;
// null for a gap.
std::string SampleJson(const TMonitorSample& sample, const std::vector<std::string>& names);

class TSamplePublisher {
public:
    // Publishes on link under prefix (a trailing "/" left out); the driver and unit read the
    // unit's serial number.
    TSamplePublisher(TMqttLink& link, std::string prefix, std::vector<std::string> names,
                     TOpenProtocolDriver& driver, uint8_t unit);

    // Reads SERIALN at the run's start.
    void Begin();
    // Publishes the sample. A sample the unit answered after a failed one (the unit came back,
    // perhaps another one) reads SERIALN again first; a failed sample goes under the serial
    // number of the unit that stopped answering. False, nothing published, while no serial
    // number was ever read.
    bool Publish(const TMonitorSample& sample);
    const std::optional<std::string>& Serial() const { return serial_; }
    // Samples not published for want of a serial number.
    int64_t Unpublished() const { return unpublished_; }

private:
    void ReadSerial();

    TMqttLink& link_;
    std::string prefix_;
    std::vector<std::string> names_;
    TOpenProtocolDriver& driver_;
    uint8_t unit_;
    std::optional<std::string> serial_;
    bool readAgain_ = true; // no serial number yet, or the unit stopped answering since
    int64_t unpublished_ = 0;
};
