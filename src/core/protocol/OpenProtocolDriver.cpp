/*
 * Builds and checks the link's frames and drives a list of variable requests over a serial
 * channel. A frame is a destination, source and length byte, a check value over that header, and
 * then the payload with its own check value. Transact cuts the list into requests, CarryRequest
 * repeats each request until every item it asks is answered or the attempts run out, and Exchange
 * sends one frame and reads until a reply that answers arrives. A fault inside an attempt is
 * recorded in attemptFault_ and thrown as EOpenProtocolFailure; the fault that ends a transaction
 * goes to lastFault_.
 */
#include "protocol/OpenProtocolDriver.h"

#include "text/Filters.h"
#include "platform/Pause.h"
#include "serial/RS232Channel.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int32_t kHeaderLength = 3;
constexpr int32_t kCheckLength = 4;
// Layout: header at 0..2, its check value at 3..6, payload from 7.
constexpr int32_t kPayloadOffset = kHeaderLength + kCheckLength;
// Each byte is shifted by its index mod 25, so the largest shift is 24 and a shifted byte still
// fits in 32 bits.
constexpr int kShiftCycle = 25;
// The value a reply gives for an item it has no value for.
const std::string kUnanswered = "@@";
constexpr auto kPauseBeforeExchange = std::chrono::milliseconds(10);
constexpr size_t kPackingLimit = 127; // packing stops once a request text reaches this
// Replies to earlier requests one attempt drops before it gives up on its own: the attempts
// of the request before can leave no more than this on the line.
constexpr int kMostDroppedReplies = Attempts;

// The lowest byte goes first: 0x01020304 is written as 04 03 02 01.
void PutCheckValue(std::vector<uint8_t>& frame, uint32_t value) {
    for (int i = 0; i < kCheckLength; ++i)
        frame.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t StoredCheckValue(std::span<const uint8_t> bytes, int32_t offset) {
    uint32_t v = 0;
    for (int i = kCheckLength - 1; i >= 0; --i)
        v = (v << 8) | bytes[offset + i];
    return v;
}

// Cuts the padded text into lines of two halves, the lead before the first line.
std::vector<std::string> DumpLines(std::string text, size_t half, const std::string& lead) {
    std::vector<std::string> lines;
    const std::string indent = PadRight("", " ", static_cast<int32_t>(lead.size()));
    for (size_t at = 0; at < text.size(); at += 2 * half) {
        lines.push_back((at == 0 ? lead : indent) + text.substr(at, half) + " " +
                        text.substr(at + half, half));
    }
    return lines;
}

// A colon before "=" splits the name from the qualifier: " x : y = 5" gives name "x", qualifier
// "y" and value "5".
TVarAssignment SplitPair(const std::string& pair) {
    const size_t eq = pair.find('=');
    // ParseAssignments catches this and skips the pair.
    if (eq == std::string::npos) throw EPacketDBFormatError();
    TVarAssignment a;
    const size_t colon = pair.find(':');
    if (colon == std::string::npos) {
        a.Name = TrimBlanks(pair.substr(0, eq));
    } else {
        a.Name = TrimBlanks(pair.substr(0, colon));
        if (colon < eq) a.Qualifier = TrimBlanks(pair.substr(colon + 1, eq - colon - 1));
    }
    a.Value = TrimBlanks(pair.substr(eq + 1));
    return a;
}

} // namespace

// XOR of the bytes, each shifted left by its index mod 25: for 01 02 03 this is 1 ^ (2 << 1) ^ (3
// << 2) = 9. The range is checked in 64 bits so that start + count cannot overflow past the check.
uint32_t CheckValue(std::span<const uint8_t> buffer, int32_t start, int32_t count) {
    if (start < 0 || count < 0 || int64_t{start} + count > static_cast<int64_t>(buffer.size()))
        throw EOpenProtocolFailure();
    uint32_t value = 0;
    for (int32_t k = 0; k < count; ++k)
        value ^= static_cast<uint32_t>(buffer[start + k]) << (k % kShiftCycle);
    return value;
}

