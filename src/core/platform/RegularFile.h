#pragma once
// Reading a file only when it is a regular file of a bounded size, and the words that say what
// a path is when it is not one (a named pipe would make a reader wait for a writer, a device
// or a huge file would never end, and a saver must not put a file in the place of either).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a path that is not a regular file is, as a refusal: "not a regular file but a named
// pipe (FIFO)"; empty for a regular file. mode is st_mode as stat gives it.
std::string NotRegularFileReason(unsigned mode);

// Opens a file to read without waiting for a writer, and only a regular file of at most
// maxSize bytes; -1 with the reason in why otherwise. what names the kind of file in that
// reason.
int OpenFileToRead(const std::string& path, int64_t maxSize, std::string& why,
                   const std::string& what = "file");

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
