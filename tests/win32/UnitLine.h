#pragma once
// The PC's end of a line to a simulated unit, raw through the Win32 port layer.

#include "protocol/OpenProtocolDriver.h"
#include "serial/SerialPort.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The port opened at 9600 baud with the time-outs given; nullptr when it cannot be.
inline std::unique_ptr<TSerialPort> RawPort(const std::string& name,
                                            const TCommTimeouts& timeouts) {
    auto port = TSerialPort::Open(name);
    TPortConfig config;
    if (!port || !port->GetState(config)) return nullptr;
    config.BaudRate = 9600;
    if (!port->SetState(config) || !port->SetTimeouts(timeouts)) return nullptr;
    return port;
}

// Sends a read request for NETADDRESS to unit 1.
inline void Ask(TSerialPort& port) {
    ProtocolPacket request;
    ASSERT_TRUE(MakeTextPacket(PCAddress, DefaultUnitAddress, "NETADDRESS=??;", request));
    std::vector<uint8_t> frame = BuildFrame(request);
    uint32_t written = 0;
    ASSERT_TRUE(port.Write(frame.data(), static_cast<uint32_t>(frame.size()), written));
    ASSERT_EQ(written, frame.size());
}

// The reply's text after a request, or "" when no valid frame came.
inline std::string ReplyText(TSerialPort& port) {
    uint8_t buffer[266];
    uint32_t received = 0;
    ProtocolPacket reply;
    if (!port.Read(buffer, sizeof buffer, received) ||
        !ParseFrame(std::span<const uint8_t>(buffer, received), reply))
        return "";
    return PacketText(reply);
}
