// The simulator's line on Windows: a serial port through the program's own port layer. A
// pseudo-terminal needs Linux.
#include "SimPort.h"

#include "SimClock.h"

namespace {

constexpr auto kDtrDrop = milliseconds(500);
// Writes end after this long when the other side holds the line up (flow control).
constexpr uint32_t kStuckWriteMs = 1000;

} // namespace

SimPort::~SimPort() {
    Close();
}

bool SimPort::OpenPty(const std::string&, std::string& error) {
    error = "a pseudo-terminal needs Linux; on Windows serve a serial port with --device COMn";
    return false;
}

bool SimPort::OpenDevice(const std::string& path, int baud, std::string& error) {
    name_ = lineName_ = path;
    serial_ = TSerialPort::Open(path);
    if (!serial_) {
        error = "cannot open " + path + " (it does not exist or another program holds it)";
        return false;
    }
    TPortConfig config;
    bool ok = serial_->GetState(config);
    config.BaudRate = baud;
    config.ByteSize = 8;
    config.Parity = 0;
    config.StopBits = 0;
    // Reads return at once with what has arrived, or after 50 ms with nothing.
    ok = ok && serial_->SetState(config) &&
         serial_->SetTimeouts({UINT32_MAX, UINT32_MAX, 50, 0, kStuckWriteMs}) &&
         serial_->PurgeInput();
    if (!ok) {
        error = "cannot set up " + path + " at " + std::to_string(baud) + " baud";
        serial_.reset();
    }
    return ok;
}

bool SimPort::Hangup(std::string&) {
    serial_->Escape(TLineCommand::ClrDTR);
    WaitUntil(Now() + kDtrDrop);
    serial_->Escape(TLineCommand::SetDTR);
    return true;
}

SimPort::ClientChanges SimPort::TakeClientChanges() {
    return {};
}

bool SimPort::Write(const uint8_t* data, size_t count) {
    uint32_t written = 0;
    return serial_->Write(data, static_cast<uint32_t>(count), written) && written == count;
}

void SimPort::Close() {
    serial_.reset();
}