int32_t FrameLength(uint8_t payloadLength) {
    // With no payload, a frame is the header and its check value (7 bytes); with a length of 10 it
    // is 7 + 10 + 4 = 21 bytes.
    return payloadLength == 0 ? kPayloadOffset : payloadLength + kPayloadOffset + kCheckLength;
}

std::vector<uint8_t> BuildFrame(const ProtocolPacket& packet) {
    std::vector<uint8_t> frame{packet.Destination, packet.Source, packet.Length};
    frame.reserve(FrameLength(packet.Length));
    PutCheckValue(frame, CheckValue(frame, 0, kHeaderLength));
    if (packet.Length > 0) {
        frame.insert(frame.end(), packet.Payload.begin(), packet.Payload.begin() + packet.Length);
        PutCheckValue(frame, CheckValue(frame, kPayloadOffset, packet.Length));
    }
    return frame;
}

// The header's check value is tested first, then the payload's. Destination, Source and Length are
// already written into packet when the payload check fails.
bool ParseFrame(std::span<const uint8_t> received, ProtocolPacket& packet) {
    if (received.size() < static_cast<size_t>(kPayloadOffset) ||
        CheckValue(received, 0, kHeaderLength) != StoredCheckValue(received, kHeaderLength))
        return false;
    packet.Destination = received[0];
    packet.Source = received[1];
    packet.Length = received[2];
    if (packet.Length == 0) return true;
    if (received.size() < static_cast<size_t>(FrameLength(packet.Length)) ||
        CheckValue(received, kPayloadOffset, packet.Length) !=
            StoredCheckValue(received, kPayloadOffset + packet.Length))
        return false;
    // Only Length bytes are copied; the Payload bytes after them keep what packet held.
    std::copy_n(received.begin() + kPayloadOffset, packet.Length, packet.Payload.begin());
    return true;
}

// Tries each offset of received, looking for a frame from `from` to `to`. A valid frame for other
// addresses is skipped whole, and an offset that does not parse moves on by one byte. Found wins
// over Incomplete, which wins over WrongAddresses; empty input gives BadCheckValue. frameEnd is
// counted from the start of received.
TReplySearch FindReply(std::span<const uint8_t> received, uint8_t from, uint8_t to,
                       ProtocolPacket& reply, size_t* frameEnd) {
    bool otherAddresses = false, incomplete = false;
    for (size_t at = 0; at < received.size(); ++at) {
        const auto rest = received.subspan(at);
        // The received bytes end in the first bytes of a header of ours (a lone last byte
        // counts only when it is all that came): still coming in.
        if (rest.size() < static_cast<size_t>(kPayloadOffset)) {
            // With to 01 and from 05, a tail "01 05" counts as incomplete, while a tail "01" after
            // other bytes does not.
            incomplete |= rest[0] == to && (rest.size() >= 2 ? rest[1] == from : at == 0);
            continue;
        }
        ProtocolPacket frame;
        if (!ParseFrame(rest, frame)) {
            // A header of ours whose frame goes on past the bytes received: still coming in.
            incomplete |=
                rest[0] == to && rest[1] == from &&
                CheckValue(rest, 0, kHeaderLength) == StoredCheckValue(rest, kHeaderLength) &&
                rest.size() < static_cast<size_t>(FrameLength(rest[2]));
            continue;
        }
        if (frame.Source == from && frame.Destination == to) {
            reply = frame;
            if (frameEnd != nullptr) *frameEnd = at + FrameLength(frame.Length);
            return TReplySearch::Found;
        }
        otherAddresses = true;
        // The −1 makes up for the loop's own ++at.
        at += FrameLength(frame.Length) - 1; // a whole frame for someone else
    }
    if (incomplete) return TReplySearch::Incomplete;
    return otherAddresses ? TReplySearch::WrongAddresses : TReplySearch::BadCheckValue;
}

