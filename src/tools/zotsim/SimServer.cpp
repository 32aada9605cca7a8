/*
 * Turns the bytes read from the line into replies. The platform loop feeds frames_ and calls
 * HandleFrames, which takes each complete frame and passes those addressed to a known unit to
 * Handle. Handle numbers the request, picks its fault by that number, lets the unit answer through
 * Answer, and shapes the bytes with Frame and CrosstalkFrame before Send writes them. Send paces
 * the bytes by LineTimeNs when pace_ is set. PartialDeadline is measured from lastInput_, which
 * the loop sets, and tells the loop when an incomplete frame has gone stale.
 */
#include "SimServer.h"

namespace {

constexpr auto kPartialGap = milliseconds(500); // an incomplete frame is dropped after this
constexpr auto kChunk = std::chrono::microseconds(1000); // paced bytes go out in 1 ms chunks

// Log prefix from the running request count: request 7 gives "#7".
std::string Tag(long request) {
    return "#" + std::to_string(request);
}

} // namespace

SimServer::SimServer(const SimOptions& options, SimPort& port, std::map<int, SimUnit>& units,
                     SimFaults& faults, const SimLog& log)
    : options_(options), port_(port), units_(units), faults_(faults), log_(log),
      pace_(port.IsPty() && options.baud > 0) {}

// Each direction is logged once however many events arrived; the count of dropped unread bytes is
// added only to the close line, and only when it is nonzero.
void SimServer::LogClientChanges(const SimPort::ClientChanges& c) const {
    if (c.opened > 0) log_.Line("line opened");
    if (c.closed > 0)
        log_.Line("line closed" +
                  (c.discarded > 0 ? ", " + std::to_string(c.discarded) + " unread bytes dropped"
                                   : std::string()));
}

SimTime SimServer::PartialDeadline() const {
    // On a slow real line a frame may take a while to arrive: 40 byte times at the least.
    const auto bytes = std::chrono::nanoseconds(LineTimeNs(40));
    // At 9600 baud, 40 bytes take 40 × 10 × 10⁹ / 9600 ≈ 41.7 ms, so the 500 ms gap rules; at 300
    // baud they take about 1.33 s, which then sets the deadline. Without --baud the line time is 0
    // and the gap alone counts.
    return lastInput_ + std::max<std::chrono::nanoseconds>(kPartialGap, bytes);
}

// Drains every complete frame now buffered, so several frames read in one chunk are all answered.
// The stray-byte count is logged before the result is checked, so bytes skipped ahead of a partial
// frame are reported too.
void SimServer::HandleFrames(SimTime arrived) {
    ProtocolPacket packet;
    for (;;) {
        size_t skipped = 0;
        const SimFrames::Result r = frames_.Next(packet, skipped);
        if (skipped > 0) log_.Line(std::to_string(skipped) + " stray bytes skipped");
        if (r == SimFrames::Result::None) return;
        if (r == SimFrames::Result::BadPayload)
            log_.Line("frame with a wrong payload check value ignored");
        else if (units_.count(packet.Destination) == 0)
            log_.Line("frame for unit " + std::to_string(packet.Destination) +
                      " ignored: " + SimLog::Printable(PacketText(packet)));
        else
            Handle(packet, arrived);
        // A paced or delayed reply can wait long enough for a stop to arrive; checking after each
        // frame keeps the remaining frames from being answered.
        if (StopRequested()) return;
    }
}

void SimServer::Handle(const ProtocolPacket& request, SimTime arrived) {
    // requests_ counts only frames addressed to a known unit, and the same number chooses the
    // fault, so faults follow the count of served requests, not of frames seen.
    std::string tag = Tag(++requests_);
    if (units_.size() > 1) tag += " unit " + std::to_string(request.Destination);
    SimUnit& unit = units_.at(request.Destination);
    log_.Line(tag + " <- " +
              (request.Length == 0 ? "(empty frame)" : SimLog::Printable(PacketText(request))));
    const std::optional<FaultKind> fault = faults_.Pick(requests_);
    const std::string mark = fault ? std::string(" [") + FaultName(*fault) + "]" : "";
    // The other unit takes the request before the one asked does.
    const std::vector<uint8_t> cross =
        fault == FaultKind::Crosstalk ? CrosstalkFrame(request, unit) : std::vector<uint8_t>();
    // The answer is computed before the no-reply and hang-up faults return, so writes in the
    // request still change the unit even when nothing is sent back.
    const ProtocolPacket reply = Answer(request, unit, request.Destination);
    if (fault == FaultKind::NoReply) {
        log_.Line(tag + " -- no reply" + mark);
        return;
    }
    if (fault == FaultKind::Hangup) {
        std::string error;
        if (!port_.Hangup(error)) {
            log_.Line(tag + " -- hang-up failed: " + error);
            return;
        }
        log_.Line(tag + " -- hung up" + mark + "; the line is now " + port_.LineName());
        // Bytes received from the old line could never complete a frame on the new one.
        frames_.Drop();
        return;
    }
    // The reply may start once the request has crossed the line and been processed.
    const size_t requestBytes = pace_ ? static_cast<size_t>(FrameLength(request.Length)) : 0;
    // Unpaced, requestBytes is 0 and the start is the arrival time plus --delay; the Late fault
    // adds its extra on top.
    SimTime start = arrived + std::chrono::nanoseconds(LineTimeNs(requestBytes)) +
                    milliseconds(options_.delayMs);
    if (fault == FaultKind::Late) start += milliseconds(options_.lateMs);
    // The request has already been counted and its writes applied; only the reply is dropped.
    if (!port_.HasClient()) {
        log_.Line(tag + " -- reply lost: nobody has the line open");
        return;
    }
    std::vector<uint8_t> bytes = Frame(reply, fault);
    // The crosstalk frame goes in front, so the other unit's frame reaches the client first;
    // without that fault cross is empty.
    bytes.insert(bytes.begin(), cross.begin(), cross.end());
    bool sent = false;
    if (fault == FaultKind::Split) {
        // For a 21-byte frame the halves are 10 and 11 bytes. The second half is due --gap
        // milliseconds after the first finished sending, not after start.
        const auto half = static_cast<std::ptrdiff_t>(bytes.size() / 2);
        sent = Send({bytes.begin(), bytes.begin() + half}, start) &&
               Send({bytes.begin() + half, bytes.end()}, Now() + milliseconds(options_.gapMs));
    } else {
        sent = Send(bytes, start);
    }
    // A send cut short by a stop is not logged.
    if (!sent && StopRequested()) return;
    const std::string text =
        fault == FaultKind::Garbage
            ? std::to_string(bytes.size()) + " random bytes"
            : (reply.Length == 0 ? "(empty frame)" : SimLog::Printable(PacketText(reply)));
    log_.Line(tag + (sent ? " -> " : " -- not sent (nobody reads the line): ") + text + mark);
}

