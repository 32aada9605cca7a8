/*
 * Forks zotctl, the program named by ZOTCTL. Its standard output goes to a file in its temporary
 * folder, and its standard error goes to a second file or, with terminal, to the slave of a
 * pseudo-terminal. Finish reaps the child and gathers its outcome, and the destructor kills and
 * reaps a child that was not finished. Lines and Fields split output for assertions.
 */
#include "CtlRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

CtlProcess::CtlProcess(const Texts& args, bool terminal) {
    const std::string out = dir_ / "out";
    const std::string err = dir_ / "err";
    // If openpty fails, no child is started and pid_ stays -1, so Finish returns the default
    // Outcome with status -1.
    if (terminal && openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    const char* program = std::getenv("ZOTCTL");
    std::vector<char*> argv = {const_cast<char*>(program)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // The child creates the files itself after the fork, with mode 0600.
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        dup2(terminal ? slave_ : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
             STDERR_FILENO);
        execv(program, argv.data());
        _exit(127);
    }
}

CtlProcess::~CtlProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

Outcome CtlProcess::Finish() {
    if (pid_ <= 0) return {};
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal gives status -1.
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir_ / "out"),
              ReadText(dir_ / "err")};
    if (master_ >= 0) {
        // Closing the parent's slave leaves none open once the child has ended, so the loop ends
        // when read stops returning data.
        close(slave_);
        slave_ = -1;
        o.err.clear();
        char buffer[4096];
        for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;)
            o.err.append(buffer, n);
    }
    return o;
}

Outcome RunCtl(const Texts& args, bool terminal) {
    return CtlProcess(args, terminal).Finish();
}

Texts Lines(const std::string& text) {
    Texts lines;
    size_t start = 0;
    // "a\nb" gives {"a"}: text after the last newline is dropped.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

Texts Fields(const std::string& line) {
    Texts fields;
    size_t start = 0;
    for (size_t end; (end = line.find(',', start)) != std::string::npos; start = end + 1)
        fields.push_back(line.substr(start, end - start));
    // "1,,3" gives {"1","","3"}, and an empty line gives one empty field.
    fields.push_back(line.substr(start));
    return fields;
}

void ExpectOneLineFailure(const Outcome& o, int status, const std::string& says) {
    EXPECT_EQ(o.status, status);
    EXPECT_EQ(o.out, "");
    ASSERT_EQ(Lines(o.err).size(), 1u) << o.err;
    // rfind from position 0 tests for the "zotctl: " prefix.
    EXPECT_EQ(o.err.rfind("zotctl: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(says), std::string::npos) << o.err;
}
