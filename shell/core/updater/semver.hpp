#pragma once
// Semantic versions (2.0.0): MAJOR.MINOR.PATCH, an optional pre-release after "-" and build
// metadata after "+". The updater installs only what compares greater than the running version.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell::updater {

struct SemVer {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
    std::string build;                     // ignored by comparison

    // Precedence as the standard defines it: numbers numerically, a pre-release below its
    // release, pre-release identifiers one by one (numeric below alphanumeric, fewer below more).
    std::strong_ordering operator<=>(const SemVer& other) const;
    bool operator==(const SemVer& other) const { return (*this <=> other) == 0; }
    std::string text() const;
};

// Strict parse: no leading "v", no leading zeros in numeric parts, no empty identifiers.
std::optional<SemVer> parse_semver(std::string_view text);

}  // namespace shell::updater
