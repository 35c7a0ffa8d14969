#include "write.h"

#include "prim.h"

namespace liststream {

std::string write(std::span<const std::string_view> entries)
{
    std::string def;
    put_signed(def, -list_type);
    put_unsigned(def, 2);  // definition record, field 1: a list
    put_unsigned(def, 1);  // list, field 0: the common part
    put_unsigned(def, 2);  // common part, field 1: the type number
    put_signed(def, list_type);
    put_unsigned(def, 0);  // closes the common part
    put_unsigned(def, 1);  // list, field 1: the element type
    put_signed(def, text_type);
    put_unsigned(def, 0);  // closes the list
    put_unsigned(def, 0);  // closes the definition record

    std::string val;
    put_signed(val, list_type);
    val += '\0';  // a list is not a record: the zero marker
    put_unsigned(val, entries.size());
    for (auto e : entries)
        put_text(val, e);

    // A message is its body's length and its body, as a text is.
    std::string out;
    put_text(out, def);
    put_text(out, val);
    return out;
}

}  // namespace liststream
