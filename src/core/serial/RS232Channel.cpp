/*
 * Wraps the port settings and their dialog as a channel whose State follows each transfer. Open
 * applies the dialog's texts, and Write and DiscardInput first call Recover, which reopens a
 * failed port or one whose last applied open did not succeed. Read does not recover: a failed read
 * only marks the channel failed. Setup edits the settings in the view and restores the snapshot on
 * Cancel.
 */
#include "serial/RS232Channel.h"

#include <utility>

TRS232Channel::TRS232Channel(std::unique_ptr<IComPropertiesView> view)
    : Properties(std::make_unique<TComProperties>()),
      Dialog(std::make_unique<TComPropertiesDialog>(std::move(view))) {
    // Open takes its texts from this dialog, so the pointer is set before any Open.
    Properties->Dialog = Dialog.get();
}

// Members go in reverse order: the settings dialog with its window first, then the port.
TRS232Channel::~TRS232Channel() = default;

bool TRS232Channel::LoadSettings(const std::string& fileName) {
    return Dialog->LoadSettings(fileName);
}

bool TRS232Channel::SaveSettings(const std::string& fileName) {
    return Dialog->SaveSettings(fileName);
}

bool TRS232Channel::Open() {
    // Cleared first so that an exception from ApplySettings stops Recover from retrying until
    // settings are applied again. If ApplySettings returns, even without an open port, Recover
    // retries.
    applied_ = false;
    try {
        Properties->ApplySettings();
    } catch (...) {
        State = kChannelNotOpen;
        throw;
    }
    applied_ = true;
    State = Properties->Opened ? kChannelOpen : kChannelNotOpen;
    return State == kChannelOpen;
}

void TRS232Channel::Close() {
    Properties->Close();
}

void TRS232Channel::CheckTransfer(const uint8_t* buffer, int32_t count) const {
    // A negative count or a null buffer is refused like a closed channel; Write reports it as
    // count 0 without marking the channel failed.
    if (State != kChannelOpen || !buffer || count < 0) throw EInvalidRS232Operation();
}

void TRS232Channel::Recover() {
    TSerialPort* port = Properties->Handle.get();
    // A hung-up line turns an open channel into a failed one, which is reopened below.
    if (State == kChannelOpen && port && port->HungUp()) State = kChannelFailed;
    if (State == kChannelOpen || (State == kChannelNotOpen && !applied_)) return;
    try {
        Properties->Open();
    } catch (const std::exception&) {
        // The port is back but the rate text never reached conversion before: it cannot be
        // used, and is not tried again until settings are applied anew.
        applied_ = false;
        State = kChannelNotOpen;
        return;
    }
    if (Properties->Opened) State = kChannelOpen;
}

bool TRS232Channel::Write(const uint8_t* buffer, int32_t& count) {
    Recover();
    try {
        CheckTransfer(buffer, count);
        uint32_t written = 0;
        TSerialPort* port = Properties->Handle.get();
        if (!port || !port->Write(buffer, static_cast<uint32_t>(count), written))
            throw ERS232Failure();
        count = static_cast<int32_t>(written);
        return true;
    } catch (const EInvalidRS232Operation&) {
        count = 0;
        return false;
    } catch (const ERS232Failure&) {
        count = 0;
        State = kChannelFailed;
        return false;
    }
}

bool TRS232Channel::Read(uint8_t* buffer, int32_t size, uint32_t& count) {
    count = 0;
    try {
        CheckTransfer(buffer, size);
    } catch (const EInvalidRS232Operation&) {
        return false;
    }
    // After a failed read (the other side gone, say) the next write opens the port again.
    TSerialPort* port = Properties->Handle.get();
    uint32_t received = 0;
    if (!port || !port->Read(buffer, static_cast<uint32_t>(size), received)) {
        State = kChannelFailed;
        return false;
    }
    count = received;
    return true;
}

bool TRS232Channel::DiscardInput() {
    Recover();
    TSerialPort* port = Properties->Handle.get();
    return State == kChannelOpen && port && port->PurgeInput();
}

bool TRS232Channel::Setup() {
    IComPropertiesView* view = Dialog->View();
    if (!view) return false;
    // Taken before Execute because the view edits the texts in place; Cancel puts them back.
    TComSnapshot snapshot = Dialog->GetSnapshot();
    if (view->Execute(*Dialog)) return true;
    Dialog->RestoreSnapshot(snapshot);
    return false;
}
