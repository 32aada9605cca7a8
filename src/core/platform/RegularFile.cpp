/*
 * Opens a file to read only after fstat on the opened descriptor shows a regular file within the
 * size bound, reads such a file whole while keeping that bound, and splits text into lines.
 * ReadWholeRegularFile leaves every check to OpenFileToRead, and both report a failure through
 * why, which stays empty on success.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string TooLargeReason(int64_t maxSize, const std::string& what) {
    // At or above 1 MiB the bound is given in whole MiB, below it in whole KiB, both rounded down:
    // 1572864 gives "1 MiB", 3000 gives "2 KiB".
    const bool mebibytes = maxSize >= (int64_t{1} << 20);
    return "larger than " + std::to_string(mebibytes ? maxSize >> 20 : maxSize >> 10) +
           (mebibytes ? " MiB" : " KiB") + ", the largest " + what + " read";
}

int OpenFileToRead(const std::string& path, int64_t maxSize, std::string& why,
                   const std::string& what) {
    int fd;
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; an open cut short by a
    // signal is tried again.
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    // fstat checks the descriptor rather than the path, so the result holds for the file that was
    // actually opened.
    if (::fstat(fd, &info) != 0)
        why = std::strerror(errno);
    else
        why = NotRegularFileReason(static_cast<unsigned>(info.st_mode));
    // The size is checked only once the file is known to be regular.
    if (why.empty() && info.st_size > maxSize) why = TooLargeReason(maxSize, what);
    if (!why.empty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadWholeRegularFile(const std::string& path, int64_t maxSize, std::string& text,
                          std::string& why, const std::string& what) {
    const int fd = OpenFileToRead(path, maxSize, why, what);
    if (fd < 0) return false;
    text.clear();
    char buffer[1 << 16];
    for (;;) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno);
        if (n <= 0) break;
        // This also refuses a file that grew past maxSize after the fstat check; text then keeps
        // the bytes already read.
        if (static_cast<int64_t>(text.size()) + n > maxSize) {
            why = TooLargeReason(maxSize, what);
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return why.empty();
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
        // A run of CRs that ends in LF is one line end; otherwise only the first CR is taken:
        // "a\r\r\nb" gives "a","b", while "a\r\rb" gives "a","","b".
        pos = (afterCrs != std::string_view::npos && text[afterCrs] == '\n' ? afterCrs : end) + 1;
    }
    return lines;
}
