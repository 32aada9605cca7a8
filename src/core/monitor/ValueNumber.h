#pragma once
// The unit's value texts as numbers, for plots.

#include <optional>
#include <string>

// A decimal number with an optional sign, "." or "," as the decimal mark and an optional
// exponent, blanks around it allowed; nullopt for an empty text, "@@" or anything else.
std::optional<double> ValueNumber(const std::string& text);
