// Times whole runs of several commands, taking them in turn run by run so
// that drift in the machine's speed falls on all alike, and prints the
// median wall time of each and the median ratio of the first to each other.
// Each round takes them in a new order (from a fixed seed): a run straight
// after a large one, such as shuf's, was seen to take a fifth longer, and
// no command may always follow the same one.
// With --raw, it also writes every round's times there, one line a round and
// one column a command, in milliseconds, so that any pair can be compared
// round by round.
//
//     runs [--raw FILE] ROUNDS 'COMMAND A' 'COMMAND B' ...
//
// A command is split at spaces; its standard output goes to /dev/null.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "clock.h"
#include "median.h"

extern char** environ;

namespace {

double once(const std::vector<std::string>& cmd)
{
    std::vector<char*> argv;
    for (auto& a : cmd)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    int64_t t0 = bench::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "runs: cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int st;
    waitpid(pid, &st, 0);
    int64_t t1 = bench::now();
    posix_spawn_file_actions_destroy(&fa);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
        std::fprintf(stderr, "runs: %s failed\n", argv[0]);
        std::exit(1);
    }
    return static_cast<double>(t1 - t0) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    std::FILE* raw = nullptr;
    if (argc > 2 && std::string(argv[1]) == "--raw") {
        if (!(raw = std::fopen(argv[2], "w"))) {
            std::fprintf(stderr, "runs: cannot write %s\n", argv[2]);
            return 1;
        }
        argc -= 2, argv += 2;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: runs [--raw FILE] ROUNDS 'COMMAND A' 'COMMAND B' ...\n");
        return 1;
    }
    int rounds = std::atoi(argv[1]);
    std::vector<std::vector<std::string>> cmds;
    for (int i = 2; i < argc; ++i) {
        std::istringstream in(argv[i]);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        cmds.push_back(words);
    }
    for (auto& c : cmds)  // warm the page cache and the loader
        for (int i = 0; i < 3; ++i)
            once(c);

    std::vector<std::vector<double>> ms(cmds.size()), ratio(cmds.size());
    std::mt19937_64 g(1);
    std::vector<size_t> order(cmds.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = order.size() - 1; i > 0; --i)
            std::swap(order[i], order[g() % (i + 1)]);
        std::vector<double> t(cmds.size());
        for (size_t i : order)
            t[i] = once(cmds[i]);
        for (size_t i = 0; i < cmds.size(); ++i) {
            ms[i].push_back(t[i]);
            ratio[i].push_back(t[0] / t[i]);
            if (raw)
                std::fprintf(raw, "%.4f%c", t[i], i + 1 < cmds.size() ? '\t' : '\n');
        }
    }
    if (raw && std::fclose(raw) != 0) {
        std::fprintf(stderr, "runs: cannot write the raw times\n");
        return 1;
    }
    for (size_t i = 0; i < cmds.size(); ++i)
        std::printf("%s\tmedian_ms %.3f\tratio %.3f\n", cmds[i][0].c_str(), median(ms[i]), median(ratio[i]));
}
