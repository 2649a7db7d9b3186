#include "shell/core/page_plugins/fs_scope.hpp"

#include <system_error>

namespace fs = std::filesystem;

namespace shell::page_plugins {

bool is_below(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end()) break;  // trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    for (; p != path.end(); ++p) {
        if (!p->empty()) return true;
    }
    return false;
}

namespace {

Error outside(const std::string& requested) {
    return make_error("path not allowed: " + requested + " is outside the file scope $HOME/*");
}

}  // namespace

Result<fs::path> scoped_path(const std::string& requested, const fs::path& home, Access access) {
    if (requested.empty() || requested.find('\0') != std::string::npos)
        return make_error("path not allowed: empty or invalid path");
    fs::path asked(requested);
    if (!asked.is_absolute())
        return make_error("path not allowed: " + requested + " is not absolute");
    std::error_code ec;
    const fs::path root = fs::canonical(home, ec);
    if (ec || home.empty()) return make_error("path not allowed: the home folder is unknown");

    fs::path resolved;
    if (access == Access::Read) {
        resolved = fs::canonical(asked, ec);
        if (ec) return make_error("failed to open " + requested + ": " + ec.message());
    } else {
        const fs::path name = asked.lexically_normal().filename();
        if (name.empty() || name == "." || name == "..")
            return make_error("path not allowed: " + requested + " names no file");
        const fs::path folder = fs::canonical(asked.lexically_normal().parent_path(), ec);
        if (ec) return make_error("failed to open " + requested + ": " + ec.message());
        resolved = folder / name;
        // An existing link is followed, so its target is what must lie in the scope.
        if (fs::is_symlink(resolved, ec)) {
            resolved = fs::canonical(resolved, ec);
            if (ec) return make_error("failed to open " + requested + ": " + ec.message());
        }
        if (fs::is_directory(resolved, ec))
            return make_error("failed to write " + requested + ": it is a folder");
    }
    if (!is_below(resolved, root)) return outside(requested);
    return resolved;
}

}  // namespace shell::page_plugins
