#pragma once
// The unit's framed request/response protocol: frames and their check values, one exchange over
// the serial channel, and the read and write transactions that carry a variable list.
//
// The frame and text routines before the driver class need no driver object; the simulated
// unit uses them to parse requests and build replies.

#include "protocol/OpenProtocolVarList.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class TRS232Channel;

// A frame fault inside the driver (no channel, failed write or read, bad check value, wrong
// addresses); caught at the level of one exchange.
class EOpenProtocolFailure : public std::runtime_error {
public:
    EOpenProtocolFailure() : std::runtime_error("") {}
};

// A reply pair without "="; caught by the reply parse, which skips the pair.
class EPacketDBFormatError : public std::runtime_error {
public:
    EPacketDBFormatError() : std::runtime_error("") {}
};

inline constexpr int32_t FrameBufferSize = 266; // the largest frame
inline constexpr int32_t MaxPayloadLength = 255;
inline constexpr int32_t MaxRequestText = 253; // payload less its two leading zero bytes
inline constexpr uint8_t PCAddress = 0;
inline constexpr uint8_t DefaultUnitAddress = 1;

// One frame's content. The record holds the source before the destination; the frame on the
// wire carries the destination first.
struct ProtocolPacket {
    uint8_t Source = 0;
    uint8_t Destination = 0;
    uint8_t Length = 0; // meaningful payload bytes
    std::array<uint8_t, MaxPayloadLength> Payload{};
};

// ---- Frames ----

// Check value of count bytes from start: XOR of each byte shifted left by (k mod 25), k counted
// from the run's first byte. EOpenProtocolFailure when the run leaves the buffer.
uint32_t CheckValue(std::span<const uint8_t> buffer, int32_t start, int32_t count);

// Bytes on the wire for a payload of this length: 7 when empty, length + 11 otherwise.
int32_t FrameLength(uint8_t payloadLength);

// The frame: destination, source, length, header check value (LSB first), then when the
// payload is not empty the payload and its check value (LSB first).
std::vector<uint8_t> BuildFrame(const ProtocolPacket& packet);

// Reads a frame from the bytes received (bytes after the frame are ignored). False when a
// check value is wrong or fewer bytes arrived than the frame announces; the record is then
// left with whatever was read so far.
bool ParseFrame(std::span<const uint8_t> received, ProtocolPacket& packet);

// ---- Texts carried in frames ----

// Packet with payload 0, 0 and the text; false (packet untouched) when the text is longer
// than MaxRequestText.
bool MakeTextPacket(uint8_t source, uint8_t destination, const std::string& text,
                    ProtocolPacket& packet);

// The payload from its third byte on: the request or reply text.
std::string PacketText(const ProtocolPacket& packet);

// One item of a request: Name, ":" Qualifier when not empty, "=", then "??" for a read or the
// Value for a write, and ";".
std::string RequestItemText(const TOPVarListItem& item, bool write);

// One name[:qualifier]=value pair of a reply (or request) text.
struct TVarAssignment {
    std::string Name;
    std::string Qualifier;
    std::string Value;
};

// The pairs of a text, blanks (codes 0..32) trimmed: every piece before a ";" that holds "=";
// text after the last ";" is ignored.
std::vector<TVarAssignment> ParseAssignments(const std::string& text);

// Puts the pairs of a reply text into the list, matched by name and qualifier. A read empties
// a value answered with "@@", a write keeps the value it sent.
void StoreReply(const std::string& text, TOPVarList& list, bool write);

// ---- Dump lines ----

// 16 bytes a line as hex pairs in two groups of 8; the lead starts the first line, spaces of
// its width the others; the last line is filled out with spaces.
std::vector<std::string> HexDumpLines(std::span<const uint8_t> bytes, const std::string& lead);

// 16 bytes a line as characters (codes below 32 as "."), in two groups of 8.
std::vector<std::string> CharDumpLines(std::span<const uint8_t> bytes, const std::string& lead);
