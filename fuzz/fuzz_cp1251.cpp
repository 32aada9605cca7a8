// Code page conversion on arbitrary bytes, checked against the C library's own converter
// (iconv), which leaves the one unassigned byte 0x98 out; here it stands for U+0098:
// - decoding gives each byte's character, and encoding the result gives the bytes back;
// - encoding valid UTF-8 gives each character's byte, or "?" for characters without one;
// - encoding anything gives at most one byte per input byte.
#include "FuzzSupport.h"
#include "text/Cp1251.h"

#include <array>
#include <cstring>
#include <iconv.h>
#include <map>

namespace {

// Converts the whole text with iconv; false when the text is not valid in the source coding.
bool Iconv(const char* to, const char* from, std::string_view text, std::string& out) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) FuzzFailure("iconv_open", __FILE__, __LINE__);
    std::string in(text);
    out.assign(in.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return ok;
}

struct TReference {
    std::array<std::string, 256> Utf8; // each byte's character in UTF-8
    std::map<char32_t, char> Bytes;    // each character's byte
};

const TReference& Reference() {
    static const TReference reference = [] {
        TReference r;
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            std::string utf8, utf32;
            if (b == 0x98)
                utf8 = "\xC2\x98";
            else if (!Iconv("UTF-8", "CP1251", byte, utf8))
                FuzzFailure("every byte but 0x98 has a character", __FILE__, __LINE__);
            Iconv("UTF-32LE", "UTF-8", utf8, utf32);
            char32_t cp = 0;
            std::memcpy(&cp, utf32.data(), sizeof cp);
            r.Utf8[b] = utf8;
            r.Bytes[cp] = static_cast<char>(b);
        }
        return r;
    }();
    return reference;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TReference& reference = Reference();
    const std::string bytes(InputText(data, size));

    std::string decoded;
    for (char c : bytes)
        decoded += reference.Utf8[static_cast<unsigned char>(c)];
    FUZZ_REQUIRE(Cp1251ToUtf8(bytes) == decoded);
    FUZZ_REQUIRE(Utf8ToCp1251(decoded) == bytes);

    const std::string encoded = Utf8ToCp1251(bytes);
    FUZZ_REQUIRE(encoded.size() <= bytes.size());
    std::string utf32;
    if (Iconv("UTF-32LE", "UTF-8", bytes, utf32)) {
        std::string expected;
        for (size_t i = 0; i < utf32.size(); i += 4) {
            char32_t cp = 0;
            std::memcpy(&cp, utf32.data() + i, sizeof cp);
            const auto byte = reference.Bytes.find(cp);
            expected += byte == reference.Bytes.end() ? '?' : byte->second;
        }
        FUZZ_REQUIRE(encoded == expected);
    }
    return 0;
}
