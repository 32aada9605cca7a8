#pragma once
// What the .daf reader and writer share about the file's text: its line end and its only
// separator, the space (every other byte, control codes included, is part of a name, caption or
// value and is kept as it is).

#include <string_view>

inline constexpr std::string_view DafLineEnd = "\r\n";

inline bool IsDafBlank(char c) {
    return c == ' ';
}

inline std::string_view TrimDafLeft(std::string_view s) {
    while (!s.empty() && IsDafBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

inline std::string_view TrimDafRight(std::string_view s) {
    while (!s.empty() && IsDafBlank(s.back()))
        s.remove_suffix(1);
    return s;
}
