#pragma once
// The unit's value texts as numbers: for plots and for comparing a written value with its echo.

#include <optional>
#include <string_view>

// A decimal number with an optional sign, "." or "," as the decimal mark and an optional
// exponent, blanks around it allowed; nullopt for an empty text, "@@" or anything else.
std::optional<double> ValueNumber(std::string_view text);
