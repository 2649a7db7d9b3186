#pragma once
// The bridge's JSON reader and writer. They build and read nlohmann::json values exactly as
// nlohmann's own parse() and dump(-1, ' ', false, error_handler_t::replace) do, but move long
// strings in bulk: a page's multi-megabyte data URL costs nlohmann's byte-at-a-time lexer far
// more than the whole transfer between the processes.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace shell::json_fast {

// One strict JSON value with optional surrounding whitespace (and a leading UTF-8 byte order
// mark, as nlohmann allows). Duplicate keys keep the last value. Numbers come out as nlohmann
// makes them: unsigned, signed, or floating point when they have a fraction, an exponent or
// do not fit 64 bits. Anything else is an error that names the byte offset.
Result<nlohmann::json> parse(std::string_view text);

// The compact text of `value`; invalid UTF-8 in strings becomes U+FFFD.
std::string dump(const nlohmann::json& value);
void dump_to(std::string& out, const nlohmann::json& value);

}  // namespace shell::json_fast
