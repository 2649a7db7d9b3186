#include "shell/core/file_grants.hpp"

#include <system_error>

namespace shell {

std::string FileGrants::normal_path(const std::filesystem::path& path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    auto normal = absolute.lexically_normal();
    // "/a/b/" and "/a/b" name the same entry.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path())
        normal = normal.parent_path();
    return normal.string();
}

std::string FileGrants::denied_text(const std::string& path) {
    return "access denied: " + path + " was not chosen by the user";
}

void FileGrants::grant_read(const std::filesystem::path& path) {
    if (path.empty()) return;
    std::lock_guard lock(m_mutex);
    m_read.insert(normal_path(path));
}

void FileGrants::grant_write(const std::filesystem::path& path) {
    if (path.empty()) return;
    std::lock_guard lock(m_mutex);
    ++m_write[normal_path(path)];
}

Result<void> FileGrants::check_read(const std::string& path) const {
    if (path.empty()) return make_error(denied_text(path));
    std::lock_guard lock(m_mutex);
    if (m_read.count(normal_path(path)) == 0) return make_error(denied_text(path));
    return {};
}

Result<void> FileGrants::check_write(const std::string& path) const {
    if (path.empty()) return make_error(denied_text(path));
    std::lock_guard lock(m_mutex);
    auto it = m_write.find(normal_path(path));
    if (it == m_write.end() || it->second <= 0) return make_error(denied_text(path));
    return {};
}

Result<void> FileGrants::take_write(const std::string& path) {
    if (path.empty()) return make_error(denied_text(path));
    std::lock_guard lock(m_mutex);
    auto it = m_write.find(normal_path(path));
    if (it == m_write.end() || it->second <= 0) return make_error(denied_text(path));
    if (--it->second == 0) m_write.erase(it);
    return {};
}

}  // namespace shell
