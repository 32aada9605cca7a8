// Serial port on Windows: the Win32 communications calls on a handle opened for synchronous
// input and output. The platform times reads and writes itself from COMMTIMEOUTS.
#include "serial/SerialPort.h"
#include "serial/SerialPorts.h"

#include <windows.h>

namespace {

// A port without modem lines (under Wine, a pseudo-terminal mapped as a COM port) refuses the
// line commands with this code; there is no line to drive.
bool NoModemLines(DWORD error) {
    return error == ERROR_NOT_SUPPORTED;
}

DWORD EscapeCode(TLineCommand command) {
    switch (command) {
    case TLineCommand::SetDTR:
        return SETDTR;
    case TLineCommand::ClrDTR:
        return CLRDTR;
    case TLineCommand::SetRTS:
        return SETRTS;
    case TLineCommand::ClrRTS:
        return CLRRTS;
    }
    return 0;
}

class TWin32SerialPort : public TSerialPort {
public:
    explicit TWin32SerialPort(HANDLE handle) : Handle(handle) {}
    ~TWin32SerialPort() override { CloseHandle(Handle); }

    bool GetState(TPortConfig& config) override {
        Reported = DCB{};
        Reported.DCBlength = sizeof Reported;
        if (!GetCommState(Handle, &Reported)) return false;
        HaveReported = true;
        config.BaudRate = static_cast<int32_t>(Reported.BaudRate);
        config.ByteSize = Reported.ByteSize;
        config.Parity = Reported.Parity;
        config.StopBits = Reported.StopBits;
        return true;
    }

    // Only rate, byte size, parity and stop bits change; flow control, the DTR and RTS control
    // modes and the special characters are written back as the port reported them. A rate
    // below 1 is refused here, as on Linux, rather than passed on as a huge unsigned number.
    bool SetState(const TPortConfig& config) override {
        if (!HaveReported || config.BaudRate <= 0) return false;
        DCB dcb = Reported;
        dcb.BaudRate = static_cast<DWORD>(config.BaudRate);
        dcb.ByteSize = config.ByteSize;
        dcb.Parity = config.Parity;
        dcb.StopBits = config.StopBits;
        return SetCommState(Handle, &dcb) != 0;
    }

    bool SetTimeouts(const TCommTimeouts& timeouts) override {
        COMMTIMEOUTS t{timeouts.ReadIntervalTimeout, timeouts.ReadTotalTimeoutMultiplier,
                       timeouts.ReadTotalTimeoutConstant, timeouts.WriteTotalTimeoutMultiplier,
                       timeouts.WriteTotalTimeoutConstant};
        return SetCommTimeouts(Handle, &t) != 0;
    }

    bool GetMask(uint32_t& mask) override {
        DWORD m = 0;
        if (!GetCommMask(Handle, &m)) return false;
        mask = m;
        return true;
    }
    bool SetMask(uint32_t mask) override { return SetCommMask(Handle, mask) != 0; }

    bool Escape(TLineCommand command) override {
        if (EscapeCommFunction(Handle, EscapeCode(command))) return true;
        return NoModemLines(GetLastError());
    }

    bool PurgeInput() override { return PurgeComm(Handle, PURGE_RXCLEAR) != 0; }
    // A port that is gone (an unplugged adapter) no longer answers for its error state.
    bool HungUp() override {
        DWORD errors = 0;
        COMSTAT status{};
        return ClearCommError(Handle, &errors, &status) == 0;
    }

    bool Write(const uint8_t* buffer, uint32_t count, uint32_t& written) override {
        DWORD n = 0;
        bool ok = WriteFile(Handle, buffer, count, &n, nullptr) != 0;
        written = ok ? n : 0;
        return ok;
    }

    bool Read(uint8_t* buffer, uint32_t count, uint32_t& received) override {
        DWORD n = 0;
        bool ok = ReadFile(Handle, buffer, count, &n, nullptr) != 0;
        received = ok ? n : 0;
        return ok;
    }

private:
    HANDLE Handle;
    DCB Reported{};
    bool HaveReported = false;
};

} // namespace

// "COMn" goes through the device namespace, where COM10 and above are found too (the plain
// name reaches only COM1 to COM9); any other name, "\\.\..." included, is used as it stands.
std::string TSerialPort::DevicePath(const std::string& name) {
    return ComNumber(name) ? "\\\\.\\" + name : name;
}

std::unique_ptr<TSerialPort> TSerialPort::Open(const std::string& name) {
    HANDLE handle = CreateFileA(DevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<TWin32SerialPort>(handle);
}
