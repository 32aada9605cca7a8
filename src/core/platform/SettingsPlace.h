#pragma once
// Where the port settings file is read and written. A program folder the user may write keeps
// it, as always. An installed program's folder (/usr/bin) is not the user's to write: there the
// user's configuration folder holds the user's copy, read when it exists (else the program
// folder's file, a system-wide default, is read) and written by every save; unless the program
// folder's file is one this user may change (a shared folder), which is then read and written
// in place.

#include <string>

// The facts the choice rests on.
struct TSettingsFolders {
    std::string ProgramDir; // ends with its separator, as ProgramDir() does
    bool ProgramDirWritable = true;
    std::string UserDir; // the user's folder for this program, with separator; empty: none known
};

// The running program's folders: ProgramDir(), whether this user may write it, and the
// platform's user configuration folder.
TSettingsFolders CurrentSettingsFolders();

// The file to read: the user's copy when the user's folder is in use and holds one.
std::string SettingsLoadPath(const TSettingsFolders& folders, const std::string& fileName);
// The file to write; a user's folder in use is made first when missing.
std::string SettingsSavePath(const TSettingsFolders& folders, const std::string& fileName);

// Platform part: whether this user may create files in dir; whether path is a regular file
// this user may write; the user's configuration folder for this program with its separator
// ($XDG_CONFIG_HOME/zot1c/, else ~/.config/zot1c/ on Linux).
bool FolderWritable(const std::string& dir);
bool FileWritable(const std::string& path);
std::string UserConfigDir();
