#pragma once
// A scratch folder for the Windows tests, removed with its files (read-only ones too).

#include "platform/PreDefault.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh folder standing for the program folder (and the working folder) of a test.
class ScratchFolder {
public:
    ScratchFolder() {
        char base[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, base);
        Path = std::string(base) + "zot-win-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(counter_++);
        std::filesystem::create_directories(Path);
        SetPreDefault(Path + "\\", Path + "\\", nullptr);
    }
    ~ScratchFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(Path))
            SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::string File(const std::string& name) const { return Path + "\\" + name; }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    long Files() const {
        return std::distance(std::filesystem::directory_iterator(Path),
                             std::filesystem::directory_iterator());
    }
    std::string Path;

private:
    static inline int counter_ = 0;
};
