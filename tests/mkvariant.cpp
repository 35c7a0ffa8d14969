// Writes a block for a test build of the command:
//     mkvariant damaged block.bin out.bin   the block with its zero marker set to 01
//     mkvariant empty out.bin               a stream of a list with no entries

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "liststream/prim.h"
#include "liststream/write.h"

int main(int argc, char** argv)
{
    std::string s, name = argc > 1 ? argv[1] : "";
    if (name == "damaged" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in)
            return 1;
        s.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // After the 12-byte definition: the body length, then the two bytes of the type number.
        auto c = liststream::over(std::string_view(s).substr(12));
        if (!liststream::get_unsigned(c))
            return 1;
        s[static_cast<size_t>(c.p - liststream::over(s).p) + 2] = '\x01';
    } else if (name == "empty" && argc == 3) {
        s = liststream::write({});
    } else {
        std::fprintf(stderr, "usage: mkvariant damaged block.bin out.bin | empty out.bin\n");
        return 1;
    }
    std::ofstream out(argv[argc - 1], std::ios::binary);
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    out.close();
    return out ? 0 : 1;
}
