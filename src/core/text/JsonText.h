#pragma once
// A text as a JSON string: quoted, with quote, backslash and control characters escaped.
// The text is UTF-8 and passes through byte for byte otherwise.

#include <string>

std::string JsonString(const std::string& utf8);
