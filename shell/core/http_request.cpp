#include "shell/core/http_request.hpp"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "shell/core/utf8.hpp"

namespace shell {
namespace {

using nlohmann::json;

Error bad_args(const std::string& detail) {
    return make_error("invalid args for plugin:http|fetch: " + detail);
}

bool is_token(std::string_view text) {
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               extra.find(c) != std::string_view::npos;
    });
}

bool starts_with_ci(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// A JSON object or an array of [name, value] pairs, in order; null values are dropped.
Result<HeaderList> pairs_of(const json& value, const char* what) {
    HeaderList pairs;
    auto add = [&](const std::string& name, const json& item) -> std::optional<Error> {
        if (item.is_null()) return std::nullopt;
        if (item.is_string()) {
            pairs.emplace_back(name, item.get<std::string>());
        } else if (item.is_number() || item.is_boolean()) {
            pairs.emplace_back(name, item.dump());
        } else {
            return bad_args(std::string(what) + " `" + name + "` is not a text");
        }
        return std::nullopt;
    };
    if (value.is_object()) {
        for (const auto& [name, item] : value.items())
            if (auto error = add(name, item)) return *error;
    } else if (value.is_array()) {
        for (const auto& pair : value) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string())
                return bad_args(std::string(what) + " must be [name, value] pairs");
            if (auto error = add(pair[0].get<std::string>(), pair[1])) return *error;
        }
    } else if (!value.is_null()) {
        return bad_args(std::string(what) + " must be an object or a list of pairs");
    }
    return pairs;
}

Result<std::string> bytes_payload(const json& payload) {
    if (payload.is_string()) {
        const auto& text = payload.get_ref<const std::string&>();
        std::string bytes(text.size() / 4 * 3 + 3, '\0');
        std::size_t length = 0;
        for (int variant :
             {sodium_base64_VARIANT_ORIGINAL, sodium_base64_VARIANT_ORIGINAL_NO_PADDING}) {
            if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                                  text.data(), text.size(), nullptr, &length, nullptr,
                                  variant) == 0) {
                bytes.resize(length);
                return bytes;
            }
        }
        return bad_args("Bytes payload is not Base64");
    }
    if (!payload.is_array()) return bad_args("Bytes payload must be a list of byte values");
    std::string bytes;
    bytes.reserve(payload.size());
    for (const auto& item : payload) {
        if (!item.is_number_integer() || item.get<std::int64_t>() < 0 ||
            item.get<std::int64_t>() > 255)
            return bad_args("Bytes payload holds a value that is not a byte");
        bytes += static_cast<char>(item.get<std::int64_t>());
    }
    return bytes;
}

struct Body {
    std::string bytes;
    const char* default_type = nullptr;
};

Result<Body> body_of(const json& body) {
    if (!body.is_object() || !body.contains("type") || !body["type"].is_string())
        return bad_args("body must be {type, payload}");
    const std::string type = body["type"].get<std::string>();
    const json& payload = body.contains("payload") ? body["payload"] : json();
    if (type == "Json") return Body{payload.dump(), "application/json"};
    if (type == "Text") {
        if (!payload.is_string()) return bad_args("Text payload must be a text");
        return Body{payload.get<std::string>()};
    }
    if (type == "Bytes") {
        auto bytes = bytes_payload(payload);
        if (!bytes) return Error{bytes.error()};
        return Body{std::move(bytes.value())};
    }
    if (type == "Form") {
        auto fields = pairs_of(payload, "form field");
        if (!fields) return Error{fields.error()};
        return Body{form_urlencode(fields.value()), "application/x-www-form-urlencoded"};
    }
    return bad_args("unknown body type `" + type + "`");
}

