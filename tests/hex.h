// Test fixtures written out as bytes: hex pairs, and 'quoted' letters taken
// as they stand, e.g. x("05 'aahed' 00").
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

inline std::string x(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c == ' ') {
            ++i;
        } else if (c == '\'') {
            size_t e = s.find('\'', i + 1);
            if (e == s.npos)
                throw std::invalid_argument("unclosed quote in fixture");
            out += s.substr(i + 1, e - i - 1);
            i = e + 1;
        } else {
            if (i + 1 >= s.size())
                throw std::invalid_argument("odd hex digit in fixture");
            out += static_cast<char>(std::stoi(std::string(s.substr(i, 2)), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// The 12-byte message that defines type 64 as a list of texts.
inline const std::string def64 = x("0B 7F 02 01 02 FF 80 00 01 0C 00 00");
