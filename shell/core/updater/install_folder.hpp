#pragma once
// Replacing a self-contained per-user install folder with the one inside a verified package.
//
// The package is a tar archive (compressed or not) holding exactly one top folder, the new
// install. It is unpacked into a staging folder beside the running install (same file
// system), checked, and swapped in with one rename that exchanges the two folders, so the
// install path always names a complete program. The old install is kept as
// "<folder>.previous" until the new program has started once. Every failure before the swap
// removes the staging folder and leaves the install as it was.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace shell::updater {

// The file in a per-user install folder that marks it as one (the .deb's system folder and a
// build folder have none, so the updater never touches them).
inline constexpr const char* per_user_marker = "per-user-install";

struct InstallHooks {
    // Called before each step ("stage", "space", "unpack", "write" before each file, "check",
    // "swap", "keep-previous"); an error fails that step. Tests inject failures here.
    std::function<Result<void>(std::string_view step)> before;
    // Free bytes for an unprivileged user on the file system of a folder.
    std::function<std::uint64_t(const std::filesystem::path&)> free_bytes;
};

// Whether `folder` is a per-user install this user may replace: it holds the marker, the user
// owns it and may write in it and in the folder around it.
bool is_per_user_install(const std::filesystem::path& folder);

// Installs the package `archive` (already verified) over `install_folder`. The new folder must
// hold `program_name` as an executable file and the marker.
Result<void> install_package(const std::filesystem::path& install_folder, std::string_view archive,
                             const std::string& program_name, const InstallHooks& hooks = {});

// "<folder>.previous"
std::filesystem::path previous_install(const std::filesystem::path& install_folder);

// Once the new program has started: removes the previous install and any staging folder an
// interrupted update left beside `install_folder`.
void remove_previous_install(const std::filesystem::path& install_folder);

}  // namespace shell::updater
