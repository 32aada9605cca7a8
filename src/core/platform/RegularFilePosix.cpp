/*
 * Names the kind of a path that is not a regular file from its st_mode bits, using the POSIX S_IS
 * tests; the first test that matches decides.
 */
#include "platform/RegularFile.h"

#include <sys/stat.h>

std::string NotRegularFileReason(unsigned mode) {
    const char* kind = S_ISREG(mode)    ? nullptr
                       : S_ISDIR(mode)  ? "a folder"
                       : S_ISFIFO(mode) ? "a named pipe (FIFO)"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "something else";
    return kind ? std::string("not a regular file but ") + kind : std::string();
}
