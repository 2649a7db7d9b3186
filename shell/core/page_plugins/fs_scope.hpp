#pragma once
// The file scope of the pages: paths inside the user's home folder. The check is made on the
// canonical path (symbolic links and ".." resolved), so neither a link inside the home folder
// that points out of it nor "$HOME/../etc" gets through.
#include <filesystem>
#include <string>

#include "common/result.hpp"

namespace shell::page_plugins {

enum class Access { Read, Write };

// The canonical path to use, or the refusal. For Read the file must exist; for Write its
// folder must exist and the name must not be a folder.
Result<std::filesystem::path> scoped_path(const std::string& requested,
                                          const std::filesystem::path& home, Access access);

// True when `path` lies strictly below `folder` (both canonical).
bool is_below(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace shell::page_plugins
