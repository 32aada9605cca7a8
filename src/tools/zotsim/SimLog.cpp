/*
 * The simulator's log, stamped with the seconds since `started`, a static time taken at program
 * start, and the conversion of raw bytes to printable text.
 */
#include "SimLog.h"

#include <cstdio>

#include "SimClock.h"

namespace {
const SimTime started = Now();
}

SimLog::SimLog(bool quiet) : quiet_(quiet) {}

void SimLog::Line(const std::string& text) const {
    if (quiet_) return;
    const double seconds = std::chrono::duration<double>(Now() - started).count();
    // E.g. 2.5 s after start gives "[    2.500] text"; the flush makes each line appear at once.
    std::fprintf(stderr, "[%9.3f] %s\n", seconds, text.c_str());
    std::fflush(stderr);
}

std::string SimLog::Printable(std::string_view bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        // Only the bytes 0x20..0x7E are copied as they are; e.g. a carriage return (0x0D) becomes
        // the four characters "\x0D".
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}
