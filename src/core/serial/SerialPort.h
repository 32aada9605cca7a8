#pragma once
// The platform's serial port: open by name, read-modify-write of the line settings, time-outs,
// modem-line commands and blocking reads and writes that end by the time-outs. One
// implementation file per platform; CMake picks it.

#include <cstdint>
#include <memory>
#include <string>

// Line settings the program changes; everything else the port reports is written back as it was.
struct TPortConfig {
    int32_t BaudRate = 0;
    uint8_t ByteSize = 8;
    uint8_t Parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t StopBits = 0; // 0 one, 1 one and a half, 2 two
};

// Read and write time-outs in milliseconds. A read for N bytes ends when N have arrived, when
// the gap after a received byte exceeds ReadIntervalTimeout (0: no interval limit), or when
// ReadTotalTimeoutMultiplier * N + ReadTotalTimeoutConstant have passed (both 0: no total
// limit). A write of N bytes ends when all are written or WriteTotalTimeoutMultiplier * N +
// WriteTotalTimeoutConstant have passed (both 0: not timed).
struct TCommTimeouts {
    uint32_t ReadIntervalTimeout = 0;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 0;
    uint32_t WriteTotalTimeoutMultiplier = 0;
    uint32_t WriteTotalTimeoutConstant = 0;
};

inline constexpr uint32_t kEventRxChar = 1;

enum class TLineCommand { SetDTR, ClrDTR, SetRTS, ClrRTS };

class TSerialPort {
public:
    // Opens the port exclusively; nullptr with errno set when it cannot be opened (EBUSY when
    // another program holds it; not set on Windows).
    static std::unique_ptr<TSerialPort> Open(const std::string& name);
    // The device a port name stands for: "COMn" is the n-th serial device, a name containing
    // "/" is a path as it stands, any other name is looked up in the device folder.
    static std::string DevicePath(const std::string& name);

    virtual ~TSerialPort() = default;

    virtual bool GetState(TPortConfig& config) = 0;
    virtual bool SetState(const TPortConfig& config) = 0;
    virtual bool SetTimeouts(const TCommTimeouts& timeouts) = 0;
    virtual bool GetMask(uint32_t& mask) = 0;
    virtual bool SetMask(uint32_t mask) = 0;
    virtual bool Escape(TLineCommand command) = 0;
    // Drops the bytes received and not yet read.
    virtual bool PurgeInput() = 0;
    // The other side has gone (an unplugged adapter, a closed pseudo-terminal); asks without
    // waiting.
    virtual bool HungUp() = 0;
    // True with written < count only when write time-outs are set and expire.
    virtual bool Write(const uint8_t* buffer, uint32_t count, uint32_t& written) = 0;
    // True when the read ends by count bytes or by a time-out (received < count then);
    // false on a failure of the port or a hang-up of the other side.
    virtual bool Read(uint8_t* buffer, uint32_t count, uint32_t& received) = 0;
};
