// The MQTT link of a build without an MQTT client library: none can be made.

#include "publish/MqttLink.h"

std::unique_ptr<TMqttLink> MakeMqttLink(const TMqttOptions&) {
    throw EMqttUnavailable();
}
