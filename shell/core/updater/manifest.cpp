/*
 * Reads the update manifest and decides which addresses may be fetched. Both address checks split
 * the URL by hand, and the endpoint check runs the general check first, then tests the path's
 * ending. Manifest parsing copies the JSON into plain strings and a parsed version. Nothing is
 * kept between calls, and bad input comes back as an error result.
 */
#include "shell/core/updater/manifest.hpp"

#include <algorithm>
#include <cctype>

namespace shell::updater {
namespace {

using nlohmann::json;

struct UrlParts {
    std::string scheme, authority, path;
};

UrlParts split_url(std::string_view url) {
    UrlParts parts;
    const auto colon = url.find("://");
    if (colon == std::string_view::npos) return parts;
    parts.scheme = std::string(url.substr(0, colon));
    std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view rest = url.substr(colon + 3);
    // The authority may also end at "?" or "#", so a query that holds "/updater/update.json" does
    // not count as the path.
    const auto end = rest.find_first_of("/?#");
    parts.authority = std::string(rest.substr(0, end));
    if (end != std::string_view::npos) {
        std::string_view path = rest.substr(end);
        parts.path = std::string(path.substr(0, path.find_first_of("?#")));
    }
    return parts;
}

// Drops the port. A bracketed IPv6 host keeps its brackets because its own colons are not port
// separators: "[::1]:8080" gives "[::1]". Without the closing bracket the answer is empty, which
// equals none of the loopback names.
std::string host_of(const std::string& authority) {
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        return close == std::string::npos ? "" : authority.substr(0, close + 1);
    }
    std::string host = authority.substr(0, authority.find(':'));
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}

}  // namespace

Result<void> check_fetch_url(std::string_view url, bool allow_loopback_http) {
    const UrlParts parts = split_url(url);
    // "@" is refused before the host is compared: for the authority "localhost:1@elsewhere"
    // host_of would answer "localhost", while the connection would go to "elsewhere".
    if (parts.authority.empty() || parts.authority.find('@') != std::string::npos)
        return make_error("the update address is not valid: " + std::string(url));
    if (parts.scheme == "https") return {};
    const std::string host = host_of(parts.authority);
    if (parts.scheme == "http" && allow_loopback_http &&
        (host == "127.0.0.1" || host == "[::1]" || host == "localhost"))
        return {};
    return make_error("the update address must use https: " + std::string(url));
}

Result<void> check_endpoint(std::string_view url, bool allow_loopback_http) {
    if (auto ok = check_fetch_url(url, allow_loopback_http); !ok) return ok;
    constexpr std::string_view tail = "/updater/update.json";
    const std::string path = split_url(url).path;
    // The length test must come first, since the subtraction below it would wrap around for a
    // shorter path and compare would throw.
    if (path.size() < tail.size() ||
        path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
        return make_error("the update address must end in /updater/update.json: " +
                          std::string(url));
    return {};
}

Result<Manifest> parse_manifest(std::string_view text) {
    // With exceptions turned off, malformed text yields a discarded value, tested on the next
    // line.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return make_error("the update manifest is not a JSON object");
    Manifest manifest;
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_string())
        return make_error("the update manifest has no version");
    auto parsed = parse_semver(version->get<std::string>());
    if (!parsed)
        return make_error("the update manifest's version is not a semantic version: " +
                          version->get<std::string>());
    manifest.version = *parsed;
    // A null "notes" counts as absent; another non-text value fails the whole manifest.
    if (const auto notes = doc.find("notes"); notes != doc.end() && !notes->is_null()) {
        if (!notes->is_string()) return make_error("the update manifest's notes are not a text");
        manifest.notes = notes->get<std::string>();
    }
    const auto platforms = doc.find("platforms");
    if (platforms == doc.end() || !platforms->is_object())
        return make_error("the update manifest has no platforms");
    for (const auto& [target, entry] : platforms->items()) {
        // contains() must precede operator[], which on a const object requires the key to exist.
        // One bad entry rejects the manifest, even when it is for another target.
        if (!entry.is_object() || !entry.contains("url") || !entry["url"].is_string() ||
            !entry.contains("signature") || !entry["signature"].is_string())
            return make_error("the update manifest's entry for " + target +
                              " needs a url and a signature");
        manifest.platforms[target] = {entry["url"].get<std::string>(),
                                      entry["signature"].get<std::string>()};
    }
    return manifest;
}

bool trusted_comment_names_version(std::string_view comment, std::string_view version) {
    const std::string field = "version:" + std::string(version);
    std::size_t start = 0;
    // "<=" lets start equal the size after a trailing separator; substr then gives an empty field.
    // Whole fields are compared, so "version:0.2.80" does not match "0.2.8".
    while (start <= comment.size()) {
        const auto end = comment.find_first_of(" \t", start);
        if (comment.substr(start, end - start) == field) return true;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace shell::updater
