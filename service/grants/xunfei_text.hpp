#pragma once
// iFlytek general text recognition: the request object with an empty image slot at
// payload.image.image, and the endpoint URL carrying its authorization, host and date as query
// members (the URL form of iFlytek's HMAC authorisation, signed headers "host date request-line").
#include <cstdint>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "core/config.hpp"

namespace service {

shell::Result<nlohmann::ordered_json> xunfei_text_grant(const XunfeiKeys& keys, std::int64_t now);

}  // namespace service
