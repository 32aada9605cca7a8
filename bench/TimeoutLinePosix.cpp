// On Linux the benchmark holds the master side of a pseudo-terminal and writes the burst.
#include "TimeoutLine.h"

#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// Each burst writes this many 0x55 bytes to the master side.
constexpr int kBurst = 10;

class TPtyLine : public TTimeoutLine {
public:
    TPtyLine(int master, std::string name) : master_(master), name_(std::move(name)) {}
    ~TPtyLine() override { close(master_); }
    std::string PortName() const override { return name_; }
    int Burst(TRS232Channel&) override {
        std::vector<uint8_t> bytes(kBurst, 0x55);
        // Reports kBurst only when the whole burst went out in one write; a short or failed write
        // gives -1.
        return write(master_, bytes.data(), bytes.size()) == kBurst ? kBurst : -1;
    }

private:
    int master_;
    std::string name_;
};

} // namespace

std::unique_ptr<TTimeoutLine> TTimeoutLine::Make() {
    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return nullptr;
    }
    // Only the slave's name is kept, for the channel to open by name; the master stays open until
    // the destructor.
    close(slave);
    return std::make_unique<TPtyLine>(master, name);
}
