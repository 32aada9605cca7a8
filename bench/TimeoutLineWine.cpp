// Under Wine the other end is the Linux zotsim on its pseudo-terminal, mapped as a COM port:
// the burst is its reply to a request, left to arrive whole before the read.
#include "TimeoutLine.h"

#include "SimProcess.h"
#include "protocol/OpenProtocolDriver.h"
#include "platform/Pause.h"

#include <cstdio>
#include <stdexcept>

namespace {

constexpr auto kSettle = std::chrono::milliseconds(50);

class TSimLine : public TTimeoutLine {
public:
    TSimLine() : sim_({"--delay-ms", "0", "--quiet"}) {
        MakeTextPacket(PCAddress, DefaultUnitAddress, "NETADDRESS=??;", request_);
    }
    std::string PortName() const override { return sim_.PortName(); }
    int Burst(TRS232Channel& channel) override {
        std::vector<uint8_t> frame = BuildFrame(request_);
        int32_t count = static_cast<int32_t>(frame.size());
        if (!channel.Write(frame.data(), count) || count != static_cast<int32_t>(frame.size()))
            return -1;
        Pause(kSettle);
        return ReplyBytes();
    }

private:
    // The reply's length, as the frame of "NETADDRESS=1;" has it.
    static int ReplyBytes() {
        ProtocolPacket reply;
        MakeTextPacket(DefaultUnitAddress, PCAddress, "NETADDRESS=1;", reply);
        return static_cast<int>(BuildFrame(reply).size());
    }

    SimProcess sim_;
    ProtocolPacket request_;
};

} // namespace

std::unique_ptr<TTimeoutLine> TTimeoutLine::Make() {
    try {
        return std::make_unique<TSimLine>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return nullptr;
    }
}
