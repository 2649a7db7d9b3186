// One log file for the whole process. Lines are formatted here rather than by a logging
// library so that the format, the level names and the size rule are exactly ours.
#include "shell/core/log.hpp"

#include <cstdio>
#include <mutex>
#include <system_error>

namespace shell::log {
namespace {

struct Sink {
    std::mutex mutex;
    std::FILE* file = nullptr;
    Level level = Level::Info;
};

Sink& sink() {
    static Sink* s = new Sink;  // never destroyed: lines may be written during exit
    return *s;
}

}  // namespace

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error:
            return "ERROR";
        case Level::Warn:
            return "WARN";
        case Level::Info:
            return "INFO";
        case Level::Debug:
            return "DEBUG";
        case Level::Trace:
            return "TRACE";
    }
    return "INFO";
}

std::optional<Level> parse_level(int page_level) {
    switch (page_level) {
        case 1:
            return Level::Trace;
        case 2:
            return Level::Debug;
        case 3:
            return Level::Info;
        case 4:
            return Level::Warn;
        case 5:
            return Level::Error;
        default:
            return std::nullopt;
    }
}

std::string format_line(std::time_t utc_seconds, std::string_view target, Level level,
                        std::string_view message) {
    std::tm tm{};
    gmtime_r(&utc_seconds, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d][%02d:%02d:%02d]", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string line(stamp);
    line.reserve(line.size() + target.size() + message.size() + 12);
    line += '[';
    line += target;
    line += "][";
    line += level_name(level);
    line += "] ";
    line += message;
    return line;
}

Result<void> start(const std::filesystem::path& folder, const std::string& file_name,
                   std::uintmax_t limit_bytes, Level level) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return make_error("cannot create log folder " + folder.string() + ": " + ec.message());
    const fs::path path = folder / file_name;
    // The size rule is applied once, at start: the file is not limited while the process runs.
    const auto size = fs::file_size(path, ec);
    if (!ec && size > limit_bytes) {
        if (!fs::remove(path, ec) || ec) {
            return make_error("cannot remove oversized log file " + path.string() + ": " +
                              ec.message());
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "ae");
    if (!file) {
        return make_error("cannot open log file " + path.string() + ": " +
                          std::system_category().message(errno));
    }
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = file;
    s.level = level;
    return {};
}

bool started() {
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    return s.file != nullptr;
}

void write(Level level, std::string_view target, std::string_view message) {
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    if (!s.file || static_cast<int>(level) > static_cast<int>(s.level)) return;
    std::string line = format_line(std::time(nullptr), target, level, message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), s.file);
    // Warnings and errors reach the disk at once: they are what is read after a crash.
    if (level <= Level::Warn) std::fflush(s.file);
}

void flush() {
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fflush(s.file);
}

}  // namespace shell::log
