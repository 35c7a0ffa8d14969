// Writing a word list as a list stream.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "types.h"

namespace liststream {

// Gives the stream of entries: a message defining list_type as a list of
// texts, then one value message with the entries in order, every number in
// its shortest form.
std::string write(std::span<const std::string_view> entries);

}  // namespace liststream
