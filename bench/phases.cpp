// Where one run of word spends its time: runs bench/steps as fresh processes,
// in turn with the floor, with steps' take mode and with the limit, and
// prints the median of each phase as a table, and the limit's phases beside
// what word does in their place, in each build whose list takes as much
// memory as the limit's. The parent reads the monotonic clock just
// before it spawns a run and when waitpid returns; steps and the limit read
// it at the start of main and after each step.
//
//     phases ROUNDS FLOOR LIMIT NAME=STEPS [NAME=STEPS ...]
//
// Several builds of steps (NAME names each in the table) are taken in turn,
// round by round.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "clock.h"
#include "median.h"

extern char** environ;

namespace {

[[noreturn]] void die(const std::string& why)
{
    std::fprintf(stderr, "phases: %s\n", why.c_str());
    std::exit(1);
}

// Runs argv with its output to /dev/null and fd 3 to a pipe; gives the time
// before the spawn, the times the child wrote, and the time after waitpid.
std::vector<int64_t> run(std::vector<std::string> args, std::string* out = nullptr)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int p[2];
    if (pipe(p) != 0)
        die("no pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, p[0]);  // before it can be fd 3
    if (out)
        posix_spawn_file_actions_adddup2(&fa, p[1], 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, p[1], 3);
    std::vector<int64_t> t{bench::now()};
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
        die("cannot start " + args[0]);
    int st;
    waitpid(pid, &st, 0);
    int64_t end = bench::now();
    posix_spawn_file_actions_destroy(&fa);
    close(p[1]);
    std::string text;
    char buf[256];
    for (ssize_t k; (k = read(p[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(k));
    close(p[0]);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0)
        die(args[0] + " failed");
    if (out) {
        *out = text;
        return t;
    }
    for (const char* s = text.c_str(); *s;) {
        char* e;
        long long v = std::strtoll(s, &e, 10);
        if (e == s)
            break;
        t.push_back(v);
        s = e;
    }
    t.push_back(end);
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        die("usage: phases ROUNDS FLOOR LIMIT NAME=STEPS [NAME=STEPS ...]");
    int rounds = std::atoi(argv[1]);
    std::string floor = argv[2], limit = argv[3], limit_size;
    run({limit, "size"}, &limit_size);
    limit_size.erase(limit_size.find_last_not_of('\n') + 1);

    // Each phase a list of milliseconds, one a round.
    struct build {
        std::string name, steps, size;
        std::vector<double> start, map, read, write, exit, whole, again, take;
    };
    std::vector<build> builds;
    for (int i = 4; i < argc; ++i) {
        std::string a = argv[i];
        size_t eq = a.find('=');
        if (eq == a.npos)
            die("not NAME=STEPS: " + a);
        build& b = builds.emplace_back(build{a.substr(0, eq), a.substr(eq + 1), {}, {}, {}, {}, {}, {}, {}, {}, {}});
        run({b.steps, "size"}, &b.size);
        b.size.erase(b.size.find_last_not_of('\n') + 1);
    }
    std::vector<double> bare;
    // The limit's: start, mapping the block, its memory filled, the word
    // written, exit, the whole run.
    std::vector<double> lim[6];
    auto ms = [](int64_t a, int64_t b) { return static_cast<double>(b - a) / 1e6; };
    // A round is the floor, the limit and each build's run and take run, in
    // a new order each round, as bench/runs takes its commands.
    std::mt19937_64 g(1);
    const size_t at_limit = 1 + 2 * builds.size();
    std::vector<size_t> order(at_limit + 1);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (int r = -3; r < rounds; ++r) {  // three rounds to warm up, not kept
        for (size_t i = order.size() - 1; i > 0; --i)
            std::swap(order[i], order[g() % (i + 1)]);
        std::vector<std::vector<int64_t>> t(order.size());
        for (size_t i : order) {
            if (i == 0) {
                t[i] = run({floor});
                continue;
            }
            if (i == at_limit) {
                t[i] = run({limit, "times"});
                if (t[i].size() != 6)
                    die(limit + " wrote no times");
                continue;
            }
            auto& b = builds[(i - 1) / 2];
            t[i] = i % 2 ? run({b.steps}) : run({b.steps, "take", b.size});
            if (t[i].size() != 6)
                die(b.steps + " wrote no times");
        }
        if (r < 0)
            continue;
        bare.push_back(ms(t[0][0], t[0][1]));
        auto& l = t[at_limit];
        for (size_t k = 0; k < 5; ++k)
            lim[k].push_back(ms(l[k], l[k + 1]));
        lim[5].push_back(ms(l[0], l[5]));
        for (size_t k = 0; k < builds.size(); ++k) {
            auto& b = builds[k];
            auto &x = t[1 + 2 * k], &y = t[2 + 2 * k];
            b.start.push_back(ms(x[0], x[1]));
            b.map.push_back(ms(x[1], x[2]));
            b.read.push_back(ms(x[2], x[3]));
            b.write.push_back(ms(x[3], x[4]));
            b.exit.push_back(ms(x[4], x[5]));
            b.whole.push_back(ms(x[0], x[5]));
            b.again.push_back(ms(y[2], y[3]));
            b.take.push_back(ms(y[3], y[4]));
        }
    }

    const char* what[] = {
        "start of the process: spawn, exec, loader, libc start-up, to main",
        "mapping the block in (`liststream::warm`)",
        "taking the list's memory: its region, and the first write of each page",
        "decoding: the rest of `read`",
        "`read` mapping the block again, already in",
        "choosing and writing the word",
        "exit: from the end of main to waitpid in the parent",
        "the whole run, spawn to waitpid",
        "the floor's whole run, for comparison",
    };
    std::vector<std::vector<double>> col;
    for (auto& b : builds) {
        double tk = median(b.take), ag = median(b.again);
        col.push_back({median(b.start), median(b.map), tk, median(b.read) - tk - ag, ag, median(b.write),
                       median(b.exit), median(b.whole), median(bare)});
    }
    std::printf("| phase of one run |");
    for (auto& b : builds)
        std::printf(" %s, ms | share |", b.name.c_str());
    std::printf("\n|---|");
    for (size_t i = 0; i < builds.size(); ++i)
        std::printf("---|---|");
    std::printf("\n");
    for (size_t row = 0; row < std::size(what); ++row) {
        std::printf("| %s |", what[row]);
        for (auto& c : col)
            std::printf(" %.3f | %.0f%% |", c[row], 100 * c[row] / c[7]);
        std::printf("\n");
    }
    std::printf("\n%d runs of each; the list's memory:", rounds);
    for (auto& b : builds)
        std::printf(" %s bytes (%s)", b.size.c_str(), b.name.c_str());
    std::printf("\n");

    // The limit, beside what word does in its place: where it fills its
    // memory, word takes it, decodes and maps the block again.
    std::vector<size_t> like;
    for (size_t k = 0; k < builds.size(); ++k)
        if (builds[k].size == limit_size)
            like.push_back(k);
    std::printf("\nThe limit's run, in the same rounds, beside each build whose list takes as much memory:\n\n");
    std::printf("| phase of one run | the limit, ms | share |");
    for (size_t k : like)
        std::printf(" %s, ms |", builds[k].name.c_str());
    std::printf("\n|---|---|---|");
    for (size_t i = 0; i < like.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    const char* lwhat[] = {
        "start of the process: spawn, exec, loader, libc start-up, to main",
        "mapping the block in (`liststream::warm`)",
        "the list's memory: the value read once, its region taken and the offsets written; for word, taking the list's memory, decoding and `read` mapping the block again",
        "writing the word",
        "exit: from the end of main to waitpid in the parent",
        "the whole run, spawn to waitpid",
    };
    for (size_t row = 0; row < std::size(lwhat); ++row) {
        double mine = median(lim[row]);
        std::printf("| %s | %.3f | %.0f%% |", lwhat[row], mine, 100 * mine / median(lim[5]));
        for (size_t k : like) {
            auto& w = col[k];
            double theirs[] = {w[0], w[1], w[2] + w[3] + w[4], w[5], w[6], w[7]};
            std::printf(" %.3f |", theirs[row]);
        }
        std::printf("\n");
    }
}
