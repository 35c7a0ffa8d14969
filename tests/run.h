// Runs a program as a child process with chosen standard streams and limits,
// and collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

struct outcome {
    int status = -1;  // exit status, or -1 when it ended by a signal
    int signal = 0;   // the signal that ended it
    std::string out, err;
};

struct how {
    std::vector<std::string> args;
    enum { none, empty, closed, endless } in = empty;
    enum { piped, closed_pipe, full, shut } out = piped;
    enum { left, ignored, blocked } sigpipe = left;  // what the parent passes on
    long address_space = 0;  // RLIMIT_AS in bytes, 0 for no limit
    // RLIMIT_STACK in bytes, 0 for none; the environment counts against it,
    // so a run with a limit gets none.
    long stack = 0;
    // RLIMIT_FSIZE in bytes, -1 for none; with a limit, standard output is a
    // file, read back into out when the run has ended, and SIGXFSZ is
    // ignored unless sigxfsz says otherwise.
    long file_size = -1;
    bool sigxfsz = false;
};

outcome run(const std::string& path, const how& h = {});
