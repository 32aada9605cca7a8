#include "serial/PortAccess.h"

std::string PortPermissionAdvice(const TPortPermission& p) {
    if (!p.Denied) return std::string();
    const std::string denied =
        "permission denied: user " + p.User + " may not read and write " + p.Device + "; ";
    const std::string relog = ", then log out and in again";
    if (p.GroupMayUse)
        return denied + "the user must be in the group '" + p.Group +
               "' that owns the device: sudo usermod -aG " + p.Group + " " + p.User + relog;
    return denied + "its group" + (p.Group.empty() ? "" : " '" + p.Group + "'") +
           " may not either; serial ports belong to a group that may (on Debian 'dialout'): "
           "the administrator gives the device to that group and adds the user: sudo usermod "
           "-aG dialout " +
           p.User + relog;
}
