#pragma once
// The one serial channel to the unit: settings, open and close, raw bytes in and out.

#include "serial/COMResource.h"
#include "serial/ComResourceSetup.h"
#include "serial/LineOwner.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// An operation the channel's state or arguments do not allow; caught inside the channel.
class EInvalidRS232Operation : public std::runtime_error {
public:
    EInvalidRS232Operation() : std::runtime_error("") {}
};

// The platform write failed; caught inside the channel.
class ERS232Failure : public std::runtime_error {
public:
    ERS232Failure() : std::runtime_error("") {}
};

inline constexpr uint8_t kChannelOpen = 0, kChannelNotOpen = 1, kChannelFailed = 2;

class TRS232Channel {
public:
    // The view (may be null) is the settings window that Setup shows; the channel owns it.
    explicit TRS232Channel(std::unique_ptr<IComPropertiesView> view = nullptr);
    virtual ~TRS232Channel();
    TRS232Channel(const TRS232Channel&) = delete;
    TRS232Channel& operator=(const TRS232Channel&) = delete;

    std::unique_ptr<TComProperties> Properties;
    std::unique_ptr<TComPropertiesDialog> Dialog;
    // 0 open, 1 not open, 2 failed: a transfer failed or the other side hung up. A failed
    // channel, and one whose port was missing when it was opened, opens the port again with
    // the same settings at the next write (or discard before it).
    uint8_t State = kChannelNotOpen;
    // Hands the line out: the protocol driver exchanges only under a lease of it.
    TLineOwner Line;

    bool LoadSettings(const std::string& fileName);
    bool SaveSettings(const std::string& fileName);
    // Reopens the port from the current settings. EConvertError and EZeroDivide pass through
    // with the port released and State not open.
    bool Open();
    void Close();
    // Sends count bytes; count becomes the bytes written (0 on failure).
    bool Write(const uint8_t* buffer, int32_t& count);
    // Drops what the port received and nobody read yet (a late or unread reply); false when
    // the channel is not open or the port refuses.
    bool DiscardInput();
    // Receives up to size bytes; ends by size bytes or by the read time-outs (true then, count
    // the bytes received); false with count 0 on refusal or failure. A failure (a hang-up of
    // the other side included) marks the channel failed.
    bool Read(uint8_t* buffer, int32_t size, uint32_t& count);
    // Shows the settings window; true for OK, otherwise the settings are put back. Without a
    // window the result is false.
    bool Setup();

private:
    // A failed channel, one whose other side hung up, and one whose port was missing when it
    // was opened, open the port again with the texts last applied; the state stays as it was
    // while that does not succeed.
    void Recover();
    // Open applied texts that convert: the port itself may still be missing.
    bool applied_ = false;
    // Refuses input and output unless the channel is open and the arguments are usable.
    void CheckTransfer(const uint8_t* buffer, int32_t count) const;
};
