#pragma once
// The monitor's log file as the platform keeps it: opened to read and append, bytes written as
// they are, each write handed to the disk when asked.

#include <string>
#include <string_view>

class TLogFile {
public:
    TLogFile() = default;
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    // What the open file is.
    struct TState {
        bool Regular = false;  // a regular file (not a folder, a device or a pipe)
        bool Writable = false; // its permissions let it be written (root would write anyway)
        long long Size = 0;
    };

    // Opens name for reading and appending, created when missing and not handed to child
    // programs; false with errno set when it cannot.
    bool Open(const std::string& name);
    bool IsOpen() const { return fd_ >= 0; }
    // False with errno set.
    bool State(TState& state);
    // Appends all of bytes; false with errno set.
    bool Append(std::string_view bytes);
    // At most count bytes from offset on (fewer at the end of the file); false with errno set.
    bool ReadAt(long long offset, size_t count, std::string& bytes);
    // Hands what was written to the disk; false with errno set.
    bool Flush();
    // Cuts the file to its first size bytes; false with errno set.
    bool Truncate(long long size);
    void Close();

private:
    // One write or read of the platform (a part of what was asked may be done): how many
    // bytes, -1 with errno set.
    long long WriteSome(const char* bytes, size_t count);
    long long ReadSome(char* bytes, size_t count);
    bool Seek(long long offset);

    int fd_ = -1;
};
