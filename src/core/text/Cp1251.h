#pragma once
// Conversion between the system's single-byte code page 1251 texts and UTF-8 (the toolkit's
// texts and the Russian literals of the source).

#include <string>

// Every byte maps to one character; the one unassigned code, 0x98, maps to U+0098.
std::string Cp1251ToUtf8(const std::string& text);

// Characters with no 1251 code, and malformed UTF-8 sequences, become "?".
std::string Utf8ToCp1251(const std::string& text);

// As Utf8ToCp1251, but false (out untouched) when a character has no 1251 code or the text
// is not well-formed UTF-8: for texts that must reach the unit as typed.
bool Utf8ToCp1251Exact(const std::string& text, std::string& out);
