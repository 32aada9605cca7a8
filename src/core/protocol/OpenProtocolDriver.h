#pragma once
// The unit's framed request/response protocol: frames and their check values, one exchange over
// the serial channel, and the read and write transactions that carry a variable list.
//
// The frame and text routines before the driver class need no driver object; the simulated
// unit uses them to parse requests and build replies.

#include "protocol/OpenProtocolVarList.h"

#include <array>
#include <cstdint>
#include <functional>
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

// Why the last transaction did not carry every item (the last attempt of the request that
// failed tells).
enum class TLinkFault : uint8_t {
    None,            // every item was answered
    NoAnswer,        // nothing came back within the read time-outs
    BadAnswer,       // bytes came back, but no valid reply that answers the request
    PortUnavailable, // no channel, or its port could not be opened, written or read
    Cancelled,       // the cancel control stopped it
    RequestTooLong,  // a request text longer than one frame carries
    LineNotLeased,   // the calling thread holds no lease of the line: nothing was sent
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

// What a search of the bytes received for a reply found.
enum class TReplySearch { Found, Incomplete, BadCheckValue, WrongAddresses };

// Looks for a reply from `from` to `to` in the bytes received: the first offset where a frame
// with valid check values and those addresses starts. Bytes before it are line noise, such as
// the tail of an earlier reply. Without one: Incomplete when such a reply may still be coming
// in (the received bytes end in the first bytes of its header, or its valid header announces
// more bytes than arrived), else WrongAddresses when some valid frame was there with other
// addresses, else BadCheckValue; reply is then left as it was. frameEnd, when given, gets
// the offset just past the frame found.
TReplySearch FindReply(std::span<const uint8_t> received, uint8_t from, uint8_t to,
                       ProtocolPacket& reply, size_t* frameEnd = nullptr);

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

// Puts the pairs of a reply text into the items at the positions asked, matched by name and
// qualifier, and removes each answered position from asked. Pairs for anything not asked are
// ignored: they answer another request (a late reply, say). A read empties a value answered
// with "@@", a write keeps the value it sent; noValue, when given, gets the positions answered
// "@@". Gives the number of positions answered.
int32_t StoreReply(const std::string& text, TOPVarList& list, std::vector<int32_t>& asked,
                   bool write, std::vector<int32_t>* noValue = nullptr);
// Whether a reply text answers at least one of the positions asked.
bool AnswersAsked(const std::string& text, TOPVarList& list,
                  const std::vector<int32_t>& asked);

// ---- Dump lines ----

// 16 bytes a line as hex pairs in two groups of 8; the lead starts the first line, spaces of
// its width the others; the last line is filled out with spaces.
std::vector<std::string> HexDumpLines(std::span<const uint8_t> bytes, const std::string& lead);

// 16 bytes a line as characters (codes below 32 as "."), in two groups of 8.
std::vector<std::string> CharDumpLines(std::span<const uint8_t> bytes, const std::string& lead);

// ---- What the driver shows its exchanges on ----

// A list of text lines (code page 1251) such as the terminal and dump list boxes.
class ILineList {
public:
    virtual ~ILineList() = default;
    virtual int32_t LineCount() const = 0;
    virtual void DeleteFirstLine() = 0;
    virtual void AppendLine(const std::string& line) = 0;
};

class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual int32_t Min() const = 0;
    virtual int32_t Max() const = 0;
    virtual void SetPosition(int32_t position) = 0;
    virtual void RepaintNow() = 0;
    // done of total steps (items of a transaction, records of an archive read) are behind;
    // a bar that shows no count ignores it.
    virtual void ShowCount(int32_t /*done*/, int32_t /*total*/) {}
};

// Polled by a transaction between two exchanges; true stops the transaction there. An
// implementation may let its own window handle input before it answers.
class ICancelControl {
public:
    virtual ~ICancelControl() = default;
    virtual bool CancelRequested() = 0;
};

// A list holding more lines than this loses its oldest line before a new one is added.
inline constexpr int32_t MaxListLines = 8096;
inline constexpr int32_t Attempts = 3;

// Speaks to the units on one serial channel, only while the calling thread holds a lease of
// the channel's line (a transaction without it ends at once with LineNotLeased). References to the channel, lists, progress bar
// and cancel control are not owned; any of them may be null.
class TOpenProtocolDriver {
public:
    // packetMode 1: one variable per request; 0: as many as the packing limit allows.
    explicit TOpenProtocolDriver(TRS232Channel* channel, uint8_t packetMode = 1);

    void SetChannel(TRS232Channel* channel) { channel_ = channel; }
    TRS232Channel* Channel() const { return channel_; }
    void SetTerminalList(ILineList* list) { terminalList_ = list; }
    void SetDumpList(ILineList* list) { dumpList_ = list; }
    void SetProgressBar(IProgressBar* bar) { progressBar_ = bar; }
    IProgressBar* ProgressBar() const { return progressBar_; }
    void SetCancelButton(ICancelControl* cancel) { cancelButton_ = cancel; }
    // 1: one variable per request; 0: packed reads. Takes effect with the next transaction.
    void SetPacketMode(uint8_t packetMode) { packetMode_ = packetMode; }

