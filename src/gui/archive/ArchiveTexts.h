#pragma once
// Code page 1251 texts of the archive windows to and from the toolkit's texts.

#include <QString>
#include <string>
#include <string_view>

// One table look-up per character: fast enough for every cell of a large archive.
QString FromCp1251(std::string_view text);
std::string ToCp1251(const QString& text);
