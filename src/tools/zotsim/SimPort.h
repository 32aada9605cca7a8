#pragma once
// The simulator's end of the line: a new pseudo-terminal behind a stable symbolic link (Linux),
// or a real serial port (on Windows through the program's serial port layer).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "serial/SerialPort.h"

class SimPort {
public:
    SimPort() = default;
    ~SimPort();
    SimPort(const SimPort&) = delete;
    SimPort& operator=(const SimPort&) = delete;

    // Opens a pseudo-terminal, sets it raw and points the link at its slave side. The
    // simulator keeps a slave descriptor of its own, so the line stays usable while no
    // client has it open.
    bool OpenPty(const std::string& link, std::string& error);
    // Opens a serial port raw at the given speed (8 data bits, no parity, one stop bit).
    bool OpenDevice(const std::string& path, int baud, std::string& error);

    int Fd() const { return fd_; }                        // on Linux
    TSerialPort* Serial() const { return serial_.get(); } // on Windows
    bool IsPty() const { return slave_ >= 0; }
    // What the simulator announces: the link, or the device.
    const std::string& Name() const { return name_; }
    // The line behind it: the pseudo-terminal's slave device, or the device.
    const std::string& LineName() const { return lineName_; }

    // Hangs the line up. A pseudo-terminal is closed, so its clients see a hang-up, and a new
    // one takes over the link; a serial port drops DTR for half a second.
    bool Hangup(std::string& error);

    // Watched for clients opening and closing a pseudo-terminal (-1 on a serial port).
    int ClientWatchFd() const { return watch_; }
    struct ClientChanges {
        int opened = 0;
        int closed = 0;
        size_t discarded = 0; // unread bytes dropped when the last client closed
    };
    // After the watch fired: the opens and closes since the last call. When the last client
    // closes, the bytes it did not read are dropped, as a real port loses what arrives while
    // it is closed.
    ClientChanges TakeClientChanges();
    // Whether a client has the line open (always true on a serial port).
    bool HasClient() const { return watch_ < 0 || clients_ > 0; }

    // Writes all bytes. When nobody reads the line and it stays full for a second, the
    // bytes waiting for the reader are discarded and false is returned.
    bool Write(const uint8_t* data, size_t count);

    // Closes the line and removes the link when it still points at this pseudo-terminal.
    void Close();

private:
    int fd_ = -1;
    std::unique_ptr<TSerialPort> serial_;
    int slave_ = -1;
    int watch_ = -1;
    int clients_ = 0;
    std::string name_;
    std::string lineName_;

    bool NewPty(std::string& error);
    bool PointLink(std::string& error);
    void WatchClients();
    void ClosePty();
};
