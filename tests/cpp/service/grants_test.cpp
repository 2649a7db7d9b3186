#include <gtest/gtest.h>

#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "core/url.hpp"
#include "grants/tencent.hpp"
#include "grants/xunfei_auth.hpp"
#include "grants/xunfei_latex.hpp"
#include "grants/xunfei_text.hpp"
#include "grants/youdao.hpp"
#include "test_support.hpp"

namespace service {
namespace {

// Tencent Cloud's worked example of TC3-HMAC-SHA256 (service "cvm", the documented masked key).
TEST(TencentGrant, SignsThePublishedExample) {
    const std::string string_to_sign =
        "TC3-HMAC-SHA256\n1551113065\n2019-02-25/cvm/tc3_request\n"
        "7019a55be8395899b900fb5564e4200d984910f34794a27cb3fb7d10ff6a1e84";
    EXPECT_EQ(tc3_signature(std::string(32, '*'), "2019-02-25", "cvm", string_to_sign),
              "10b1a37a7301a02ca19a647ad722d5e43b4b3cff309d421d85b46093f6ab6c4f");
}

TEST(TencentGrant, SignsOnlyTheTableEnginesStrings) {
    const std::int64_t now = 1551113065;  // 2019-02-25 in UTC, 02-26 in Beijing
    const std::string hash(64, 'a');
    auto sts = [&](std::string stamp, std::string scope) {
        return "TC3-HMAC-SHA256\n" + stamp + "\n" + scope + "\n" + hash;
    };
    EXPECT_TRUE(
        check_tc3_string("2019-02-25", sts("1551113065", "2019-02-25/ocr/tc3_request"), now, 300)
            .ok());
    EXPECT_TRUE(
        check_tc3_string("2019-02-25", sts("1551113365", "2019-02-25/ocr/tc3_request"), now, 300)
            .ok());
    struct Case {
        const char* what;
        std::string ymd;
        std::string text;
    } refused[] = {
        {"another service", "2019-02-25", sts("1551113065", "2019-02-25/cvm/tc3_request")},
        {"local date", "2019-02-26", sts("1551113065", "2019-02-26/ocr/tc3_request")},
        {"stale", "2019-02-25", sts("1551112764", "2019-02-25/ocr/tc3_request")},
        {"future", "2019-02-25", sts("1551113366", "2019-02-25/ocr/tc3_request")},
        {"extra line", "2019-02-25", sts("1551113065", "2019-02-25/ocr/tc3_request") + "\nx"},
        {"other algorithm", "2019-02-25", "HMAC\n1551113065\n2019-02-25/ocr/tc3_request\n" + hash},
        {"short hash", "2019-02-25",
         "TC3-HMAC-SHA256\n1551113065\n2019-02-25/ocr/tc3_request\nabc"},
        {"not a number", "2019-02-25", sts("15511x3065", "2019-02-25/ocr/tc3_request")},
        {"empty", "", ""},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(check_tc3_string(c.ymd, c.text, now, 300).ok()) << c.what;
    }
}

// iFlytek's worked example of its HMAC authorisation (the documented placeholder secret).
TEST(XunfeiGrant, SignsThePublishedExample) {
    const std::string origin =
        "host: iat-api.xfyun.cn\ndate: Wed, 10 Jul 2019 07:35:43 GMT\nGET /v2/iat HTTP/1.1";
    const std::string signature = xunfei_signature("secretxxxxxxxx2df7900c09xxxxxxxx", origin);
    EXPECT_EQ(signature, "Hp3Ty4ZkSBmL8jKyOLpQiv9Sr5nvmeYEH7WsL/ZO2Jg=");
    EXPECT_EQ(base64_encode(xunfei_authorization("keyxxxxxxxx8ee279348519exxxxxxxx",
                                                 "host date request-line", signature)),
              "YXBpX2tleT0ia2V5eHh4eHh4eHg4ZWUyNzkzNDg1MTlleHh4eHh4eHgiLCBhbGdvcml0aG09ImhtYWMtc2h"
              "hMjU2IiwgaGVhZGVycz0iaG9zdCBkYXRlIHJlcXVlc3QtbGluZSIsIHNpZ25hdHVyZT0iSHAzVHk0WmtTQm"
              "1MOGpLeU9McFFpdjlTcjVudm1lWUVIN1dzTC9aTzJKZz0i");
}

TEST(XunfeiGrant, TextGrantCarriesTheAuthorisationInItsUrl) {
    const Config config = testing::test_config();
    const auto grant = xunfei_text_grant(config.xunfei, 1551113065);
    ASSERT_TRUE(grant.ok());
    const auto& data = grant.value();
    EXPECT_EQ(data["engine"], "xunfei");
    EXPECT_EQ(data["params"]["payload"]["image"]["image"], "");
    EXPECT_EQ(data["params"]["header"]["app_id"], "5f3a9c21");
    const std::string date = "Mon, 25 Feb 2019 16:44:25 GMT";
    const std::string origin =
        "host: api.xf-yun.com\ndate: " + date + "\nPOST /v1/private/hh_ocr_recognize_doc HTTP/1.1";
    const std::string expected =
        config.xunfei.text_url + "?authorization=" +
        percent_encode(base64_encode(xunfei_authorization(
            "api-key", "host date request-line", xunfei_signature("api-secret", origin)))) +
        "&host=api.xf-yun.com&date=" + percent_encode(date);
    EXPECT_EQ(data["url"], expected);
}

TEST(XunfeiGrant, LatexGrantSignsTheDigest) {
    const Config config = testing::test_config();
    const std::string digest = "SHA-256=" + base64_encode(sha256_raw("{}"));
    const auto grant = xunfei_latex_grant(config.xunfei, digest, 1551113065);
    ASSERT_TRUE(grant.ok());
    const auto& headers = grant.value()["headers"];
    EXPECT_EQ(headers["Host"], "rest-api.xfyun.cn");
    EXPECT_EQ(headers["Date"], "Mon, 25 Feb 2019 16:44:25 GMT");
    EXPECT_EQ(headers["Digest"], digest);
    const std::string origin =
        "host: rest-api.xfyun.cn\ndate: Mon, 25 Feb 2019 16:44:25 GMT\n"
        "POST /v2/itr HTTP/1.1\ndigest: " +
        digest;
    EXPECT_EQ(headers["Authorization"],
              xunfei_authorization("api-key", "host date request-line digest",
                                   xunfei_signature("api-secret", origin)));
    EXPECT_TRUE(is_sha256_digest_header(digest));
    for (const char* bad :
         {"", "SHA-256=", "sha-256=47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=",
          "SHA-256=47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU", "SHA-256=AAAA"}) {
        EXPECT_FALSE(is_sha256_digest_header(bad)) << bad;
    }
}

// Youdao publishes no worked example; this case was computed independently with Python's
// hashlib, and the integration tests send grants to the fake vendor, which recomputes them.
TEST(YoudaoGrant, SignsWithTheV3Rule) {
    EXPECT_EQ(youdao_sign("0a1b2c3d4e5f6a7b", "abcdefghij29abcdefghij", "salt-1", "1767170000",
                          "app-secret"),
              "3a734b868370bd6a9ec8d6ada843799f74f8994af63b5ea0fd0dc69b3d309d34");
    const Config config = testing::test_config();
    const auto grant = youdao_grant(config.youdao, "abcdefghij29abcdefghij", 1767170000, "salt-1");
    EXPECT_EQ(grant["engine"], "youdao");
    EXPECT_EQ(grant["params"]["curtime"], "1767170000");
    EXPECT_EQ(grant["params"]["signType"], "v3");
    EXPECT_EQ(grant["params"]["sign"], youdao_sign("app-key", "abcdefghij29abcdefghij", "salt-1",
                                                   "1767170000", "app-secret"));
}

TEST(YoudaoGrant, FingerprintsFollowTheClientsRule) {
    EXPECT_EQ(youdao_input("abc"), "abc");
    EXPECT_EQ(youdao_input(std::string(20, 'x')), std::string(20, 'x'));
    EXPECT_EQ(youdao_input("0123456789" + std::string(1, 'm') + "abcdefghij"),
              "012345678921abcdefghij");
    for (const std::string& good :
         {std::string("a"), std::string(20, 'x'), youdao_input(std::string(21, 'y')),
          youdao_input(std::string(123456, 'z'))}) {
        EXPECT_TRUE(is_youdao_fingerprint(good)) << good;
    }
    for (const std::string& bad : {std::string(), std::string(21, 'x'),
                                   std::string("0123456789"
                                               "20"
                                               "abcdefghij"),
                                   std::string("0123456789"
                                               "021"
                                               "abcdefghij"),
                                   std::string("0123456789"
                                               "2x1"
                                               "abcdefghij"),
                                   "0123456789" + std::string(20, '9') + "abcdefghij"}) {
        EXPECT_FALSE(is_youdao_fingerprint(bad)) << bad;
    }
}

TEST(Clock, FormatsUtcDates) {
    EXPECT_EQ(utc_date(1551113065), "2019-02-25");
    EXPECT_EQ(http_date(1562744143), "Wed, 10 Jul 2019 07:35:43 GMT");
    EXPECT_EQ(http_date(0), "Thu, 01 Jan 1970 00:00:00 GMT");
}

TEST(Url, SplitsHostAndPath) {
    const auto parts = split_url("http://127.0.0.1:18090/v2/itr?x=1");
    ASSERT_TRUE(parts.ok());
    EXPECT_EQ(parts.value().host, "127.0.0.1:18090");
    EXPECT_EQ(parts.value().path, "/v2/itr");
    EXPECT_EQ(split_url("https://ocr.tencentcloudapi.com").value().path, "/");
    EXPECT_FALSE(split_url("ocr.tencentcloudapi.com/").ok());
    EXPECT_EQ(percent_encode("a b+/=~"), "a%20b%2B%2F%3D~");
}

}  // namespace
}  // namespace service
