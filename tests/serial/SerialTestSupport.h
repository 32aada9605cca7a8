/*
 * Helpers shared by the serial tests. PtyPair gives a pseudo-terminal whose slave path the code
 * under test opens while the test drives the master descriptor. ScratchProgramDir makes a
 * temporary folder and installs it as the program folder through SetPreDefault. ElapsedMs times a
 * call on the steady clock. Both classes own a system resource released in their destructor, so
 * they cannot be copied.
 */
#pragma once
// Helpers of the serial tests: a pseudo-terminal pair, a scratch program folder, a clock.

#include "platform/PreDefault.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

// A pseudo-terminal: the test holds the master side, the code under test opens SlavePath.
class PtyPair {
public:
    PtyPair() {
        int slave = -1;
        char name[256] = {};
        if (openpty(&Master, &slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        // The slave descriptor is closed at once, so the only one open on it is the one the code
        // under test opens by path.
        close(slave);
        SlavePath = name;
    }
    ~PtyPair() { HangUp(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    void Send(const std::string& bytes) const {
        // A short write throws, so a test never runs with fewer bytes queued than it meant.
        if (write(Master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("write to the master side failed");
    }

    // Collects up to count bytes that reach the master side within waitMs.
    std::string Receive(size_t count, int waitMs = 2000) const {
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (got.size() < count) {
            // The remaining time is recomputed each round. Once it reaches zero, or poll reports
            // no data or an error, the bytes gathered so far are returned.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd p{Master, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char buf[512];
            // Reads no more than is still wanted, so bytes beyond count stay queued on the master.
            ssize_t n = read(Master, buf, std::min(sizeof buf, count - got.size()));
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }

    void HangUp() {
        // Setting Master to -1 makes a second call, including the one from the destructor, do
        // nothing.
        if (Master >= 0) close(Master);
        Master = -1;
    }

    int Master = -1;
    std::string SlavePath;
};

// A fresh folder that stands for the program folder while the test runs.
class ScratchProgramDir {
public:
    explicit ScratchProgramDir(uint32_t platformId = kPlatformIdNT) {
        // mkdtemp replaces the six X characters in place with a unique suffix and creates the
        // folder.
        char pattern[] = "/tmp/zot-serial-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        Path = pattern;
        TOSVersionInfo version;
        version.PlatformId = platformId;
        // Both folders given to SetPreDefault are the scratch folder with a trailing slash. The
        // platform info carries the requested platform id.
        SetPreDefault(Path + "/", Path + "/", std::make_unique<TPlatformInfo>(version));
    }
    ~ScratchProgramDir() {
        std::error_code ec;
        // Tests may leave the folder read-only, so owner rights are restored first to let
        // remove_all delete its contents. Errors land in ec and are ignored.
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(Path, ec);
    }
    ScratchProgramDir(const ScratchProgramDir&) = delete;
    ScratchProgramDir& operator=(const ScratchProgramDir&) = delete;

    std::string File(const std::string& name) const { return Path + "/" + name; }

    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }

    std::string Get(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        // A file that cannot be opened yields an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string Path;
};

// Milliseconds spent by f.
template <class F> double ElapsedMs(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
