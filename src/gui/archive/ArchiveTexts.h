#pragma once
// Code page 1251 texts of the archive windows to and from the toolkit's texts, and the texts
// that name a partial archive.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

// One table look-up per character: fast enough for every cell of a large archive.
QString FromCp1251(std::string_view text);
std::string ToCp1251(const QString& text);

// What a partial archive holds: "Прочитано записей: 2 из 10".
QString RecordsReadText(int32_t records, int32_t asked);
// The archive page's line over a partial archive.
QString PartialArchiveText(int32_t records, int32_t asked);
