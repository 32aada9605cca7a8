/*
 * Runs zotsim through posix_spawn in a private temporary folder. Its standard input is a pipe it
 * watches, its standard output a pipe whose first line announces the port, and its standard error
 * goes to the log file. The constructor calls Start and then WaitUntilReady, and on any failure it
 * runs Stop and RemoveFiles before rethrowing. Stop sends SIGTERM, polls waitpid through a grace
 * period, then sends SIGKILL, and it always closes both pipes.
 */
#include "SimProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so that the child inherits this process's environment.
extern char** environ;

namespace {

constexpr auto kReadyTimeout = std::chrono::seconds(20);
constexpr auto kStopGrace = std::chrono::seconds(5);

std::string SimulatorPath() {
    const char* path = std::getenv("ZOTSIM");
    if (path == nullptr || *path == '\0')
        throw std::runtime_error("SimProcess: the environment variable ZOTSIM is not set");
    return path;
}

} // namespace

SimProcess::SimProcess(const std::vector<std::string>& args) {
    const std::string program = SimulatorPath();
    // mkdtemp replaces the XXXXXX in place, so the array then holds the folder's name.
    char dirTemplate[] = "/tmp/zotsim-test-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr)
        throw std::runtime_error("SimProcess: cannot create a temporary folder");
    dir_ = dirTemplate;
    link_ = dir_ + "/tty";
    logPath_ = dir_ + "/zotsim.log";

    // Either step can leave a child or files behind. Stop skips a pid of -1 and closed
    // descriptors, and unlink and rmdir of missing paths just fail, so the cleanup fits any point
    // of failure.
    try {
        Start(program, args);
        WaitUntilReady();
    } catch (...) {
        Stop();
        RemoveFiles();
        throw;
    }
}

void SimProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    // The simulator watches its standard input and stops when it reaches end of file, so it
    // ends with this process even when the test is killed.
    int in[2], out[2];
    // O_CLOEXEC keeps the parent's ends out of the child; dup2 in the file actions gives the child
    // new descriptors without the flag.
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("SimProcess: pipe failed");
    stdinFd_ = in[1];
    if (pipe2(out, O_CLOEXEC) != 0) {
        // in[1] is already in stdinFd_, and the constructor's Stop closes it.
        close(in[0]);
        throw std::runtime_error("SimProcess: pipe failed");
    }
    stdoutFd_ = out[0];

    // The simulator receives, for example: program --link /tmp/zotsim-test-abc123/tty
    // --watch-stdin, followed by the caller's arguments.
    std::vector<std::string> argv{program, "--link", link_, "--watch-stdin"};
    argv.insert(argv.end(), args.begin(), args.end());
    // cargv points into the strings of argv, so argv must outlive posix_spawn.
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Once the child's ends are closed here, the stdout pipe reaches end of file when the child
    // ends, and the child sees end of file when stdinFd_ is closed.
    close(in[0]);
    close(out[1]);
    // pid_ is reset so that Stop signals no process.
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("SimProcess: cannot start " + program);
    }
}

SimProcess::~SimProcess() {
    Stop();
    RemoveFiles();
}

void SimProcess::RemoveFiles() {
    unlink(logPath_.c_str());
    unlink(link_.c_str());
    rmdir(dir_.c_str());
}

void SimProcess::WaitUntilReady() {
    const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    std::string line;
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error("SimProcess: zotsim did not get ready in time\n" + Log());
        pollfd p{stdoutFd_, POLLIN, 0};
        // The remaining time is recomputed on every pass, so the whole wait stays within
        // kReadyTimeout.
        const int n = poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        char buf[256];
        // After a timeout nothing is read, and the next pass throws. A failed or empty read after
        // POLLIN means the child closed its output.
        const ssize_t got = n > 0 ? read(stdoutFd_, buf, sizeof buf) : 0;
        if (n > 0 && got <= 0)
            throw std::runtime_error("SimProcess: zotsim ended before it was ready\n" + Log());
        if (got > 0) line.append(buf, static_cast<size_t>(got));
    }
    // Only the text before the first newline counts: from "/tmp/x/tty\nrest" the port is
    // "/tmp/x/tty".
    line.resize(line.find('\n'));
    if (line.empty()) throw std::runtime_error("SimProcess: zotsim announced no port\n" + Log());
    port_ = line;
}

std::string SimProcess::Log() const {
    std::ifstream in(logPath_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int SimProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
        pid_t done = 0;
        // Checks every 10 ms, for up to kStopGrace.
        while ((done = waitpid(pid_, &status_, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
            }
        }
        pid_ = -1;
    }
    // Runs even when no child is left, so a second Stop or the destructor does no harm; status_
    // keeps the last reaped status.
    CloseFds();
    return status_;
}

void SimProcess::CloseFds() {
    if (stdinFd_ >= 0) close(stdinFd_);
    if (stdoutFd_ >= 0) close(stdoutFd_);
    stdinFd_ = stdoutFd_ = -1;
}