bool MakeTextPacket(uint8_t source, uint8_t destination, const std::string& text,
                    ProtocolPacket& packet) {
    if (text.size() > static_cast<size_t>(MaxRequestText)) return false;
    packet.Source = source;
    packet.Destination = destination;
    packet.Length = static_cast<uint8_t>(text.size() + 2);
    packet.Payload.fill(0);
    StringToBuffer(text, std::span(packet.Payload).subspan(2));
    return true;
}

std::string PacketText(const ProtocolPacket& packet) {
    // A Length of 2 or less carries no text.
    if (packet.Length <= 2) return "";
    return BytesToStringN(std::span(packet.Payload).subspan(2), packet.Length - 2);
}

std::string RequestItemText(const TOPVarListItem& item, bool write) {
    std::string s = item.Name;
    if (!item.Qualifier.empty()) s += ":" + item.Qualifier;
    return s + "=" + (write ? item.Value : "??") + ";";
}

std::vector<TVarAssignment> ParseAssignments(const std::string& text) {
    std::vector<TVarAssignment> pairs;
    std::string rest = TrimBlanks(text);
    // Only text ended by ";" counts: "A=1;B=2;junk" gives A and B.
    for (size_t semicolon; (semicolon = rest.find(';')) != std::string::npos;) {
        const std::string pair = rest.substr(0, semicolon);
        rest.erase(0, semicolon + 1);
        try {
            pairs.push_back(SplitPair(pair));
        } catch (const EPacketDBFormatError&) {
            // a pair without "=" carries nothing; the rest of the text still counts
        }
    }
    return pairs;
}

namespace {

// The position asked that a reply pair answers, or asked's end.
std::vector<int32_t>::const_iterator AskedFor(const TVarAssignment& a, TOPVarList& list,
                                              const std::vector<int32_t>& asked) {
    // The first asked position whose item matches both name and qualifier by SameTextAscii.
    return std::find_if(asked.begin(), asked.end(), [&](int32_t position) {
        const TOPVarListItem* item = list.Locate(position);
        return item != nullptr && SameTextAscii(item->Name, a.Name) &&
               SameTextAscii(item->Qualifier, a.Qualifier);
    });
}

} // namespace

// Tells this request's reply from a late one: true when any pair names an item still asked.
bool AnswersAsked(const std::string& text, TOPVarList& list,
                  const std::vector<int32_t>& asked) {
    const std::vector<TVarAssignment> pairs = ParseAssignments(text);
    return std::any_of(pairs.begin(), pairs.end(), [&](const TVarAssignment& a) {
        return AskedFor(a, list, asked) != asked.end();
    });
}

// Each matched pair removes its position from asked, so a second pair for the same item in one
// reply is not counted again, and the items left are asked again. An "@@" answer clears the value
// when reading, keeps the value sent when writing, and is noted in noValue in both cases.
int32_t StoreReply(const std::string& text, TOPVarList& list, std::vector<int32_t>& asked,
                   bool write, std::vector<int32_t>* noValue) {
    int32_t answered = 0;
    for (const TVarAssignment& a : ParseAssignments(text)) {
        const auto match = AskedFor(a, list, asked);
        if (match == asked.end()) continue;
        TOPVarListItem& item = *list.Locate(*match);
        if (a.Value != kUnanswered)
            item.Value = a.Value;
        else if (!write)
            item.Value.clear();
        if (a.Value == kUnanswered && noValue != nullptr) noValue->push_back(*match);
        asked.erase(match);
        ++answered;
    }
    return answered;
}

std::vector<std::string> HexDumpLines(std::span<const uint8_t> bytes, const std::string& lead) {
    std::string text = BytesToHexText(bytes, static_cast<int32_t>(bytes.size()));
    // Padded with three-space groups to a multiple of 48 characters, then cut into lines of two
    // 24-character halves.
    while (text.size() % 48 != 0)
        text += "   ";
    return DumpLines(std::move(text), 24, lead);
}

