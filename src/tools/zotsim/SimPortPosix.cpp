#include "SimPort.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "SimClock.h"

namespace {

constexpr auto kStuckWrite = milliseconds(1000);
constexpr auto kDtrDrop = milliseconds(500);

constexpr std::array<std::pair<int, speed_t>, 19> kSpeeds{{
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
}};

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool SetRaw(int fd, speed_t speed, bool setSpeed) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (setSpeed && (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0)) return false;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

} // namespace

SimPort::~SimPort() {
    Close();
}

bool SimPort::OpenPty(const std::string& link, std::string& error) {
    name_ = link;
    struct stat st {};
    if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = link + " exists and is not a symbolic link";
        return false;
    }
    return NewPty(error) && PointLink(error);
}

bool SimPort::NewPty(std::string& error) {
    fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) {
        error = SystemError("cannot open a pseudo-terminal");
        return false;
    }
    char name[128];
    if (ptsname_r(fd_, name, sizeof name) != 0) {
        error = SystemError("cannot name the pseudo-terminal");
        return false;
    }
    lineName_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0 || !SetRaw(slave_, B9600, false)) {
        error = SystemError("cannot set up " + lineName_);
        return false;
    }
    WatchClients();
    return true;
}

void SimPort::WatchClients() {
    // A watch on the slave device reports each open and close by a client; the simulator's
    // own descriptor was opened before it.
    if (watch_ >= 0) close(watch_);
    clients_ = 0;
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0 && inotify_add_watch(watch_, lineName_.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        close(watch_);
        watch_ = -1;
    }
}

SimPort::ClientChanges SimPort::TakeClientChanges() {
    ClientChanges changes;
    alignas(inotify_event) char events[1024];
    ssize_t n = 0;
    while ((n = read(watch_, events, sizeof events)) > 0)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            changes.opened += (e->mask & IN_OPEN) != 0;
            changes.closed += (e->mask & IN_CLOSE) != 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    clients_ = std::max(0, clients_ + changes.opened - changes.closed);
    if (changes.closed > 0 && clients_ == 0) {
        // A client killed while it held the line leaves it in exclusive use (TIOCEXCL stays on
        // a pseudo-terminal as long as its other side is open): released here, as a real
        // port's is at its last close, so that the next client of any user gets in.
        ioctl(slave_, TIOCNXCL);
        int waiting = 0;
        if (ioctl(slave_, FIONREAD, &waiting) == 0)
            changes.discarded = static_cast<size_t>(waiting);
        tcflush(slave_, TCIFLUSH);
    }
    return changes;
}

bool SimPort::PointLink(std::string& error) {
    // A new link under a temporary name, renamed over the old one: the path never vanishes.
    const std::string temp = name_ + ".new" + std::to_string(getpid());
    unlink(temp.c_str());
    if (symlink(lineName_.c_str(), temp.c_str()) != 0) {
        error = SystemError("cannot create the link " + temp);
        return false;
    }
    if (rename(temp.c_str(), name_.c_str()) != 0) {
        error = SystemError("cannot create the link " + name_);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool SimPort::OpenDevice(const std::string& path, int baud, std::string& error) {
    name_ = lineName_ = path;
    speed_t speed = 0;
    bool known = false;
    for (const auto& [rate, code] : kSpeeds)
        if (rate == baud) {
            speed = code;
            known = true;
        }
    if (!known) {
        error = "--baud " + std::to_string(baud) + " is not a standard speed of a serial port";
        return false;
    }
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error = SystemError("cannot open " + path);
        return false;
    }
    if (!SetRaw(fd_, speed, true)) {
        error = SystemError("cannot set up " + path);
        return false;
    }
    tcflush(fd_, TCIOFLUSH);
    return true;
}

bool SimPort::Hangup(std::string& error) {
    if (!IsPty()) {
        int dtr = TIOCM_DTR;
        ioctl(fd_, TIOCMBIC, &dtr);
        WaitUntil(Now() + kDtrDrop);
        ioctl(fd_, TIOCMBIS, &dtr);
        return true;
    }
    // The new line takes over the link before the old one closes, so a client that sees the
    // hang-up and opens the link again reaches the new line.
    const int oldFd = std::exchange(fd_, -1);
    const int oldSlave = std::exchange(slave_, -1);
    const std::string oldName = lineName_;
    const bool renewed = NewPty(error) && PointLink(error);
    if (!renewed) {
        ClosePty();
        fd_ = oldFd;
        slave_ = oldSlave;
        lineName_ = oldName;
        WatchClients();
        return false;
    }
    close(oldSlave);
    close(oldFd);
    return true;
}

bool SimPort::Write(const uint8_t* data, size_t count) {
    const SimTime giveUp = Now() + kStuckWrite;
    while (count > 0) {
        const ssize_t n = write(fd_, data, count);
        if (n > 0) {
            data += n;
            count -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd p{fd_, POLLOUT, 0};
        if (Now() >= giveUp || WaitPoll(&p, 1, &giveUp) <= 0) {
            tcflush(IsPty() ? slave_ : fd_, IsPty() ? TCIFLUSH : TCOFLUSH);
            return false;
        }
    }
    return true;
}

void SimPort::ClosePty() {
    if (slave_ >= 0) close(slave_);
    if (fd_ >= 0) close(fd_);
    slave_ = fd_ = -1;
}

void SimPort::Close() {
    // The link goes before the line: once the pseudo-terminal is closed its number is free for
    // the next one made, which the link must not lead to.
    if (IsPty()) {
        char target[256];
        const ssize_t n = readlink(name_.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == lineName_)
            unlink(name_.c_str());
    }
    ClosePty();
}
