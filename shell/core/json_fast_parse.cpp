#include <locale.h>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "shell/core/json_fast.hpp"
#include "shell/core/json_fast_bytes.hpp"

namespace shell::json_fast {
namespace {

using nlohmann::json;

struct Failure {
    std::size_t at;
};

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Numbers the way nlohmann reads them; `from_chars` is locale-free and rounds correctly, as
// glibc's strtod does.
double read_double(const char* begin, const char* end, bool* ok) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero, overflow is an error: ask strtod in the C locale which.
        static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
        const std::string token(begin, end);
        value = strtod_l(token.c_str(), nullptr, c_locale);
    } else if (ec != std::errc() || ptr != end) {
        *ok = false;
    }
    if (!std::isfinite(value)) *ok = false;
    return value;
}

class Reader {
  public:
    explicit Reader(std::string_view text)
        : m_begin(text.data()), m_p(text.data()), m_end(text.data() + text.size()) {}

    json read() {
        skip_bom();
        json root;
        std::vector<json*> stack;
        std::string key;
        for (;;) {
            // A value is expected here.
            skip_space();
            json* made = nullptr;
            const char c = peek();
            if (c == '{' || c == '[') {
                ++m_p;
                made = attach(stack, key, root, c == '{' ? json::object() : json::array());
                skip_space();
                if (peek() == (c == '{' ? '}' : ']')) {
                    ++m_p;
                } else {
                    stack.push_back(made);
                    if (c == '{') read_key(key);
                    continue;
                }
            } else {
                attach(stack, key, root, read_scalar());
            }
            // After a value: close containers or go on to the next member.
            for (;;) {
                if (stack.empty()) {
                    skip_space();
                    if (m_p != m_end) fail();
                    return root;
                }
                skip_space();
                const bool in_object = stack.back()->is_object();
                const char next = peek();
                if (next == ',') {
                    ++m_p;
                    if (in_object) read_key(key);
                    break;
                }
                if (next != (in_object ? '}' : ']')) fail();
                ++m_p;
                stack.pop_back();
            }
        }
    }

  private:
    [[noreturn]] void fail() const { throw Failure{static_cast<std::size_t>(m_p - m_begin)}; }
    char peek() const { return m_p < m_end ? *m_p : '\0'; }

    void skip_bom() {
        if (m_p < m_end && static_cast<unsigned char>(*m_p) == 0xEF) {
            if (m_end - m_p < 3 || static_cast<unsigned char>(m_p[1]) != 0xBB ||
                static_cast<unsigned char>(m_p[2]) != 0xBF)
                fail();
            m_p += 3;
        }
    }

    void skip_space() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }

    // Puts `value` where the open container wants it; an object takes it under `key`, and a
    // later duplicate replaces an earlier one.
    static json* attach(std::vector<json*>& stack, std::string& key, json& root, json value) {
        if (stack.empty()) {
            root = std::move(value);
            return &root;
        }
        json& top = *stack.back();
        if (top.is_array()) {
            auto& items = top.get_ref<json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        json& slot = top.get_ref<json::object_t&>()[std::move(key)];
        slot = std::move(value);
        key.clear();
        return &slot;
    }

    void read_key(std::string& key) {
        skip_space();
        if (peek() != '"') fail();
        ++m_p;
        read_string(key);
        skip_space();
        if (peek() != ':') fail();
        ++m_p;
    }

    json read_scalar() {
        const char c = peek();
        if (c == '"') {
            ++m_p;
            std::string text;
            read_string(text);
            return json(std::move(text));
        }
        if (c == '-' || (c >= '0' && c <= '9')) return read_number();
        if (literal("true")) return json(true);
        if (literal("false")) return json(false);
        if (literal("null")) return json(nullptr);
        fail();
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(m_end - m_p) < word.size() ||
            std::string_view(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        return true;
    }

    // After the opening quotation mark; plain runs are copied in one piece.
    void read_string(std::string& out) {
        const char* run = m_p;
        for (;;) {
            m_p = detail::skip_plain(m_p, m_end);
            if (m_p == m_end) fail();
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                out.append(run, m_p);
                ++m_p;
                return;
            }
            if (c < 0x20) fail();
            if (c >= 0x80) {
                std::size_t bad = 0;
                const std::size_t n = detail::utf8_sequence(m_p, m_end, &bad);
                if (n == 0) fail();
                m_p += n;
                continue;
            }
            out.append(run, m_p);
            ++m_p;
            read_escape(out);
            run = m_p;
        }
    }

    void read_escape(std::string& out) {
        const char c = peek();
        ++m_p;
        switch (c) {
            case '"':
                out += '"';
                return;
            case '\\':
                out += '\\';
                return;
            case '/':
                out += '/';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'n':
                out += '\n';
                return;
            case 'r':
                out += '\r';
                return;
            case 't':
                out += '\t';
                return;
            case 'u':
                break;
            default:
                --m_p;
                fail();
        }
        std::uint32_t cp = read_hex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate must be followed by an escaped low one.
            if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') fail();
            m_p += 2;
            const std::uint32_t low = read_hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            fail();
        }
        append_utf8(out, cp);
    }

    std::uint32_t read_hex4() {
        if (m_end - m_p < 4) fail();
        std::uint32_t cp = 0;
        for (int i = 0; i < 4; ++i) {
            const int v = hex_value(m_p[i]);
            if (v < 0) fail();
            cp = (cp << 4) | static_cast<std::uint32_t>(v);
        }
        m_p += 4;
        return cp;
    }

    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    json read_number() {
        const char* start = m_p;
        const bool negative = peek() == '-';
        if (negative) ++m_p;
        if (peek() == '0') {
            ++m_p;
        } else if (is_digit(peek())) {
            while (is_digit(peek())) ++m_p;
        } else {
            fail();
        }
        bool integral = true;
        if (peek() == '.') {
            integral = false;
            ++m_p;
            if (!is_digit(peek())) fail();
            while (is_digit(peek())) ++m_p;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++m_p;
            if (peek() == '+' || peek() == '-') ++m_p;
            if (!is_digit(peek())) fail();
            while (is_digit(peek())) ++m_p;
        }
        if (integral) {
            // Whole numbers that do not fit 64 bits become floating point, as in nlohmann.
            if (negative) {
                std::int64_t v = 0;
                auto [ptr, ec] = std::from_chars(start, m_p, v);
                if (ec == std::errc() && ptr == m_p) return json(v);
            } else {
                std::uint64_t v = 0;
                auto [ptr, ec] = std::from_chars(start, m_p, v);
                if (ec == std::errc() && ptr == m_p) return json(v);
            }
        }
        bool ok = true;
        const double value = read_double(start, m_p, &ok);
        if (!ok) {
            m_p = start;
            fail();
        }
        return json(value);
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
};

}  // namespace

Result<nlohmann::json> parse(std::string_view text) {
    try {
        return Reader(text).read();
    } catch (const Failure& failure) {
        return make_error("invalid JSON at byte " + std::to_string(failure.at));
    }
}

}  // namespace shell::json_fast
