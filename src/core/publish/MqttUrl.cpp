#include "publish/MqttUrl.h"

#include "text/Convert.h"

bool ParseMqttUrl(const std::string& text, TMqttUrl& url, std::string& why) {
    const std::string scheme = "mqtt://";
    if (text.rfind(scheme, 0) != 0) {
        why = "'" + text + "' is not mqtt://host[:port]";
        if (text.rfind("mqtts://", 0) == 0) why += " (TLS is not supported)";
        return false;
    }
    std::string rest = text.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.find('@') != std::string::npos) {
        why = "give the user and password with --mqtt-user and the environment, not in the "
              "address";
        return false;
    }
    if (rest.find('/') != std::string::npos) {
        why = "'" + text + "' has a path; the address is mqtt://host[:port]";
        return false;
    }
    TMqttUrl parsed;
    std::string port;
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        // A close bracket must end the text or be followed by ":", so "[::1]x" is refused, while
        // "[::1]" alone keeps the default port 1883.
        if (close == std::string::npos || (close + 1 < rest.size() && rest[close + 1] != ':')) {
            why = "'" + text + "': an IPv6 address is written [address]:port";
            return false;
        }
        parsed.Host = rest.substr(1, close - 1);
        // "[::1]:8883" gives the host "::1" and the port text "8883".
        if (close + 1 < rest.size()) port = rest.substr(close + 2);
    } else {
        const size_t colon = rest.find(':');
        parsed.Host = rest.substr(0, colon);
        if (colon != std::string::npos) port = rest.substr(colon + 1);
        // "host:" becomes "-", which fails the number check below, so an empty port is refused
        // rather than taking the default.
        if (colon != std::string::npos && port.empty()) port = "-";
    }
    if (parsed.Host.empty()) {
        why = "'" + text + "' names no host";
        return false;
    }
    if (!port.empty()) {
        int32_t number = 0;
        if (!TryStrToInt(port, number) || number < 1 || number > 65535) {
            why = "'" + text + "': the port is 1 to 65535";
            return false;
        }
        parsed.Port = number;
    }
    url = parsed;
    return true;
}
