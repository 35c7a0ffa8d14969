/*
 * Starts a program in a forked child, sets up its streams, signals and limits between fork and
 * exec, and gathers what it wrote and how it ended. Pipes are made before the fork; afterwards the
 * parent closes the ends it has no use for, drains the output, reaps the child and only then reads
 * the file that may have stood in for standard output. A pipe, fork, poll or wait that fails in
 * the parent throws.
 */
#include "run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void must(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// Reads both pipes to their ends, at the same time so that neither fills.
void drain(int out, int err, outcome& o)
{
    // poll skips a negative descriptor, so -1 serves both for a pipe that was never given and for
    // one already read to its end and closed here.
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* into[2] = {&o.out, &o.err};
    int open = (out >= 0) + (err >= 0);
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            must(errno == EINTR, "poll");
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event counts, since a pipe whose writers are gone may report only a hang-up; the
            // read then gives 0 and the pipe is closed.
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

outcome run(const std::string& path, const how& h)
{
    int out[2] = {-1, -1}, err[2], in[2] = {-1, -1};
    must(pipe(err) == 0, "pipe");
    FILE* file = nullptr;
    if (h.file_size >= 0)
        must((file = std::tmpfile()) != nullptr, "tmpfile");
    else if (h.out == how::piped || h.out == how::closed_pipe)
        must(pipe(out) == 0, "pipe");
    // No reader is left before the child starts, so its first write already meets a broken pipe.
    if (h.out == how::closed_pipe)
        close(out[0]), out[0] = -1;
    if (h.in == how::endless) {
        // Input that is there to be read and never ends while the child runs.
        must(pipe(in) == 0, "pipe");
        std::string fill(4096, 'y');
        // This much fits in an empty pipe, so the write does not block although nobody reads yet.
        must(write(in[1], fill.data(), fill.size()) == 4096, "write");
    }

    // Under emulation the emulator runs the program: its words (EMULATOR is
    // a list of string literals, none natively) come first.
    std::vector<std::string> words{EMULATOR};
    words.push_back(path);
    words.insert(words.end(), h.args.begin(), h.args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    must(pid >= 0, "fork");
    if (pid == 0) {
        if (h.in == how::empty)
            dup2(open("/dev/null", O_RDONLY), 0);
        else if (h.in == how::closed)
            close(0);
        else if (h.in == how::endless)
            dup2(in[0], 0);
        // A file-size limit takes precedence over h.out.
        if (file)
            dup2(fileno(file), 1);
        else if (h.out == how::full)
            dup2(open("/dev/full", O_WRONLY), 1);
        else if (h.out == how::shut)
            close(1);
        else
            dup2(out[1], 1);
        dup2(err[1], 2);
        // Drops the child's copies of the pipe ends, which exec would otherwise hand on to the
        // program.
        for (int fd = 3; fd < 64; ++fd)
            close(fd);
        // An ignored signal and the signal mask both survive exec, so each is set outright rather
        // than left to what the test process happens to have.
        signal(SIGPIPE, h.sigpipe == how::ignored ? SIG_IGN : SIG_DFL);
        sigset_t sig;
        sigemptyset(&sig);
        sigaddset(&sig, SIGPIPE);
        sigprocmask(h.sigpipe == how::blocked ? SIG_BLOCK : SIG_UNBLOCK, &sig, nullptr);
        rlimit no_core{0, 0};  // a child that dies of a signal leaves no core file behind
        setrlimit(RLIMIT_CORE, &no_core);
        auto limit = [](int what, long n) {
            rlimit r{static_cast<rlim_t>(n), static_cast<rlim_t>(n)};
            setrlimit(what, &r);
        };
        if (h.address_space)
            limit(RLIMIT_AS, h.address_space);
        if (h.stack)
            limit(RLIMIT_STACK, h.stack);
        if (file) {
            // While the signal is ignored, a write past the limit fails with an error instead of
            // ending the program.
            signal(SIGXFSZ, h.sigxfsz ? SIG_DFL : SIG_IGN);
            limit(RLIMIT_FSIZE, h.file_size);
        }
        char* bare[] = {nullptr};
        execve(argv[0], argv.data(), h.stack ? bare : environ);
        _exit(127);
    }
    // As long as the parent held a writing end, drain would never see the end of that pipe.
    close(err[1]);
    if (out[1] >= 0)
        close(out[1]);
    if (in[0] >= 0)
        close(in[0]);

    outcome o;
    // Draining comes before waiting: a child blocked on a full pipe would never exit.
    drain(out[0], err[0], o);
    int st;
    while (waitpid(pid, &st, 0) < 0)
        must(errno == EINTR, "waitpid");
    // Held open until the child is gone, so that endless input shows it no end.
    if (in[1] >= 0)
        close(in[1]);
    if (file) {
        // The child wrote through the same file offset, which is now past its output.
        std::rewind(file);
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;)
            o.out.append(buf, n);
        std::fclose(file);
    }
    if (WIFEXITED(st))
        o.status = WEXITSTATUS(st);
    else
        o.signal = WTERMSIG(st);
    return o;
}
