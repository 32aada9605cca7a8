#pragma once
// The simulator's log on stderr: one line per event, with the seconds since start.

#include <string>
#include <string_view>

class SimLog {
public:
    explicit SimLog(bool quiet);
    void Line(const std::string& text) const;
    // Request or reply text with control and non-ASCII bytes written as \xNN.
    static std::string Printable(std::string_view bytes);

private:
    bool quiet_;
};
