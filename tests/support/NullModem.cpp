// nullmodem LINK_A LINK_B: a virtual null-modem cable for the Windows tests under Wine. Two
// pseudo-terminals in raw mode behind the two links, every byte written to one read from the
// other. Prints "ready" once both links are in place; SIGTERM or SIGINT ends it and removes
// the links.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <termios.h>

namespace {

volatile std::sig_atomic_t stop = 0;

bool Open(const char* link, int& master) {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // The slave stays open here, so that the line keeps its settings between clients.
    unlink(link);
    return symlink(name, link) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: nullmodem LINK_A LINK_B\n");
        return 2;
    }
    std::signal(SIGTERM, [](int) { stop = 1; });
    std::signal(SIGINT, [](int) { stop = 1; });
    int a = -1, b = -1;
    if (!Open(argv[1], a) || !Open(argv[2], b)) {
        std::perror("nullmodem");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buf[4096];
    while (!stop) {
        if (poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0 && write(fds[1 - i].fd, buf, static_cast<size_t>(n)) != n) break;
        }
    }
    unlink(argv[1]);
    unlink(argv[2]);
    return 0;
}
