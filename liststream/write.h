// Writing a word list as a list stream.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace liststream {

// The type number under which a stream defines its list of texts.
constexpr int64_t list_type = 64;

// Gives the stream of entries: a message defining list_type as a list of
// texts, then one value message with the entries in order, every number in
// its shortest form.
std::string write(std::span<const std::string_view> entries);

}  // namespace liststream
