// Reading a word list from a list stream.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "list.h"

namespace liststream {

// Why a stream was refused, and the offset of the byte where that was found:
// nowhere where no byte is to blame, as when memory runs out.
struct failure {
    static constexpr uint64_t nowhere = UINT64_MAX;

    const char* what;
    uint64_t at;

    bool placed() const { return at != nowhere; }
};

// Reads the definition messages ahead of one value message and that value, a
// list of texts; nothing after it is read. Gives the whole list or a failure.
// The list refers to the stream's bytes and must not outlive them: a
// temporary string is refused when compiled.
std::expected<list, failure> read(std::string_view stream);
std::expected<list, failure> read(std::string&& stream) = delete;

// Asks the kernel to map all of bytes now, in one call, rather than fault
// them in a few pages at a time as they are first read; read does so with
// its stream. Only a hint.
void warm(std::string_view bytes);

}  // namespace liststream
