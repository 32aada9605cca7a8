#include "platform/SettingsPlace.h"

#include <windows.h>

#include <cstdlib>

bool FolderWritable(const std::string& dir) {
    // Try it: a file that only this call creates, removed at once when closed.
    const std::string probe = (dir.empty() ? std::string(".\\") : dir) + ".zot1c-write-probe-" +
                              std::to_string(GetCurrentProcessId());
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool FileWritable(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

std::string UserConfigDir() {
    // The user's roaming application data folder.
    const char* appData = std::getenv("APPDATA");
    if (!appData || appData[0] == '\0') return std::string();
    return std::string(appData) + "\\zot1c\\";
}
