#pragma once
// Which files the client's own file commands may touch: only those the user chose in a native
// dialog of this process. An open dialog grants every path it returned for reading, for as long
// as the process runs; a save dialog grants each path it returned for one write. Paths are
// compared after making them absolute and lexically normal ("a/./b" and "a/b" are one path),
// not by resolving links: the grant follows the name the user picked.
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "common/result.hpp"

namespace shell {

class FileGrants {
  public:
    void grant_read(const std::filesystem::path& path);
    void grant_write(const std::filesystem::path& path);

    // Error "access denied: <path> was not chosen by the user" unless `path` may be read.
    Result<void> check_read(const std::string& path) const;
    // Whether a write to `path` is still granted, without using the grant.
    Result<void> check_write(const std::string& path) const;
    // Uses one write grant of `path`; the same error when none is left.
    Result<void> take_write(const std::string& path);

    static std::string denied_text(const std::string& path);

    // The form grants compare: absolute and lexically normal. Callers open this form, not the
    // text they were given: the system resolves "link/.." through the link's target, so the
    // given text may name another entry than the one the grant was checked on.
    static std::string normal_path(const std::filesystem::path& path);

  private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_read;
    std::map<std::string, int> m_write;  // path → writes left
};

}  // namespace shell
