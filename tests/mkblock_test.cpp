// The build step, run as a process over small plain lists.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "liststream/write.h"
#include "run.h"

namespace fs = std::filesystem;

namespace {

// Each test makes its own scratch directory, writes a word list into it, runs MKBLOCK with the
// list's path, the block's path and sometimes a third path for the figures, then checks the exit
// status, the messages and the files left behind. Expected blocks come from liststream::write, so
// the tool is held to the library's writer byte for byte. The directory and all in it go when the
// scratch leaves scope, so files must be read back before then.
struct scratch {
    fs::path dir;
    // The process id keeps test programs that run at the same time out of each other's files.
    scratch() : dir(fs::temp_directory_path() / ("mkblock-test-" + std::to_string(getpid()))) { fs::create_directories(dir); }
    ~scratch() { fs::remove_all(dir); }

    fs::path file(const std::string& name, const std::string& text)
    {
        fs::path p = dir / name;
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before a run opens it. A second call with the same name replaces the contents.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string, which then fails the comparison with
    // the expected text.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Mkblock, WritesTheListWithTheEmptyEntryLast)
{
    scratch s;
    // With or without a final line feed, the list must give the same block.
    for (auto text : {"apple\nberry\ncherry\n", "apple\nberry\ncherry"}) {
        auto src = s.file("words.txt", text);
        auto out = run(MKBLOCK, {.args = {src, s.dir / "block.bin"}});
        ASSERT_EQ(out.status, 0) << out.err;
        std::vector<std::string_view> want{"apple", "berry", "cherry", ""};
        EXPECT_EQ(slurp(s.dir / "block.bin"), liststream::write(want));
        EXPECT_NE(out.out.find("4 entries"), std::string::npos) << out.out;
    }
}

TEST(Mkblock, WritesTheFiguresOfTheList)
{
    scratch s;
    auto src = s.file("words.txt", "berry\napple\nelderberry\n");
    auto out = run(MKBLOCK, {.args = {src, s.dir / "block.bin", s.dir / "figures.cmake"}});
    ASSERT_EQ(out.status, 0) << out.err;
    std::vector<std::string_view> want{"berry", "apple", "elderberry", ""};
    // The empty entry counts in entries but not in words or shortest: 5 + 5 + 10 letters make 20,
    // and 4 entries take log2(4) = 2.00 bits.
    EXPECT_EQ(slurp(s.dir / "figures.cmake"),
              "# Figures of " + src.string() + ", written by mkblock.\n"
              "set(entries 4)\nset(words 3)\nset(letters 20)\nset(shortest 5)\nset(longest 10)\n"
              "set(block " + std::to_string(liststream::write(want).size()) + ")\n"
              "set(first berry)\nset(last elderberry)\nset(bits 2.00)\n");

    // The folder "none" is never made, so the figures cannot be opened for writing.
    out = run(MKBLOCK, {.args = {src, s.dir / "block.bin", s.dir / "none" / "figures.cmake"}});
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.err.find("figures.cmake: cannot be written"), std::string::npos) << out.err;
}

TEST(Mkblock, RefusesABadListNamingFileAndLine)
{
    // The lengths sit just outside the range: "pear" has 4 letters, and the alphabet plus "abcdef"
    // has 32.
    struct {
        std::string text;
        std::string said;
    } cases[] = {
        {"apple\nHello\n", ":2: \"Hello\" is not 5 to 31 lowercase letters"},
        {"pear\n", ":1: \"pear\" is not"},
        {"abcdefghijklmnopqrstuvwxyzabcdef\n", ":1: \"abcdefghijklmnopqrstuvwxyzabcdef\" is not"},
        {"apple\n\nberry\n", ":2: \"\" is not"},
        {"apple\r\n", ":1: \"apple\\x0d\" is not"},
        {"caf\xc3\xa9s\n", ":1: \"caf\\xc3\\xa9s\" is not"},
        {"can't\n", ":1: \"can't\" is not"},
        {"apple\nberry\napple\n", ":3: \"apple\" repeats line 1"},
        {"", ": the list has no words"},
        // A long line is quoted only in part, with its length.
        {"apple\n" + std::string(2'000'000, 'x') + "\n",
         ":2: \"" + std::string(40, 'x') + "...\" (2000000 bytes) is not"},
    };
    scratch s;
    for (auto& c : cases) {
        auto src = s.file("bad.txt", c.text);
        auto out = run(MKBLOCK, {.args = {src, s.dir / "block.bin", s.dir / "figures.cmake"}});
        SCOPED_TRACE(c.said);
        EXPECT_EQ(out.status, 1);
        EXPECT_NE(out.err.find(src.string() + c.said), std::string::npos) << out.err.substr(0, 200);
        EXPECT_LT(out.err.size(), 200u);
        // The cases share one directory, and none may leave output there.
        EXPECT_FALSE(fs::exists(s.dir / "block.bin"));
        EXPECT_FALSE(fs::exists(s.dir / "figures.cmake"));
    }
}

TEST(Mkblock, SaysWhyAListCannotBeRead)
{
    scratch s;
    fs::create_directories(s.dir / "folder");
    struct {
        fs::path src;
        const char* said;
    } cases[] = {
        {s.dir / "folder", ": cannot be read: Is a directory"},
        {s.dir / "missing.txt", ": cannot be read: No such file or directory"},
    };
    for (auto& c : cases) {
        auto out = run(MKBLOCK, {.args = {c.src, s.dir / "block.bin"}});
        EXPECT_EQ(out.status, 1) << "signal " << out.signal;
        EXPECT_EQ(out.err, "mkblock: " + c.src.string() + c.said + "\n");
        EXPECT_FALSE(fs::exists(s.dir / "block.bin"));
    }
}

}  // namespace