std::vector<std::string> CharDumpLines(std::span<const uint8_t> bytes, const std::string& lead) {
    std::string text = BytesToString(bytes);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = '.';
    while (text.size() % 16 != 0)
        text += ' ';
    return DumpLines(std::move(text), 8, lead);
}

// channel may be null; Send and Receive then fail with PortUnavailable.
TOpenProtocolDriver::TOpenProtocolDriver(TRS232Channel* channel, uint8_t packetMode)
    : channel_(channel), packetMode_(packetMode) {}

bool TOpenProtocolDriver::ReadVars(uint8_t unit, TOPVarList& list) {
    return Transact(unit, list, false);
}

bool TOpenProtocolDriver::WriteVars(uint8_t unit, TOPVarList& list) {
    return Transact(unit, list, true);
}

bool TOpenProtocolDriver::ProbeVars(uint8_t unit, TOPVarList& list) {
    // Gives up at the first failed attempt unless that attempt saw a damaged frame.
    return Transact(unit, list, false, TRetry::OnlyDamaged);
}

// Clears the results of the last transaction and stops at the first request that fails;
// NextRequestItems moves position on. With 3 of 8 items done, progress shows 37 percent.
bool TOpenProtocolDriver::Transact(uint8_t unit, TOPVarList& list, bool write, TRetry retry) {
    cancelled_ = false;
    exchanged_ = false;
    lastFault_ = TLinkFault::None;
    lastAnswered_ = 0;
    noValueAnswers_.clear();
    bool ok = true;
    if (progressBar_ != nullptr && list.Count() > 0) progressBar_->ShowCount(0, list.Count());
    for (int32_t position = 0; position < list.Count();) {
        if (!CarryRequest(unit, list, NextRequestItems(list, position, write), write, retry)) {
            ok = false;
            break;
        }
        SetProgress(static_cast<int32_t>(int64_t{position} * 100 / list.Count()));
        if (progressBar_ != nullptr) progressBar_->ShowCount(position, list.Count());
    }
    ResetProgress();
    return ok;
}

std::vector<int32_t> TOpenProtocolDriver::NextRequestItems(TOPVarList& list, int32_t& position,
                                                           bool write) const {
    // The item at position is always taken, even when it is too long alone; CarryRequest then
    // fails with RequestTooLong. More items are packed only when reading with packetMode_ 0, and
    // packing stops once the text reaches 127 characters.
    std::vector<int32_t> items{position};
    size_t length = RequestItemText(*list.Locate(position++), write).size();
    if (packetMode_ != 0 || write) return items;
    while (length < kPackingLimit && position < list.Count()) {
        const size_t next = RequestItemText(*list.Locate(position), write).size();
        // An item that would not fit the frame waits for the next request.
        if (length + next > static_cast<size_t>(MaxRequestText)) break;
        length += next;
        items.push_back(position++);
    }
    return items;
}

