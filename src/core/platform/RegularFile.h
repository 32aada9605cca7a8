#pragma once
// Reading a file only when it is a regular file of a bounded size, and the words that say what
// a path is when it is not one (a named pipe would make a reader wait for a writer, a device
// or a huge file would never end, and a saver must not put a file in the place of either).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a path that is not a regular file is, as a refusal: "not a regular file but a named
// pipe (FIFO)"; empty for a regular file. mode is st_mode as stat gives it.
std::string NotRegularFileReason(unsigned mode);

// A file open for reading: opened without waiting for a writer, and only when it is a regular
// file of a bounded size; closed with the object. Every reader of the program's files reads
// through it, so that each refuses a named pipe, a device or a folder in the same words.
class TRegularFileReader {
public:
    TRegularFileReader() = default;
    ~TRegularFileReader();
    TRegularFileReader(const TRegularFileReader&) = delete;
    TRegularFileReader& operator=(const TRegularFileReader&) = delete;

    // Opens path when it is a regular file of at most maxSize bytes; false with the reason in
    // why otherwise. what names the kind of file in that reason.
    bool Open(const std::string& path, int64_t maxSize, std::string& why,
              const std::string& what = "file");
    // The file's size when it was opened.
    int64_t Size() const { return size_; }
    // Reads at most count bytes where the last read ended: how many, 0 at the end of the file,
    // -1 with the reason in why.
    int64_t Read(char* buffer, size_t count, std::string& why);
    // The rest of the file, refused when it is more than maxSize bytes (a file that grew since
    // it was opened); false with the reason in why.
    bool ReadRest(std::string& text, int64_t maxSize, std::string& why,
                  const std::string& what = "file");
    // Goes back to the file's start; false with the reason in why.
    bool Rewind(std::string& why);
    void Close();

private:
    // Opens path and takes what it is (st_mode as stat gives it) and its size; false with the
    // system's reason in why.
    bool OpenAndStat(const std::string& path, unsigned& mode, std::string& why);

    int fd_ = -1;
    int64_t size_ = 0;
};

// The whole of a regular file of at most maxSize bytes (one that grows past it while being
// read is refused too); false with the reason in why.
bool ReadWholeRegularFile(const std::string& path, int64_t maxSize, std::string& text,
                          std::string& why, const std::string& what = "file");

// "larger than 1 MiB, the largest <what> read"
std::string TooLargeReason(int64_t maxSize, const std::string& what);

// The lines of a text file's contents, each ended by LF, by CRs and LF (CR LF, and the CR CR LF
// of a file whose line ends were converted twice) or by a lone CR; a final line end adds no
// empty line.
std::vector<std::string> SplitTextLines(std::string_view text);
