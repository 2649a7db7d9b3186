#pragma once
// The page's HTTP fetch, "plugin:http|fetch", as the page sends it and as it is answered.
//
// Arguments (one JSON object):
//   url      text, required; http: or https: only.
//   method   text, default "GET"; an HTTP token ("GET", "POST", "PUT", "DELETE", ...).
//   headers  object {name: value} or array of [name, value] pairs, sent exactly as given (an
//            object's members reach native code sorted by name; pairs keep their order). A value
//            that is a number or boolean is sent as its text; null drops the header. Nothing is
//            added: no Accept, Expect or User-Agent of ours (Host and Content-Length are the wire's
//            own). Only when the page gives no Content-Type does a Json body get "application/json"
//            and a Form body "application/x-www-form-urlencoded".
//   body     null/absent, or {type, payload}:
//              "Json"   payload any JSON value, sent as its compact text. The bridge's JSON
//                       keeps no member order, so object members go out sorted by key: a body
//                       whose exact bytes matter (a digest taken over it) must go as Text;
//              "Text"   payload text, sent as its UTF-8 bytes;
//              "Bytes"  payload an array of byte values 0..255, or a Base64 text;
//              "Form"   payload object {name: text} or array of [name, text] pairs, sent
//                       application/x-www-form-urlencoded.
//   timeout  null/absent/0 for none; whole seconds as a number, or {secs, nanos}.
//   responseType  accepted and ignored: the reply body always comes back as bytes.
//
// Answer (resolves the call):
//   {status: number, headers: {lower-case name: value}, url: final address,
//    data: Base64 text of the reply body bytes ("" when empty)}
//   Headers are those of the final response; repeated names are joined with ", ".
//
// Failures (reject the call with a text):
//   "failed to execute API: Network Error: Io Error: timed out"        the timeout passed
//   "failed to execute API: Network Error: <what the network said>"    any other transfer error
//   "failed to execute API: redirect to another scheme refused: <url>"
//   "invalid args for plugin:http|fetch: <what is wrong>"              bad arguments
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace shell {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HeaderList headers;
    std::optional<std::string> body;
    std::optional<std::chrono::milliseconds> timeout;
};

struct HttpResponse {
    long status = 0;
    HeaderList headers;  // names as the server wrote them, in order
    std::string url;
    std::string body;
};

inline constexpr const char* http_timeout_text =
    "failed to execute API: Network Error: Io Error: timed out";

// The page's arguments as a request, or the reason they cannot be one.
Result<HttpRequest> parse_fetch_args(const nlohmann::json& args);

// The answer object the page receives.
nlohmann::json fetch_answer(const HttpResponse& response);

// Header names compare without regard to ASCII case.
bool same_header_name(std::string_view a, std::string_view b);

// application/x-www-form-urlencoded of the pairs (space as "+").
std::string form_urlencode(const HeaderList& fields);

}  // namespace shell
