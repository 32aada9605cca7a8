/*
 * Converts 1251 text to QString through a 256-entry table built once from Cp1251ToUtf8, so each
 * byte costs one look-up instead of a UTF-8 round trip. The other direction goes through UTF-8 and
 * Utf8ToCp1251. The partial-archive texts fill the Msg templates with the record counts.
 */
#include "gui/archive/ArchiveTexts.h"
#include "gui/common/OperatorMessages.h"

#include "text/Cp1251.h"

#include <array>

namespace {

std::array<char16_t, 256> BuildTable() {
    std::array<char16_t, 256> table{};
    for (int code = 0; code < 256; ++code) {
        const QString text =
            QString::fromStdString(Cp1251ToUtf8(std::string(1, static_cast<char>(code))));
        // A byte whose conversion is empty becomes '?'. Only the first UTF-16 unit is kept, which
        // holds the whole character for code page 1251.
        table[code] = text.isEmpty() ? u'?' : text.at(0).unicode();
    }
    return table;
}

} // namespace

QString FromCp1251(std::string_view text) {
    static const std::array<char16_t, 256> table = BuildTable();
    // The uninitialised string is filled completely below, one character per byte.
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = result.data();
    for (char c : text)
        *out++ = QChar(table[static_cast<unsigned char>(c)]);
    return result;
}

std::string ToCp1251(const QString& text) {
    return Utf8ToCp1251(text.toStdString());
}

QString RecordsReadText(int32_t records, int32_t asked) {
    return QString(Msg::RecordsRead).arg(records).arg(asked);
}

QString PartialArchiveText(int32_t records, int32_t asked) {
    return Msg::ArchivePartial + RecordsReadText(records, asked);
}
