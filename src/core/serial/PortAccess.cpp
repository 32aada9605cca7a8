/*
 * Turns a port permission record into one line of advice, checked in this order: busy with known
 * holders, busy with none found, then denied; the text is empty when none of these is set.
 */
#include "serial/PortAccess.h"

std::string PortPermissionAdvice(const TPortPermission& p) {
    if (p.Busy && !p.Holders.empty()) return "port busy: " + p.Device + " is held by " + p.Holders;
    if (p.Busy)
        return "port busy: " + p.Device +
               " is in exclusive use, but no program holding it was found; a pseudo-terminal "
               "stays so after a program holding it was killed, until the program that made it "
               "closes it: restart that program, or open the port once as root (sudo zotctl "
               "--port " +
               p.Device + " read common), which ends the exclusive use as it closes the port";
    if (!p.Denied) return std::string();
    const std::string denied =
        "permission denied: user " + p.User + " may not read and write " + p.Device + "; ";
    const std::string relog = ", then log out and in again";
    // The owning group may read and write the device, so joining it is enough; otherwise the
    // device must first go to a group that may. Group membership takes effect only at a new login.
    if (p.GroupMayUse)
        return denied + "the user must be in the group '" + p.Group +
               "' that owns the device: sudo usermod -aG " + p.Group + " " + p.User + relog;
    return denied + "its group" + (p.Group.empty() ? "" : " '" + p.Group + "'") +
           " may not either; serial ports belong to a group that may (on Debian 'dialout'): "
           "the administrator gives the device to that group and adds the user: sudo usermod "
           "-aG dialout " +
           p.User + relog;
}
