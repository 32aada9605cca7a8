#pragma once
// A scratch folder for a test, removed with everything in it; and a whole file read as text.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempDir {
public:
    // mode 0755 lets every user in, for programs the test runs as another user.
    explicit TempDir(mode_t mode = 0700) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zotXXXXXX").string();
        path_ = mkdtemp(pattern.data());
        chmod(path_.c_str(), mode);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
