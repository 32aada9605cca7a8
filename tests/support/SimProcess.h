#pragma once
// Runs the simulated unit zotsim as a child process for a test: on a pseudo-terminal behind a
// symbolic link of its own, ready to be opened as a serial port once the constructor returns.
// Under Wine (SimProcessWine.cpp) it is the Linux zotsim, its link a COM port of the prefix:
// PortName() is "COMn", Pid() the Linux process id and Stop() gives the exit code.

#include <string>
#include <vector>

#include <sys/types.h>

class SimProcess {
public:
    // Starts zotsim (the program named by the environment variable ZOTSIM) with the given
    // arguments plus its own link path, and waits until the link is ready. Throws
    // std::runtime_error with the simulator's log when it does not start.
    explicit SimProcess(const std::vector<std::string>& args = {});
    ~SimProcess();

    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The port to open, as the simulator announced it: a symbolic link to its
    // pseudo-terminal, or the device given with --device.
    const std::string& PortName() const { return port_; }
    pid_t Pid() const { return pid_; }

    // Everything the simulator logged so far (one line per request, reply and fault).
    std::string Log() const;

    // Ends the simulator (SIGTERM, then SIGKILL after a grace period) and reaps it; the
    // destructor does the same. Returns the exit status as waitpid reported it.
    int Stop();
    bool Running() const { return pid_ > 0; }

private:
    std::string dir_;
    std::string link_;
    std::string port_;
    std::string logPath_;
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    int status_ = 0;

    void Start(const std::string& program, const std::vector<std::string>& args);
    void WaitUntilReady();
    void RemoveFiles();
    void CloseFds();
};
