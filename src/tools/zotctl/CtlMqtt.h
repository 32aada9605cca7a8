#pragma once
// zotctl monitor's publishing to an MQTT broker: the link made from --mqtt URL,
// --mqtt-prefix, --mqtt-user (or ZOT_MQTT_USER) and the password of ZOT_MQTT_PASSWORD or
// --mqtt-password-file, and the lines on standard error that say how the broker is doing.

#include "CtlArgs.h"

#include "publish/MqttLink.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

struct TCtlMqtt {
    std::unique_ptr<TMqttLink> Link; // null without --mqtt
    std::string Where;               // host:port, for the lines on standard error
    std::string Prefix;
};

// The link asked for by the options (null without --mqtt); ECtlUsage for bad options or a
// build without MQTT, before anything is sent.
TCtlMqtt CtlMqttFromArgs(const TCtlArgs& args);

// Says on err when the broker's connection came or went since the state last told.
class TMqttReport {
public:
    TMqttReport(const TCtlMqtt& mqtt, std::ostream& err) : mqtt_(mqtt), err_(err) {}
    void Changes();
    // Waits a little for the queue to empty (when the broker is connected) and tells what was
    // dropped or not delivered.
    void Finish();

private:
    const TCtlMqtt& mqtt_;
    std::ostream& err_;
    bool connected_ = false;
    uint64_t dropped_ = 0; // as last told
    std::string problem_;
};
