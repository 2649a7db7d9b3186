#include <charconv>
#include <cmath>
#include <vector>

#include "shell/core/json_fast.hpp"
#include "shell/core/json_fast_bytes.hpp"

namespace shell::json_fast {
namespace {

using nlohmann::json;

void write_escaped_byte(std::string& out, unsigned char c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    static const char* hex = "0123456789abcdef";
    const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
    out.append(code, sizeof code);
}

// Plain runs are copied whole; each ill-formed stretch of UTF-8 becomes one U+FFFD, ending
// where nlohmann's replacing writer ends it.
void write_string(std::string& out, const std::string& text) {
    // One allocation for a long string, instead of a doubling copy when its quote is added.
    if (text.size() > 4096) out.reserve(out.size() + text.size() + 64);
    out += '"';
    const char* p = text.data();
    const char* end = p + text.size();
    const char* run = p;
    while (p < end) {
        p = detail::skip_plain(p, end);
        if (p == end) break;
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            std::size_t bad = 0;
            const std::size_t n = detail::utf8_sequence(p, end, &bad);
            if (n > 0) {
                p += n;
                continue;
            }
            out.append(run, p);
            out += "\xEF\xBF\xBD";
            p += bad;
            run = p;
            continue;
        }
        out.append(run, p);
        write_escaped_byte(out, c);
        run = ++p;
    }
    out.append(run, end);
    out += '"';
}

template <typename T>
void write_integer(std::string& out, T value) {
    char buffer[24];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ptr);
}

// nlohmann's own digits and layout (1.0, 1e+21, 1e-07); its dump() calls the same function.
void write_double(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// Writes a scalar, or opens a container and returns true.
bool write_start(std::string& out, const json& value) {
    switch (value.type()) {
        case json::value_t::object:
            out += '{';
            return true;
        case json::value_t::array:
            out += '[';
            return true;
        case json::value_t::string:
            write_string(out, value.get_ref<const json::string_t&>());
            return false;
        case json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return false;
        case json::value_t::null:
            out += "null";
            return false;
        case json::value_t::number_integer:
            write_integer(out, value.get<std::int64_t>());
            return false;
        case json::value_t::number_unsigned:
            write_integer(out, value.get<std::uint64_t>());
            return false;
        case json::value_t::number_float:
            write_double(out, value.get<double>());
            return false;
        default:
            // Binary and discarded values never come from a page; nlohmann's text is the
            // reference.
            out += value.dump(-1, ' ', false, json::error_handler_t::replace);
            return false;
    }
}

// An open container and how far it is written; iterative, so that deeply nested values from
// a page cannot exhaust the stack.
struct Frame {
    const json* node;
    json::array_t::const_iterator item;
    json::object_t::const_iterator member;
    bool first = true;
};

Frame open_frame(const json& node) {
    Frame frame{&node, {}, {}};
    if (node.is_array()) frame.item = node.get_ref<const json::array_t&>().begin();
    if (node.is_object()) frame.member = node.get_ref<const json::object_t&>().begin();
    return frame;
}

}  // namespace

void dump_to(std::string& out, const nlohmann::json& value) {
    if (!write_start(out, value)) return;
    std::vector<Frame> stack;
    stack.push_back(open_frame(value));
    while (!stack.empty()) {
        Frame& top = stack.back();
        const json* child = nullptr;
        if (top.node->is_array()) {
            if (top.item == top.node->get_ref<const json::array_t&>().end()) {
                out += ']';
                stack.pop_back();
                continue;
            }
            if (!top.first) out += ',';
            child = &*top.item++;
        } else {
            if (top.member == top.node->get_ref<const json::object_t&>().end()) {
                out += '}';
                stack.pop_back();
                continue;
            }
            if (!top.first) out += ',';
            write_string(out, top.member->first);
            out += ':';
            child = &top.member->second;
            ++top.member;
        }
        top.first = false;
        if (write_start(out, *child)) stack.push_back(open_frame(*child));
    }
}

std::string dump(const nlohmann::json& value) {
    std::string out;
    dump_to(out, value);
    return out;
}

}  // namespace shell::json_fast
