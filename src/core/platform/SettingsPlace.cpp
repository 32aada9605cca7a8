#include "platform/SettingsPlace.h"

#include "platform/PreDefault.h"

#include <filesystem>
#include <system_error>

namespace {

// The program folder's file, when this user may change it although the folder is closed to new
// files (a shared folder), is the user's own: it is written in place there.
bool UsesUserDir(const TSettingsFolders& folders, const std::string& fileName) {
    return !folders.ProgramDirWritable && !folders.UserDir.empty() &&
           !FileWritable(folders.ProgramDir + fileName);
}

} // namespace

TSettingsFolders CurrentSettingsFolders() {
    const std::string& dir = ProgramDir();
    return {dir, FolderWritable(dir), UserConfigDir()};
}

std::string SettingsLoadPath(const TSettingsFolders& folders, const std::string& fileName) {
    if (UsesUserDir(folders, fileName)) {
        std::error_code error;
        const std::string own = folders.UserDir + fileName;
        if (std::filesystem::exists(own, error)) return own;
    }
    return folders.ProgramDir + fileName;
}

std::string SettingsSavePath(const TSettingsFolders& folders, const std::string& fileName) {
    if (!UsesUserDir(folders, fileName)) return folders.ProgramDir + fileName;
    std::error_code error; // a folder that cannot be made fails the save itself
    std::filesystem::create_directories(folders.UserDir, error);
    return folders.UserDir + fileName;
}