bool TOpenProtocolDriver::CarryRequest(uint8_t unit, TOPVarList& list, std::vector<int32_t> asked,
                                       bool write, TRetry retry) {
    // The text is rebuilt on every attempt from the items still asked, so a partial reply makes
    // the next request shorter. An accepted reply answers at least one asked item, so each success
    // makes asked smaller, and the count of failures starts again.
    for (int failures = 0; !asked.empty();) {
        std::string text;
        for (int32_t position : asked)
            text += RequestItemText(*list.Locate(position), write);
        ProtocolPacket request, reply;
        // A text too long for one frame is never sent cut short: the request fails.
        if (!MakeTextPacket(ownAddress_, unit, text, request)) {
            lastFault_ = TLinkFault::RequestTooLong;
            return false;
        }
        if (StopRequested()) {
            lastFault_ = TLinkFault::Cancelled;
            return false;
        }
        // Only a reply that answers an item asked is this request's: one meant for another
        // (a late reply to the request before) is dropped inside the attempt.
        const bool ok = Exchange(request, reply, [&](const ProtocolPacket& r) {
            return AnswersAsked(BytesToStringN(r.Payload, r.Length), list, asked);
        });
        // LineNotLeased is raised before anything is written.
        if (!ok && attemptFault_ == TLinkFault::LineNotLeased) {
            lastFault_ = attemptFault_; // nothing went out; asking again would not change that
            return false;
        }
        AddTerminalLine("-> " + text);
        if (ok) {
            AddTerminalLine("<- " + TrimBlanks(PacketText(reply)));
        } else if (badChecksum_) {
            AddTerminalLine("<- bad CRC [" + std::to_string(bytesReceived_) + " bytes total]");
        } else {
            AddTerminalLine("<- " + droppedText_);
        }
        // A reply that answers some items leaves the rest to be asked again.
        if (ok) {
            const int32_t answered =
                StoreReply(BytesToStringN(reply.Payload, reply.Length), list, asked, write,
                           &noValueAnswers_);
            lastAnswered_ += answered;
            failures = 0;
        } else if (++failures == Attempts || (retry == TRetry::OnlyDamaged && !badChecksum_)) {
            lastFault_ = attemptFault_;
            return false;
        }
    }
    return true;
}

bool TOpenProtocolDriver::StopRequested() {
    // The first call of a transaction only sets exchanged_, so a cancel that was pending before it
    // cannot stop the first request; once cancelled, every later call says so until the next
    // Transact.
    if (exchanged_ && cancelButton_ != nullptr && cancelButton_->CancelRequested())
        cancelled_ = true;
    exchanged_ = true;
    return cancelled_;
}

// Clears the state of the last attempt and pauses 10 ms before sending. Any EOpenProtocolFailure
// from Send or Receive turns into false, with the reason left in attemptFault_.
bool TOpenProtocolDriver::Exchange(const ProtocolPacket& request, ProtocolPacket& reply,
                                   const TReplyTest& answers) {
    badChecksum_ = false;
    attemptFault_ = TLinkFault::None;
    droppedText_.clear();
    try {
        Pause(kPauseBeforeExchange);
        Send(request);
        Receive(request, reply, answers);
        return true;
    } catch (const EOpenProtocolFailure&) {
        return false;
    }
}

// Never returns, so the lines after a call to Fail run only when it was not called.
void TOpenProtocolDriver::Fail(TLinkFault fault) {
    attemptFault_ = fault;
    throw EOpenProtocolFailure();
}

void TOpenProtocolDriver::Send(const ProtocolPacket& request) {
    badChecksum_ = false;
    if (channel_ == nullptr) Fail(TLinkFault::PortUnavailable);
    if (!channel_->Line.HeldHere()) Fail(TLinkFault::LineNotLeased);
    // A reply that came too late for an earlier request must not be taken for this one's.
    channel_->DiscardInput();
    const std::vector<uint8_t> frame = BuildFrame(request);
    int32_t count = static_cast<int32_t>(frame.size());
    if (!channel_->Write(frame.data(), count)) Fail(TLinkFault::PortUnavailable);
    // count, as left after Write, is clamped into the frame's size so the dump never reads past
    // it.
    Dump(std::span(frame).first(std::clamp<size_t>(count, 0, frame.size())), "-> ");
}