    // Asks unit for every variable of the list and stores the answers. True only when the
    // unit answered every item (a value or "@@"). Items a valid reply left unanswered are asked
    // again; three attempts in a row that answer nothing (no reply, a bad one, or only replies
    // for other variables), a request too long for a frame, or the operator's cancel end the
    // transaction with false there: items answered so far keep their new values, the rest keep
    // theirs. LastFault and LastAnswered tell what it got.
    bool ReadVars(uint8_t unit, TOPVarList& list);
    // Sends every variable with its value, one a request whatever the packing, so that a value
    // the unit refuses is never hidden among others; stores what the unit echoes back. As
    // ReadVars otherwise.
    bool WriteVars(uint8_t unit, TOPVarList& list);
    // As ReadVars, but a request that nothing answers (silence, or only frames from other
    // units) is not asked again: one attempt, so that a search of the line spends one read
    // time-out on a number nobody has. A damaged frame still gets the usual three attempts.
    bool ProbeVars(uint8_t unit, TOPVarList& list);

    // Whether a valid reply frame answers the request of the attempt.
    using TReplyTest = std::function<bool(const ProtocolPacket& reply)>;
    // One attempt: 10 ms pause, the request frame out, the reply read, its check values and
    // addresses tested. A valid frame that answers an earlier request (answers fails it) is
    // dropped, and the line is read on for the request's own reply under the same read
    // time-outs; without answers any valid frame from the unit is the reply.
    bool Exchange(const ProtocolPacket& request, ProtocolPacket& reply,
                  const TReplyTest& answers = {});

    void AddTerminalLine(const std::string& line) { AddLine(terminalList_, line); }
    void AddDumpLine(const std::string& line) { AddLine(dumpList_, line); }
    void SetProgress(int32_t percent);
    void ResetProgress();

    uint8_t OwnAddress() const { return ownAddress_; }
    uint8_t PacketMode() const { return packetMode_; }
    // The last received frame failed a check value (or was shorter than it announced).
    bool BadChecksum() const { return badChecksum_; }
    // Bytes delivered by the last read of the channel.
    int32_t BytesReceived() const { return bytesReceived_; }
    // The last transaction was stopped by the cancel control.
    bool Cancelled() const { return cancelled_; }
    // Why the last transaction ended short (None when it carried every item), and how many of
    // its items were answered.
    TLinkFault LastFault() const { return lastFault_; }
    int32_t LastAnswered() const { return lastAnswered_; }
    // Positions of the last transaction's list that the unit answered "@@" (no value).
    const std::vector<int32_t>& NoValueAnswers() const { return noValueAnswers_; }
    // Asks the cancel control between two transactions (a transaction asks it itself only
    // between its own exchanges); false without a control.
    bool CancelRequested() { return cancelButton_ != nullptr && cancelButton_->CancelRequested(); }

private:
    // Whether a request that nothing answered is asked again (ReadVars, WriteVars) or not.
    enum class TRetry { Always, OnlyDamaged };
    bool Transact(uint8_t unit, TOPVarList& list, bool write, TRetry retry = TRetry::Always);
    // The positions of the next request's items from position on; position moves past them.
    std::vector<int32_t> NextRequestItems(TOPVarList& list, int32_t& position, bool write) const;
    // Carries the items at the positions asked until the unit has answered every one of them.
    bool CarryRequest(uint8_t unit, TOPVarList& list, std::vector<int32_t> asked, bool write,
                      TRetry retry);
    // Polls the cancel control before every exchange but a transaction's first.
    bool StopRequested();
    void Send(const ProtocolPacket& request);
    // Reads the reply to request; a reply found after line noise is taken, one that answers
    // an earlier request is dropped and the line read on.
    void Receive(const ProtocolPacket& request, ProtocolPacket& reply, const TReplyTest& answers);
    // Ends the attempt with this fault.
    [[noreturn]] void Fail(TLinkFault fault);
    void Dump(std::span<const uint8_t> bytes, const std::string& lead);
    static void AddLine(ILineList* list, const std::string& line);

    TRS232Channel* channel_;
    ILineList* terminalList_ = nullptr;
    ILineList* dumpList_ = nullptr;
    IProgressBar* progressBar_ = nullptr;
    ICancelControl* cancelButton_ = nullptr;
    uint8_t ownAddress_ = PCAddress;
    uint8_t packetMode_;
    bool badChecksum_ = false;
    int32_t bytesReceived_ = 0;
    bool cancelled_ = false;
    TLinkFault attemptFault_ = TLinkFault::None;
    TLinkFault lastFault_ = TLinkFault::None;
    int32_t lastAnswered_ = 0;
    std::string droppedText_; // text of the last reply an attempt dropped
    std::vector<int32_t> noValueAnswers_;
    bool exchanged_ = false; // an exchange has run in the current transaction
};
