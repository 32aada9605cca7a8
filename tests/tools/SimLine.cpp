#include "SimLine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

RawLine::RawLine(const std::string& port) {
    fd_ = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) throw std::runtime_error("cannot open " + port);
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
}

RawLine::~RawLine() {
    close(fd_);
}

void RawLine::SendBytes(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

Received RawLine::Receive(milliseconds quiet) {
    Received r;
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return r;
        uint8_t buf[300];
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            r.hungUp = true;
            return r;
        }
        if (n > 0) r.bytes.insert(r.bytes.end(), buf, buf + n);
        if (r.bytes.size() >= 7 && r.bytes.size() >= static_cast<size_t>(FrameLength(r.bytes[2])))
            return r;
    }
}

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
    line_->Send(Request(text, unit));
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
