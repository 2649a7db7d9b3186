// sign/text, sign/table, sign/latex and sign/batch/new: grants for the vendors' engines, counted
// against the user's daily quota.
#include <spdlog/spdlog.h>

#include "api/api.hpp"
#include "core/crypto.hpp"
#include "core/quota.hpp"
#include "grants/tencent.hpp"
#include "grants/xunfei_latex.hpp"
#include "grants/xunfei_text.hpp"
#include "grants/youdao.hpp"

namespace service {

namespace {
Reply bad_params() {
    return refuse("参数错误", Json{{"reason", "params"}});
}

bool is_batch_id(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        const bool allowed =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
        if (!allowed) return false;
    }
    return true;
}

Reply from_grant(shell::Result<Json> grant) {
    if (!grant) {
        spdlog::error("grant: {}", grant.error());
        return refuse("识别服务配置错误", Json{{"reason", "config"}});
    }
    return ok(std::move(grant.value()));
}
}  // namespace

std::optional<Reply> Api::spend_grant(const Request& request) {
    const auto& checked = request.checked;
    const auto result = m_store.admit_grant(checked.nonce(), checked.nonce_expiry(),
                                            checked.token_hash, request.now, utc_date(request.now),
                                            m_config.daily_quota, request.text("batchId"));
    if (!result.admitted) return replayed_refusal();
    if (!result.signed_in) return refuse("请先登录", Json{{"reason", "login"}});
    if (!result.batch_ok) return refuse("批次无效", Json{{"reason", "batch"}});
    if (!result.granted) return refuse("今日识别次数已用完", Json{{"reason", "limited"}});
    return std::nullopt;
}

Reply Api::sign_text(const Request& request) {
    const std::string fingerprint = request.text("base64");
    if (!is_youdao_fingerprint(fingerprint)) return bad_params();
    if (auto refused = spend_grant(request)) return std::move(*refused);
    if (m_config.text_engine == "youdao") {
        return ok(
            youdao_grant(m_config.youdao, fingerprint, request.now, to_hex(random_bytes(16))));
    }
    return from_grant(xunfei_text_grant(m_config.xunfei, request.now));
}

Reply Api::sign_table(const Request& request) {
    const std::string ymd = request.text("ymd");
    const std::string string_to_sign = request.text("strToSign");
    if (!check_tc3_string(ymd, string_to_sign, request.now, k_max_clock_skew)) return bad_params();
    if (auto refused = spend_grant(request)) return std::move(*refused);
    return ok(tencent_grant(m_config.tencent, ymd, string_to_sign));
}

Reply Api::sign_latex(const Request& request) {
    const std::string digest = request.text("digestBase64");
    if (!is_sha256_digest_header(digest)) return bad_params();
    if (auto refused = spend_grant(request)) return std::move(*refused);
    return from_grant(xunfei_latex_grant(m_config.xunfei, digest, request.now));
}

Reply Api::sign_batch_new(const Request& request) {
    const std::string& username = request.session->username;
    const std::string batch_id = request.text("batchId");
    const auto count = parse_batch_count(request.text("batchCount"));
    const std::string batch_nonce = request.text("batchNonce");
    if (!is_batch_id(batch_id) || !count || batch_nonce.size() > 64) return bad_params();
    const std::int64_t used = m_store.used_on(username, utc_date(request.now));
    if (!batch_fits(m_config.daily_quota, used, *count)) {
        return refuse("今日识别次数不足以完成本批次", Json{{"reason", "limited"}});
    }
    if (!m_store.add_batch(batch_id, username, *count, batch_nonce, request.now)) {
        return refuse("批次无效", Json{{"reason", "batch"}});
    }
    Json data;
    data["batchId"] = batch_id;
    if (const auto left = remaining_grants(m_config.daily_quota, used)) data["remaining"] = *left;
    return ok(std::move(data));
}

}  // namespace service
