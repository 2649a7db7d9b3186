#include "shell/core/updater/install_folder.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#include "shell/core/files.hpp"

namespace shell::updater {
namespace fs = std::filesystem;
namespace {

using ReadArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteArchive = std::unique_ptr<archive, decltype(&archive_write_free)>;

constexpr const char* staging_prefix = ".update-";

Result<void> step(const InstallHooks& hooks, std::string_view name) {
    return hooks.before ? hooks.before(name) : Result<void>{};
}

std::uint64_t statvfs_free_bytes(const fs::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return UINT64_MAX;  // unknown: let writes tell
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

ReadArchive open_archive(std::string_view bytes) {
    ReadArchive reader(archive_read_new(), &archive_read_free);
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_gnutar(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        return ReadArchive(nullptr, &archive_read_free);
    return reader;
}

std::string archive_text(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "unknown archive error";
}

// The entry's path without a leading "./"; empty when it may not be installed (absolute, or
// climbing out with "..").
std::string safe_relative_path(const char* name) {
    std::string path = name ? name : "";
    while (path.rfind("./", 0) == 0) path.erase(0, 2);
    if (path.empty() || path.front() == '/') return "";
    for (const auto& part : fs::path(path))
        if (part == "..") return "";
    return path;
}

std::string top_folder_of(const std::string& path) {
    return path.substr(0, path.find('/'));
}

struct Survey {
    std::string top;
    std::uint64_t bytes = 0;
};

// First pass: every entry is a file, folder or link below one top folder; sizes add up.
Result<Survey> survey(std::string_view bytes) {
    ReadArchive reader = open_archive(bytes);
    if (!reader) return make_error("the update package is not an archive");
    Survey result;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const std::string path = safe_relative_path(archive_entry_pathname(entry));
        if (path.empty() || path == ".") {
            if (path == "." || (archive_entry_pathname(entry) &&
                                std::string_view(archive_entry_pathname(entry)) == "./"))
                continue;
            return make_error("the update package holds a path outside its folder");
        }
        const auto type = archive_entry_filetype(entry);
        if ((type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK) ||
            archive_entry_hardlink(entry))
            return make_error(
                "the update package holds an entry of a kind that is not installed: " + path);
        const std::string top = top_folder_of(path);
        if (result.top.empty()) result.top = top;
        if (top != result.top || (path == top && type != AE_IFDIR))
            return make_error("the update package must hold exactly one folder");
        result.bytes +=
            static_cast<std::uint64_t>(std::max<la_int64_t>(0, archive_entry_size(entry))) + 4096;
    }
    if (status != ARCHIVE_EOF)
        return make_error("the update package is damaged: " + archive_text(reader.get()));
    if (result.top.empty()) return make_error("the update package is empty");
    return result;
}

std::string write_failure(archive* writer, const std::string& path) {
    const int error = archive_errno(writer);
    if (error == ENOSPC || error == EDQUOT)
        return "there is not enough free space to install the update (" + os_error_text(error) +
               ")";
    return "the update could not be unpacked: " + path + ": " + archive_text(writer);
}

Result<void> unpack(std::string_view bytes, const fs::path& into, const InstallHooks& hooks) {
    ReadArchive reader = open_archive(bytes);
    if (!reader) return make_error("the update package is not an archive");
    WriteArchive writer(archive_write_disk_new(), &archive_write_free);
    // Entry paths were checked to be relative (the staging folder is put in front of them);
    // nothing is written through a link the package made.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_NO_OVERWRITE);
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const std::string path = safe_relative_path(archive_entry_pathname(entry));
        if (path.empty() || path == ".") continue;  // the survey refused anything worse
        if (archive_entry_filetype(entry) == AE_IFREG)
            if (auto ok = step(hooks, "write"); !ok) return ok;
        const std::string target = (into / path).string();
        archive_entry_set_pathname(entry, target.c_str());
        // Never a set-id bit or another owner from a package.
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return make_error(write_failure(writer.get(), path));
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        int read = ARCHIVE_OK;
        while ((read = archive_read_data_block(reader.get(), &block, &size, &offset)) ==
               ARCHIVE_OK) {
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                return make_error(write_failure(writer.get(), path));
        }
        if (read != ARCHIVE_EOF)
            return make_error("the update package is damaged: " + archive_text(reader.get()));
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return make_error(write_failure(writer.get(), path));
    }
    if (status != ARCHIVE_EOF)
        return make_error("the update package is damaged: " + archive_text(reader.get()));
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return make_error(write_failure(writer.get(), into.string()));
    // The new program must be on the disk before it replaces the old one.
    if (const int fd = ::open(into.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        const int synced = ::syncfs(fd);
        const int error = errno;
        ::close(fd);
        if (synced != 0)
            return make_error("the update could not be written: " + os_error_text(error));
    }
    return {};
}

Result<void> check_new_install(const fs::path& folder, const std::string& program_name) {
    struct stat info {};
    const fs::path program = folder / program_name;
    if (::stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !(info.st_mode & S_IXUSR))
        return make_error("the update package holds no program " + program_name);
    if (::stat((folder / per_user_marker).c_str(), &info) != 0)
        return make_error("the update package is not a per-user install folder");
    return {};
}

Result<void> exchange(const fs::path& a, const fs::path& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return {};
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return make_error("the new version could not be put in place: " + os_error_text(error));
    // A file system that cannot exchange: move the old folder aside, the new one in, and the old
    // one back should the second step fail.
    const fs::path aside = a.parent_path() / "old";
    if (::rename(b.c_str(), aside.c_str()) != 0)
        return make_error("the new version could not be put in place: " + os_error_text(errno));
    if (::rename(a.c_str(), b.c_str()) != 0) {
        const int second = errno;
        (void)::rename(aside.c_str(), b.c_str());
        return make_error("the new version could not be put in place: " + os_error_text(second));
    }
    if (::rename(aside.c_str(), a.c_str()) != 0) return {};  // the old one stays in "old"
    return {};
}

}  // namespace

bool is_per_user_install(const fs::path& folder) {
    struct stat info {};
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid != ::geteuid()) return false;
    if (::access((folder / per_user_marker).c_str(), F_OK) != 0) return false;
    return ::access(folder.c_str(), W_OK) == 0 && ::access(folder.parent_path().c_str(), W_OK) == 0;
}

fs::path previous_install(const fs::path& install_folder) {
    return install_folder.parent_path() / (install_folder.filename().string() + ".previous");
}

Result<void> install_package(const fs::path& install_folder, std::string_view archive,
                             const std::string& program_name, const InstallHooks& hooks) {
    const Result<Survey> surveyed = survey(archive);
    if (!surveyed) return make_error(surveyed.error());

    if (auto ok = step(hooks, "stage"); !ok) return ok;
    std::string pattern = (install_folder.parent_path() /
                           ("." + install_folder.filename().string() + staging_prefix + "XXXXXX"))
                              .string();
    if (!::mkdtemp(pattern.data()))
        return make_error("the update could not be unpacked beside the program: " +
                          os_error_text(errno));
    const fs::path staging = pattern;
    bool keep_staging = false;
    struct Cleanup {
        const fs::path& path;
        bool& keep;
        ~Cleanup() {
            std::error_code ignored;
            if (!keep) fs::remove_all(path, ignored);
        }
    } cleanup{staging, keep_staging};

    if (auto ok = step(hooks, "space"); !ok) return ok;
    const std::uint64_t free =
        hooks.free_bytes ? hooks.free_bytes(staging) : statvfs_free_bytes(staging);
    if (free < surveyed.value().bytes) {
        return make_error("there is not enough free space to install the update (" +
                          std::to_string(surveyed.value().bytes / 1048576 + 1) + " MB needed, " +
                          std::to_string(free / 1048576) + " MB free)");
    }
    if (auto ok = step(hooks, "unpack"); !ok) return ok;
    if (auto ok = unpack(archive, staging, hooks); !ok) return ok;
    const fs::path fresh = staging / surveyed.value().top;
    if (auto ok = step(hooks, "check"); !ok) return ok;
    if (auto ok = check_new_install(fresh, program_name); !ok) return ok;

    if (auto ok = step(hooks, "swap"); !ok) return ok;
    if (auto ok = exchange(fresh, install_folder); !ok) return ok;
    // From here the new version is installed; the old one lives at `fresh` and is kept.
    keep_staging = true;
    const fs::path previous = previous_install(install_folder);
    if (step(hooks, "keep-previous")) {
        std::error_code ignored;
        fs::remove_all(previous, ignored);
        if (::rename(fresh.c_str(), previous.c_str()) == 0) {
            ::rmdir(staging.c_str());
        }
    }
    return {};
}

void remove_previous_install(const fs::path& install_folder) {
    std::error_code ignored;
    fs::remove_all(previous_install(install_folder), ignored);
    const std::string stale = "." + install_folder.filename().string() + staging_prefix;
    for (const auto& item : fs::directory_iterator(install_folder.parent_path(), ignored)) {
        if (item.path().filename().string().rfind(stale, 0) == 0)
            fs::remove_all(item.path(), ignored);
    }
}

}  // namespace shell::updater
