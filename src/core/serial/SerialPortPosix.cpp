// Serial port on Linux: a terminal device in raw mode, any integer rate through the termios
// record with free speeds, and read and write time-outs timed with poll and the monotonic clock.
#include "serial/SerialPort.h"
#include "serial/SerialPorts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

namespace {

// Linux's termios record with free input and output speeds (the generic kernel layout).
struct TermiosWithSpeed {
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};

const unsigned long kGetTermios = _IOR('T', 0x2A, TermiosWithSpeed);
const unsigned long kSetTermios = _IOW('T', 0x2B, TermiosWithSpeed);
constexpr tcflag_t kBaudOther = 0010000; // rate given in c_ispeed/c_ospeed
constexpr tcflag_t kInputBaudMask = 002003600000;

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNever = INT64_MAX;
// Time-outs longer than this (about 30 years, from negative settings) count as none.
constexpr uint64_t kLongestWaitMs = 1000000000000;

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// End of a multiplier * count + constant ms time-out started at start; kNever when both are 0.
int64_t TotalEnd(int64_t start, uint32_t multiplier, uint32_t constant, uint32_t count) {
    if (multiplier == 0 && constant == 0) return kNever;
    uint64_t ms = static_cast<uint64_t>(multiplier) * count + constant;
    if (ms > kLongestWaitMs) return kNever;
    return start + static_cast<int64_t>(ms) * kNsPerMs;
}

enum class TWait { Ready, HungUp, Failed };

// Waits until fd is ready for events, end passes or a signal arrives; HungUp when the other
// side has gone.
TWait WaitReady(int fd, short events, int64_t end) {
    pollfd p{fd, events, 0};
    timespec wait{};
    timespec* timeout = nullptr;
    if (end != kNever) {
        int64_t left = std::max<int64_t>(end - NowNs(), 0);
        wait.tv_sec = static_cast<time_t>(left / 1000000000);
        wait.tv_nsec = static_cast<long>(left % 1000000000);
        timeout = &wait;
    }
    int r = ppoll(&p, 1, timeout, nullptr);
    if (r < 0) return errno == EINTR ? TWait::Ready : TWait::Failed;
    if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return TWait::HungUp;
    return TWait::Ready;
}

tcflag_t ByteSizeFlag(uint8_t size) {
    switch (size) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    case 8:
        return CS8;
    default:
        return 0;
    }
}

