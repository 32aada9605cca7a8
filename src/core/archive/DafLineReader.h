#pragma once
// The .daf reader's lines: a file read in large blocks and handed out line by line.

#include "platform/RegularFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Reads a file line by line in large blocks; a line is handed out without its line end (LF,
// CRs and LF, or a lone CR) and stays valid until the next call. A file that turns out to be no
// text (it holds NUL bytes), or larger than an archive file can be, ends the reading with
// EFileFormatError.
class TDafLineReader {
public:
    explicit TDafLineReader(TRegularFileReader& file) : file_(file), buffer_(1 << 20) {}

    bool Next(std::string_view& line);

    // Whether the last line handed out had its line end (only the file's last line may lack it).
    bool Ended() const { return ended_; }

    // Starts again at the beginning of the file.
    void Rewind();

private:
    void Fill();

    TRegularFileReader& file_;
    std::vector<char> buffer_;
    size_t start_ = 0;
    size_t end_ = 0;
    int64_t total_ = 0;
    bool eof_ = false;
    bool ended_ = true;
};
