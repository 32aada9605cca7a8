// Frame parse on arbitrary received bytes: never reads outside them, and a frame it accepts
// is rebuilt to the very bytes it came from.
#include "protocol/OpenProtocolDriver.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> received(data, size);
    ProtocolPacket packet;
    if (ParseFrame(received, packet)) {
        const std::vector<uint8_t> frame = BuildFrame(packet);
        if (frame.size() > size || !std::equal(frame.begin(), frame.end(), data)) std::abort();
        TOPVarList none;
        std::vector<int32_t> asked;
        StoreReply(PacketText(packet), none, asked, false);
    }
    const auto shown = received.first(std::min<size_t>(size, FrameBufferSize));
    if (!shown.empty()) {
        const size_t lines = (shown.size() + 15) / 16;
        if (HexDumpLines(shown, "<- ").size() != lines) std::abort();
        if (CharDumpLines(shown, " ~ ").size() != lines) std::abort();
    }
    return 0;
}
