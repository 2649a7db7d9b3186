#pragma once
// The update manifest ("update.json") and the addresses the updater may fetch.
//
//   {
//     "version": "0.2.8",                       semantic version of the offered release
//     "notes": "What changed",                  optional; shown to the user as plain text
//     "pub_date": "2026-12-31T12:00:00Z",       optional; informative only
//     "platforms": {
//       "linux-x86_64": {                       one entry per build target
//         "url": "https://.../vostrel-0.2.8-linux-x86_64.tar.gz",
//         "signature": "untrusted comment: ...\n...\ntrusted comment: ...\n...\n"
//       }
//     }
//   }
//
// `signature` is the package's .minisig file as text (or its Base64). Its trusted comment must
// hold "version:<version>" naming the manifest's version, so that a genuine older package
// cannot be offered as a newer one.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "shell/core/updater/semver.hpp"

namespace shell::updater {

struct PackageEntry {
    std::string url;
    std::string signature;
};

struct Manifest {
    SemVer version;
    std::string notes;
    std::map<std::string, PackageEntry> platforms;
};

Result<Manifest> parse_manifest(std::string_view text);

// https only, or (when `allow_loopback_http`, in test builds) plain http to 127.0.0.1, [::1]
// or localhost. A user name or password in the address is refused.
Result<void> check_fetch_url(std::string_view url, bool allow_loopback_http);
// The manifest address: a fetchable address whose path ends in "/updater/update.json".
Result<void> check_endpoint(std::string_view url, bool allow_loopback_http);

// Whether the trusted comment names `version` in a "version:" field (fields are separated by
// tabs or blanks).
bool trusted_comment_names_version(std::string_view comment, std::string_view version);

}  // namespace shell::updater