void TOpenProtocolDriver::Receive(const ProtocolPacket& request, ProtocolPacket& reply,
                                  const TReplyTest& answers) {
    badChecksum_ = false;
    bytesReceived_ = 0;
    if (channel_ == nullptr) Fail(TLinkFault::PortUnavailable);
    if (!channel_->Line.HeldHere()) Fail(TLinkFault::LineNotLeased);
    std::vector<uint8_t> received; // every byte of the attempt, dumped as one
    // from moves past each reply that is dropped; FindReply then searches only the bytes after it.
    size_t from = 0;               // the bytes before are replies to earlier requests
    int dropped = 0;
    TReplySearch found = TReplySearch::Incomplete;
    bool readOn = true;
    // Reads on while a reply may still be coming in: its frame is incomplete (a reply that
    // pauses mid-frame for longer than the read interval), or a reply to an earlier request
    // came first and this one's may follow. A read that brings nothing ends the attempt.
    while (readOn) {
        std::array<uint8_t, FrameBufferSize> buffer{};
        uint32_t count = 0;
        const bool read = channel_->Read(buffer.data(), FrameBufferSize, count);
        received.insert(received.end(), buffer.begin(),
                        buffer.begin() + std::min<size_t>(count, buffer.size()));
        if (!read) {
            // A failed read still dumps what came before it.
            Dump(received, "<- ");
            Fail(TLinkFault::PortUnavailable);
        }
        if (count == 0) break;
        bool droppedNow = false;
        for (size_t end = 0;
             (found = FindReply(std::span(received).subspan(from), request.Destination,
                                request.Source, reply, &end)) == TReplySearch::Found;) {
            // With no test, any reply with the right addresses is taken.
            if (!answers || answers(reply)) {
                Dump(received, "<- ");
                bytesReceived_ = static_cast<int32_t>(received.size());
                return;
            }
            droppedText_ = TrimBlanks(PacketText(reply));
            from += end;
            droppedNow = true;
            ++dropped;
        }
        // Reading goes on while no more than kMostDroppedReplies replies have been dropped, and
        // only if this read dropped one, or a frame is still incomplete and fewer than
        // FrameBufferSize bytes wait after the dropped ones.
        readOn = dropped <= kMostDroppedReplies &&
                 (droppedNow || (found == TReplySearch::Incomplete &&
                                 received.size() - from < static_cast<size_t>(FrameBufferSize)));
    }
    Dump(received, "<- ");
    bytesReceived_ = static_cast<int32_t>(received.size());
    if (received.empty()) Fail(TLinkFault::NoAnswer);
    // What came after the replies dropped tells whether the line carried a damaged frame.
    badChecksum_ = from < received.size() && found != TReplySearch::WrongAddresses;
    // Otherwise the log shows bad CRC, or an empty reply for frames meant for others, instead of a
    // dropped reply's text.
    if (badChecksum_ || found == TReplySearch::WrongAddresses) droppedText_.clear();
    Fail(TLinkFault::BadAnswer);
}

void TOpenProtocolDriver::Dump(std::span<const uint8_t> bytes, const std::string& lead) {
    if (bytes.empty()) return;
    // Hex lines under lead first, then the same bytes as characters under " ~ ".
    for (const std::string& line : HexDumpLines(bytes, lead))
        AddDumpLine(line);
    for (const std::string& line : CharDumpLines(bytes, " ~ "))
        AddDumpLine(line);
}

void TOpenProtocolDriver::AddLine(ILineList* list, const std::string& line) {
    if (list == nullptr) return;
    // One line is removed before appending once the count is above MaxListLines, so a full list
    // stays at MaxListLines + 1 lines.
    if (list->LineCount() > MaxListLines) list->DeleteFirstLine();
    list->AppendLine(line);
}

void TOpenProtocolDriver::SetProgress(int32_t percent) {
    if (progressBar_ == nullptr) return;
    // Percent is mapped onto Min..Max in 64 bits: with Min 0 and Max 200, 37 percent gives 74.
    const int64_t span = int64_t{progressBar_->Max()} - progressBar_->Min();
    progressBar_->SetPosition(static_cast<int32_t>(progressBar_->Min() + span * percent / 100));
    progressBar_->RepaintNow();
}

void TOpenProtocolDriver::ResetProgress() {
    // Goes back to Min after each transaction, whether it succeeded or failed.
    if (progressBar_ != nullptr) progressBar_->SetPosition(progressBar_->Min());
}
