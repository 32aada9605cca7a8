#include "platform/RegularFile.h"

#include <sys/stat.h>

// The C runtime tells folders, devices (NUL, COM1, a console) and pipes apart.
std::string NotRegularFileReason(unsigned mode) {
    const char* kind = S_ISREG(mode)    ? nullptr
                       : S_ISDIR(mode)  ? "a folder"
                       : S_ISFIFO(mode) ? "a pipe"
                       : S_ISCHR(mode)  ? "a device"
                                        : "something else";
    return kind ? std::string("not a regular file but ") + kind : std::string();
}
