#pragma once
// Every answer of the service is the envelope {code, msg, data}.
#include <string>

#include <nlohmann/json.hpp>

namespace service {

using Json = nlohmann::ordered_json;

enum Code : int { refused = 0, success = 1, bad_signature = 2, launch_refused = 3 };

struct Reply {
    unsigned status = 200;  // HTTP status
    int code = success;
    std::string msg;
    Json data = Json::object();
};

inline Reply ok(Json data = Json::object(), std::string msg = "ok") {
    return Reply{200, success, std::move(msg), std::move(data)};
}
inline Reply refuse(std::string msg, Json data = Json::object()) {
    return Reply{200, refused, std::move(msg), std::move(data)};
}
inline Reply protocol_error(unsigned status, std::string msg) {
    return Reply{status, refused, std::move(msg), Json::object()};
}

inline std::string envelope_text(const Reply& reply) {
    Json envelope;
    envelope["code"] = reply.code;
    envelope["msg"] = reply.msg;
    envelope["data"] = reply.data;
    return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace service