// upper_bound finds the next higher unit number, and the search wraps to the lowest: with units 3
// and 7, a request to 7 gets crosstalk from 3. A single unit answers for itself under the next
// address, so unit 255 replies as 0.
std::vector<uint8_t> SimServer::CrosstalkFrame(const ProtocolPacket& request, SimUnit& asked) {
    auto next = units_.upper_bound(request.Destination);
    if (units_.size() == 1)
        return BuildFrame(Answer(request, asked, (request.Destination + 1) % 256));
    if (next == units_.end()) next = units_.begin();
    return BuildFrame(Answer(request, next->second, next->first));
}

ProtocolPacket SimServer::Answer(const ProtocolPacket& request, SimUnit& unit, int from) {
    ProtocolPacket reply;
    reply.Source = static_cast<uint8_t>(from);
    reply.Destination = request.Source;
    if (request.Length == 0) return reply; // an empty frame is answered with an empty frame
    std::string text;
    for (const TVarAssignment& item : ParseAssignments(PacketText(request))) {
        if (item.Name.empty()) continue;
        // The rename applies before the lookup: the unit reads or writes the variable under its
        // answered name, and that name is what the reply carries.
        const std::string name = unit.AnsweredName(item.Name);
        const std::string value = item.Value == "??" ? unit.Read(name, item.Qualifier)
                                                     : unit.Write(name, item.Qualifier, item.Value);
        std::string piece = name;
        if (!item.Qualifier.empty()) piece += ":" + item.Qualifier;
        piece += "=" + value + ";";
        // Items that would not fit the frame are left unanswered.
        if (text.size() + piece.size() > static_cast<size_t>(MaxRequestText)) break;
        text += piece;
    }
    MakeTextPacket(reply.Source, reply.Destination, text, reply);
    return reply;
}

std::vector<uint8_t> SimServer::Frame(const ProtocolPacket& reply, std::optional<FaultKind> fault) {
    // Garbage replaces the whole frame, so no other shaping applies to it.
    if (fault == FaultKind::Garbage) return faults_.Garbage();
    ProtocolPacket packet = reply;
    // Swap exchanges the addresses in the header, so the reply names the client as its sender.
    if (fault == FaultKind::Swap) std::swap(packet.Source, packet.Destination);
    std::vector<uint8_t> bytes = BuildFrame(packet);
    if (fault == FaultKind::BadCheck)
        bytes.back() ^= 0x01; // the last check value: the payload's, or the header's
    return bytes;
}

long long SimServer::LineTimeNs(size_t bytes) const {
    // Ten bit times per byte: one byte at 9600 baud is 10 × 10⁹ / 9600 = 1,041,666 ns after
    // integer division.
    return options_.baud > 0 ? static_cast<long long>(bytes) * 10 * 1000000000LL / options_.baud
                             : 0;
}

bool SimServer::Send(const std::vector<uint8_t>& bytes, SimTime start) {
    if (!WaitUntil(start)) return false;
    if (!pace_) return port_.Write(bytes.data(), bytes.size());
    // Each byte becomes readable when its last bit would have arrived; bytes due within the
    // same millisecond go out together.
    const auto byteNs = LineTimeNs(1);
    // At 9600 baud a byte takes about 1.04 ms, so 10⁶ / 1,041,666 is 0 and the floor of 1 sends
    // one byte per write. At 115200 baud a byte takes 86,805 ns, so each write carries 11 bytes.
    const size_t chunk =
        std::max<size_t>(1, static_cast<size_t>(std::chrono::nanoseconds(kChunk).count() / byteNs));
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        const size_t end = std::min(bytes.size(), at + chunk);
        // Each chunk waits until its last byte would have finished arriving, measured from start,
        // so the waits do not add up drift. A false wait or a failed write ends the send.
        if (!WaitUntil(start + std::chrono::nanoseconds(byteNs * static_cast<long long>(end))) ||
            !port_.Write(bytes.data() + at, end - at))
            return false;
    }
    return true;
}
