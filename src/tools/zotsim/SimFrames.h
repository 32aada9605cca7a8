#pragma once
// Finds the frames in the bytes the simulator receives. A frame starts where three bytes are
// followed by their header check value; bytes before that are stray and skipped.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/OpenProtocolDriver.h"

class SimFrames {
public:
    enum class Result { None, Frame, BadPayload };

    void Add(const uint8_t* bytes, size_t count);

    // The next frame in the bytes received so far. None: no complete frame (yet); BadPayload:
    // a frame whose payload check value is wrong, dropped. `skipped` counts the stray bytes
    // dropped on the way.
    Result Next(ProtocolPacket& packet, size_t& skipped);

    // Bytes of an incomplete frame waiting for the rest.
    bool Pending() const { return !bytes_.empty(); }
    size_t Drop();

private:
    std::vector<uint8_t> bytes_;
    bool HeaderAt0() const;
};
