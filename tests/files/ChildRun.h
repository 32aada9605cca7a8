#pragma once
// Running a save or a load in a child process: as the user nobody where the case needs a user
// whom permissions stop (root writes anywhere), with a file size limit standing for a full
// disk, and with a deadline, so that a file operation that waits (for the writer of a named
// pipe) fails its case instead of hanging the test. A scratch folder every user may enter.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

struct TChildOutcome {
    bool Finished = false; // false: the child hung (or crashed)
    bool Ok = false;
    std::string Text; // what the child said: the reason of a failure, or what was loaded
};

struct TChildLimits {
    bool AsNobody = false;
    rlim_t FileSizeLimit = RLIM_INFINITY;
};

// Runs f in a child; f returns success and fills its text.
inline TChildOutcome RunInChild(const std::function<bool(std::string&)>& f,
                                const TChildLimits& limits = {}) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(20);
        if (limits.FileSizeLimit != RLIM_INFINITY) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{limits.FileSizeLimit, limits.FileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.AsNobody) {
            const passwd* user = getpwnam("nobody");
            if (!user || setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 ||
                setuid(user->pw_uid) != 0)
                _exit(3);
        }
        std::string text;
        const bool ok = f(text);
        const std::string message = (ok ? "1" : "0") + text;
        if (write(fds[1], message.data(), message.size()) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    TChildOutcome outcome;
    outcome.Finished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !message.empty();
    if (outcome.Finished) {
        outcome.Ok = message[0] == '1';
        outcome.Text = message.substr(1);
    }
    return outcome;
}

// Whether the cases that need an ordinary user can run: as root, with the user nobody.
inline bool CanRunAsNobody() {
    return geteuid() == 0 && getpwnam("nobody") != nullptr;
}

// A scratch folder of mode 0755 (every user may enter it, only its owner create files in it),
// removed with everything in it.
class TOpenScratchDir {
public:
    TOpenScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zotfilesXXXXXX").string();
        path_ = mkdtemp(pattern.data());
        chmod(path_.c_str(), 0755);
    }
    ~TOpenScratchDir() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TOpenScratchDir(const TOpenScratchDir&) = delete;
    TOpenScratchDir& operator=(const TOpenScratchDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
