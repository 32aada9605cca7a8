#include "SimLine.h"

#include <gtest/gtest.h>

ProtocolPacket Request(const std::string& text, uint8_t unit) {
    ProtocolPacket p;
    EXPECT_TRUE(MakeTextPacket(PCAddress, unit, text, p));
    return p;
}

std::optional<ProtocolPacket> Parsed(const Received& r) {
    ProtocolPacket reply;
    if (!ParseFrame(r.bytes, reply)) return std::nullopt;
    return reply;
}

std::map<std::string, std::string> Pairs(const ProtocolPacket& reply) {
    std::map<std::string, std::string> pairs;
    for (const auto& a : ParseAssignments(PacketText(reply)))
        pairs[a.Qualifier.empty() ? a.Name : a.Name + ":" + a.Qualifier] = a.Value;
    return pairs;
}

SimLine::SimLine(const std::vector<std::string>& args) : sim_(args) {
    Reopen();
}

void SimLine::Reopen() {
    line_.reset();
    line_.emplace(sim_.PortName());
}

Received SimLine::Exchange(const std::string& text, uint8_t unit, milliseconds wait) {
    EXPECT_TRUE(line_->Send(Request(text, unit)));
    return line_->Receive(wait);
}

std::map<std::string, std::string> SimLine::Ask(const std::string& text) {
    const auto reply = Parsed(Exchange(text));
    if (!reply) {
        ADD_FAILURE() << "no valid reply to " << text << "\n" << sim_.Log();
        return {};
    }
    EXPECT_EQ(reply->Destination, PCAddress);
    EXPECT_EQ(reply->Source, DefaultUnitAddress);
    return Pairs(*reply);
}
