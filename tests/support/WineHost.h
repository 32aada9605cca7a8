#pragma once
// Programs of the build machine for tests running under Wine. Wine starts them without a
// process handle or standard handles, so /bin/sh writes each one's process id, standard
// output, log and exit status to files in a folder of its own, which the test reads through
// drive Z: (the build machine's root). The folders live under the Wine prefix
// ($WINEPREFIX/zotsim), where a folder per COM number also reserves that number among tests
// running side by side.

#include <chrono>
#include <string>
#include <vector>

// The Windows name of a path on the build machine.
std::string HostPath(const std::string& path);
std::string ReadHostFile(const std::string& path);
bool HostFileExists(const std::string& path);

// A COM number of its own (from 10 up): the port name, the link that maps it in the prefix's
// dosdevices folder, and the folder that reserves it. Throws std::runtime_error when none is
// free.
struct ComReservation {
    std::string port, link, dir;
};
ComReservation ReserveCom();
// Removes the files a host program left in the folder, the link and the folder.
void ReleaseCom(const ComReservation& com);

// Starts program with args; its standard output goes to dir/out, standard error to log. The
// process id, or throws std::runtime_error.
int StartOnHost(const std::string& program, const std::vector<std::string>& args,
                const std::string& dir, const std::string& log);
// Waits until the program has printed a whole line (true) or ended (false), at most limit.
bool WaitForLine(const std::string& dir, std::string& line, std::chrono::milliseconds limit);
// Stops it (SIGTERM, then SIGKILL after a grace period); its exit status.
int StopOnHost(int pid, const std::string& dir);
