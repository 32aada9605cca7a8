#include "platform/RegularFile.h"

std::string TooLargeReason(int64_t maxSize, const std::string& what) {
    const bool mebibytes = maxSize >= (int64_t{1} << 20);
    return "larger than " + std::to_string(mebibytes ? maxSize >> 20 : maxSize >> 10) +
           (mebibytes ? " MiB" : " KiB") + ", the largest " + what + " read";
}

TRegularFileReader::~TRegularFileReader() {
    Close();
}

bool TRegularFileReader::Open(const std::string& path, int64_t maxSize, std::string& why,
                              const std::string& what) {
    Close();
    unsigned mode = 0;
    if (OpenAndStat(path, mode, why)) {
        why = NotRegularFileReason(mode);
        if (why.empty() && size_ > maxSize) why = TooLargeReason(maxSize, what);
        if (why.empty()) return true;
    }
    Close();
    return false;
}

bool TRegularFileReader::ReadRest(std::string& text, int64_t maxSize, std::string& why,
                                  const std::string& what) {
    text.clear();
    char buffer[1 << 16];
    for (;;) {
        const int64_t n = Read(buffer, sizeof buffer, why);
        if (n <= 0) break;
        if (static_cast<int64_t>(text.size()) + n > maxSize) {
            why = TooLargeReason(maxSize, what);
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return why.empty();
}

bool ReadWholeRegularFile(const std::string& path, int64_t maxSize, std::string& text,
                          std::string& why, const std::string& what) {
    TRegularFileReader file;
    return file.Open(path, maxSize, why, what) && file.ReadRest(text, maxSize, why, what);
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        const size_t afterCrs = text.find_first_not_of('\r', end);
        pos = (afterCrs != std::string_view::npos && text[afterCrs] == '\n' ? afterCrs : end) + 1;
    }
    return lines;
}
