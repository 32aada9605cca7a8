#include "serial/PortAccess.h"

#include "serial/SerialPort.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// The processes holding the lock on the file: the kernel lists every lock, whoever holds it,
// in /proc/locks ("1: FLOCK  ADVISORY  WRITE 4321 00:19:3 0 EOF", the device in hex).
void AddLockHolders(const struct stat& file, std::set<long>& pids) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        long pid = 0;
        if (!(fields >> number >> kind >> mode >> access >> pid >> where) || kind != "FLOCK")
            continue;
        unsigned devMajor = 0, devMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &devMajor, &devMinor, &inode) == 3 &&
            devMajor == major(file.st_dev) && devMinor == minor(file.st_dev) &&
            inode == file.st_ino)
            pids.insert(pid);
    }
}

// The processes with the device open among those whose open files this user may see (all of
// them for root, the user's own otherwise).
void AddOpeners(const struct stat& device, std::set<long>& pids) {
    DIR* proc = opendir("/proc");
    if (!proc) return;
    while (const dirent* process = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        const std::string folder = "/proc/" + std::string(process->d_name) + "/fd";
        DIR* fds = opendir(folder.c_str());
        if (!fds) continue;
        while (const dirent* fd = readdir(fds)) {
            struct stat target {};
            if (fd->d_name[0] != '.' && stat((folder + "/" + fd->d_name).c_str(), &target) == 0 &&
                S_ISCHR(target.st_mode) && target.st_rdev == device.st_rdev) {
                pids.insert(pid);
                break;
            }
        }
        closedir(fds);
    }
    closedir(proc);
}

// "name (pid N)" for each program holding the device, comma-separated: the holders of its
// lock (this program and zotctl lock it), else the programs that have it open (one that does
// not lock; or the program that made a pseudo-terminal and keeps its terminal side open).
std::string Holders(const std::string& device) {
    struct stat file {};
    if (stat(device.c_str(), &file) != 0) return std::string();
    std::set<long> pids;
    AddLockHolders(file, pids);
    if (pids.empty() && S_ISCHR(file.st_mode)) AddOpeners(file, pids);
    std::string holders;
    for (const long pid : pids) {
        std::string name;
        std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
        holders += (holders.empty() ? "" : ", ") + (name.empty() ? "a program" : name) + " (pid " +
                   std::to_string(pid) + ")";
    }
    return holders;
}

} // namespace

TPortPermission PortPermission(const std::string& portName, int openError) {
    TPortPermission permission;
    permission.Device = TSerialPort::DevicePath(portName);
    // Effective ids, as open() uses them; no open, so no modem line moves.
    if (faccessat(AT_FDCWD, permission.Device.c_str(), R_OK | W_OK, AT_EACCESS) == 0 ||
        errno != EACCES) {
        // EBUSY: the lock of another opener, or a terminal in exclusive use (TIOCEXCL).
        if (openError == EBUSY) {
            permission.Busy = true;
            permission.Holders = Holders(permission.Device);
        }
        return permission;
    }
    permission.Denied = true;
    struct stat st {};
    if (stat(permission.Device.c_str(), &st) == 0) {
        const group* owner = getgrgid(st.st_gid);
        permission.Group = owner ? owner->gr_name : std::to_string(st.st_gid);
        permission.GroupMayUse = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    }
    const passwd* user = getpwuid(geteuid());
    permission.User = user ? user->pw_name : std::to_string(geteuid());
    return permission;
}