Result<std::optional<std::chrono::milliseconds>> timeout_of(const json& timeout) {
    double seconds = 0;
    if (timeout.is_number()) {
        seconds = timeout.get<double>();
    } else if (timeout.is_object()) {
        const json secs = timeout.value("secs", json(0));
        const json nanos = timeout.value("nanos", json(0));
        if (!secs.is_number() || !nanos.is_number()) return bad_args("timeout must be numbers");
        seconds = secs.get<double>() + nanos.get<double>() / 1e9;
    } else if (!timeout.is_null()) {
        return bad_args("timeout must be seconds or {secs, nanos}");
    }
    if (!std::isfinite(seconds) || seconds < 0) return bad_args("timeout out of range");
    if (seconds == 0) return std::optional<std::chrono::milliseconds>{};
    // At least 1 ms: libcurl reads 0 as "no limit".
    const auto ms = static_cast<std::int64_t>(std::llround(std::min(seconds, 1e9) * 1000));
    return std::optional<std::chrono::milliseconds>{
        std::chrono::milliseconds(std::max<std::int64_t>(ms, 1))};
}

// Header bytes that are not UTF-8 are read as Latin-1, as HTTP/1.1 once defined them.
std::string header_text(const std::string& bytes) {
    if (is_valid_utf8(bytes)) return bytes;
    std::string text;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string base64(const std::string& bytes) {
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating NUL
    return text;
}

}  // namespace

bool same_header_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && starts_with_ci(a, b);
}

std::string form_urlencode(const HeaderList& fields) {
    static constexpr char hex[] = "0123456789ABCDEF";
    auto encode = [](std::string& out, std::string_view text) {
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            }
        }
    };
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        encode(out, name);
        out += '=';
        encode(out, value);
    }
    return out;
}

Result<HttpRequest> parse_fetch_args(const json& args) {
    if (!args.is_object()) return bad_args("arguments must be an object");
    HttpRequest request;
    if (!args.contains("url") || !args["url"].is_string()) return bad_args("url must be a text");
    request.url = args["url"].get<std::string>();
    if (!starts_with_ci(request.url, "http://") && !starts_with_ci(request.url, "https://"))
        return bad_args("only http and https addresses are allowed: " + request.url);
    if (request.url.find_first_of(std::string_view("\0\r\n \t", 5)) != std::string::npos)
        return bad_args("url holds blanks or control characters");

    if (args.contains("method") && !args["method"].is_null()) {
        if (!args["method"].is_string()) return bad_args("method must be a text");
        request.method = args["method"].get<std::string>();
        std::transform(request.method.begin(), request.method.end(), request.method.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (!is_token(request.method)) return bad_args("method is not a token: " + request.method);
    }

    auto headers = pairs_of(args.value("headers", json()), "header");
    if (!headers) return Error{headers.error()};
    bool has_content_type = false;
    for (const auto& [name, value] : headers.value()) {
        if (!is_token(name)) return bad_args("header name is not a token: " + name);
        if (value.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos)
            return bad_args("header `" + name + "` holds a line break");
        has_content_type = has_content_type || same_header_name(name, "content-type");
    }
    request.headers = std::move(headers.value());

    const json body = args.value("body", json());
    if (!body.is_null()) {
        auto parsed = body_of(body);
        if (!parsed) return Error{parsed.error()};
        if (parsed.value().default_type && !has_content_type)
            request.headers.emplace_back("Content-Type", parsed.value().default_type);
        request.body = std::move(parsed.value().bytes);
    }

    auto timeout = timeout_of(args.value("timeout", json()));
    if (!timeout) return Error{timeout.error()};
    request.timeout = timeout.value();
    return request;
}

nlohmann::json fetch_answer(const HttpResponse& response) {
    json headers = json::object();
    for (const auto& [raw_name, value] : response.headers) {
        std::string name = header_text(raw_name);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto& slot = headers[name];
        const std::string text = header_text(value);
        slot = slot.is_string() ? slot.get<std::string>() + ", " + text : text;
    }
    return json{{"status", response.status},
                {"headers", std::move(headers)},
                {"url", header_text(response.url)},
                {"data", base64(response.body)}};
}

}  // namespace shell
