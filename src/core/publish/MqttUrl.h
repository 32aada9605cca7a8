#pragma once
// The broker's address as the operator gives it: mqtt://host[:port].

#include <string>

struct TMqttUrl {
    std::string Host;
    int Port = 1883;
};

// Reads "mqtt://host", "mqtt://host:port" or "mqtt://[ipv6]:port" (a "/" at the end is
// allowed). False with why, in English, for anything else: another scheme, a user or password
// in the address (it would be seen in the process list), an empty host, a port not 1..65535.
bool ParseMqttUrl(const std::string& text, TMqttUrl& url, std::string& why);
