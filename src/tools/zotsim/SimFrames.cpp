/*
 * Buffers the received bytes and cuts frames from their front. Add appends, Next consumes: stray
 * bytes are dropped one at a time until the first seven match the header BuildFrame makes from
 * their own addresses and length. FrameLength of the length byte then tells whether the whole
 * frame is there. Drop discards whatever is buffered and returns the count.
 */
#include "SimFrames.h"

#include <algorithm>
#include <span>

namespace {
constexpr size_t kHeaderSize = 7; // addresses, length and header check value
}

void SimFrames::Add(const uint8_t* bytes, size_t count) {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

// Called only by Next, which first ensures at least kHeaderSize bytes are buffered.
bool SimFrames::HeaderAt0() const {
    // The header as it would be built for these addresses and this length.
    ProtocolPacket head;
    head.Destination = bytes_[0];
    head.Source = bytes_[1];
    head.Length = bytes_[2];
    const std::vector<uint8_t> built = BuildFrame(head);
    return std::equal(built.begin(), built.begin() + kHeaderSize, bytes_.begin());
}

SimFrames::Result SimFrames::Next(ProtocolPacket& packet, size_t& skipped) {
    skipped = 0;
    while (bytes_.size() >= kHeaderSize) {
        if (!HeaderAt0()) {
            bytes_.erase(bytes_.begin());
            ++skipped;
            continue;
        }
        const auto size = static_cast<size_t>(FrameLength(bytes_[2]));
        // An incomplete frame stays buffered until more bytes are added.
        if (bytes_.size() < size) return Result::None;
        const bool good = ParseFrame(std::span(bytes_.data(), size), packet);
        // The frame is removed whether its payload parsed or not, so a bad payload is not seen
        // again.
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(size));
        return good ? Result::Frame : Result::BadPayload;
    }
    return Result::None;
}

size_t SimFrames::Drop() {
    const size_t count = bytes_.size();
    bytes_.clear();
    return count;
}
