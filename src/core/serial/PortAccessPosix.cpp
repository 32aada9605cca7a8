#include "serial/PortAccess.h"

#include "serial/SerialPort.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

TPortPermission PortPermission(const std::string& portName) {
    TPortPermission permission;
    permission.Device = TSerialPort::DevicePath(portName);
    // Effective ids, as open() uses them; no open, so no modem line moves.
    if (faccessat(AT_FDCWD, permission.Device.c_str(), R_OK | W_OK, AT_EACCESS) == 0 ||
        errno != EACCES)
        return permission;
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