uint8_t ByteSizeOf(tcflag_t cflag) {
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

uint8_t ParityOf(tcflag_t cflag) {
    if (!(cflag & PARENB)) return 0;
    if (cflag & CMSPAR) return (cflag & PARODD) ? 3 : 4;
    return (cflag & PARODD) ? 1 : 2;
}

uint8_t StopBitsOf(tcflag_t cflag) {
    return (cflag & CSTOPB) ? 2 : 0;
}

tcflag_t ParityFlags(uint8_t parity) {
    static const tcflag_t kFlags[] = {0, PARENB | PARODD, PARENB, PARENB | CMSPAR | PARODD,
                                      PARENB | CMSPAR};
    return kFlags[parity];
}

// A device without modem lines (a pseudo-terminal) refuses line commands with one of these.
bool NoModemLines(int error) {
    return error == ENOTTY || error == EINVAL;
}

class TPosixSerialPort : public TSerialPort {
public:
    explicit TPosixSerialPort(int fd) : Fd(fd) {}
    ~TPosixSerialPort() override {
        ioctl(Fd, TIOCNXCL);
        close(Fd);
    }

    bool GetState(TPortConfig& config) override {
        if (ioctl(Fd, kGetTermios, &Reported) != 0) return false;
        HaveReported = true;
        config.BaudRate = static_cast<int32_t>(std::min<speed_t>(Reported.c_ospeed, INT32_MAX));
        config.ByteSize = ByteSizeOf(Reported.c_cflag);
        config.Parity = ParityOf(Reported.c_cflag);
        config.StopBits = StopBitsOf(Reported.c_cflag);
        return true;
    }

    // Raw bytes: no echo, no line editing, no translation, no signals and no software flow
    // control (binary frames hold the XON and XOFF codes). Hardware flow control and the
    // modem-line behaviour on close stay as the port reported them.
    bool SetState(const TPortConfig& config) override {
        tcflag_t size = ByteSizeFlag(config.ByteSize);
        if (!HaveReported || config.BaudRate <= 0 || !size || config.Parity > 4 ||
            (config.StopBits != 0 && config.StopBits != 2))
            return false;
        TermiosWithSpeed t = Reported;
        t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON |
                       IXOFF | IXANY | IMAXBEL | INPCK);
        t.c_oflag &= ~OPOST;
        t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
        t.c_cflag &= ~(CSIZE | CBAUD | kInputBaudMask);
        t.c_cflag |= size | kBaudOther | CLOCAL | CREAD;
        // Parity and stop bits are rewritten only when they change, so that a setting taken
        // over from the port keeps every bit of it.
        if (config.Parity != ParityOf(Reported.c_cflag))
            t.c_cflag = (t.c_cflag & ~(PARENB | PARODD | CMSPAR)) | ParityFlags(config.Parity);
        if (config.StopBits != StopBitsOf(Reported.c_cflag))
            t.c_cflag = (t.c_cflag & ~CSTOPB) | (config.StopBits == 2 ? CSTOPB : 0);
        t.c_ispeed = t.c_ospeed = static_cast<speed_t>(config.BaudRate);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        return ioctl(Fd, kSetTermios, &t) == 0;
    }

    bool SetTimeouts(const TCommTimeouts& timeouts) override {
        Timeouts = timeouts;
        return true;
    }

    // The event mask has no meaning for a terminal device; it is kept for the caller.
    bool GetMask(uint32_t& mask) override {
        mask = Mask;
        return true;
    }
    bool SetMask(uint32_t mask) override {
        Mask = mask;
        return true;
    }

    bool Escape(TLineCommand command) override {
        bool set = command == TLineCommand::SetDTR || command == TLineCommand::SetRTS;
        bool dtr = command == TLineCommand::SetDTR || command == TLineCommand::ClrDTR;
        int bits = dtr ? TIOCM_DTR : TIOCM_RTS;
        if (ioctl(Fd, set ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
        return NoModemLines(errno);
    }

    bool PurgeInput() override { return tcflush(Fd, TCIFLUSH) == 0; }

    bool HungUp() override { return WaitReady(Fd, POLLIN, NowNs()) == TWait::HungUp; }

    bool Write(const uint8_t* buffer, uint32_t count, uint32_t& written) override {
        written = 0;
        const int64_t end = TotalEnd(NowNs(), Timeouts.WriteTotalTimeoutMultiplier,
                                     Timeouts.WriteTotalTimeoutConstant, count);
        while (written < count) {
            ssize_t n = write(Fd, buffer + written, count - written);
            if (n > 0) {
                written += static_cast<uint32_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || errno != EAGAIN) return false;
            if (NowNs() >= end) return true;
            if (WaitReady(Fd, POLLOUT, end) != TWait::Ready) return false;
        }
        return true;
    }

    bool Read(uint8_t* buffer, uint32_t count, uint32_t& received) override {
        received = 0;
        const int64_t totalEnd = TotalEnd(NowNs(), Timeouts.ReadTotalTimeoutMultiplier,
                                          Timeouts.ReadTotalTimeoutConstant, count);
        const int64_t interval = static_cast<int64_t>(Timeouts.ReadIntervalTimeout) * kNsPerMs;
        int64_t lastByte = 0;
        bool hungUp = false;
        while (received < count) {
            ssize_t n = read(Fd, buffer + received, count - received);
            if (n > 0) {
                received += static_cast<uint32_t>(n);
                lastByte = NowNs();
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // End of file or an error such as EIO: the other side has gone.
            // After a hang-up only the bytes still buffered are taken; then the read fails.
            if (n == 0 || errno != EAGAIN || hungUp) return Failed(received);
            int64_t end = totalEnd;
            if (interval > 0 && received > 0) end = std::min(end, lastByte + interval);
            if (NowNs() >= end) return true;
            TWait wait = WaitReady(Fd, POLLIN, end);
            if (wait == TWait::Failed) return Failed(received);
            hungUp = wait == TWait::HungUp;
        }
        return true;
    }

private:
    static bool Failed(uint32_t& received) {
        received = 0;
        return false;
    }

    int Fd;
    TermiosWithSpeed Reported{};
    bool HaveReported = false;
    TCommTimeouts Timeouts;
    uint32_t Mask = 0;
};

} // namespace

std::string TSerialPort::DevicePath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    if (unsigned n = ComNumber(name)) return "/dev/ttyS" + std::to_string(n - 1);
    return "/dev/" + name;
}

std::unique_ptr<TSerialPort> TSerialPort::Open(const std::string& name) {
    int fd = open(DevicePath(name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The lock keeps out every other opener, root included; TIOCEXCL also keeps out programs
    // that do not lock.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    return std::make_unique<TPosixSerialPort>(fd);
}
