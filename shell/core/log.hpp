#pragma once
// The logging service: one file, lines "[date][time][target][LEVEL] message" in UTC.
// Until the service has started (and if it never does), lines are dropped.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace shell::log {

enum class Level { Error, Warn, Info, Debug, Trace };

std::string_view level_name(Level level);          // "ERROR", "WARN", ...
std::optional<Level> parse_level(int page_level);  // the page API's 1..5 (trace..error)

// Opens (or begins anew) `folder`/`file_name`; a file larger than `limit_bytes` is deleted
// first. Lines below `level` are dropped.
Result<void> start(const std::filesystem::path& folder, const std::string& file_name,
                   std::uintmax_t limit_bytes, Level level);
bool started();
void write(Level level, std::string_view target, std::string_view message);
void flush();
// Formats one line without the newline (exposed for tests).
std::string format_line(std::time_t utc_seconds, std::string_view target, Level level,
                        std::string_view message);

inline void error(std::string_view target, std::string_view message) {
    write(Level::Error, target, message);
}
inline void warn(std::string_view target, std::string_view message) {
    write(Level::Warn, target, message);
}
inline void info(std::string_view target, std::string_view message) {
    write(Level::Info, target, message);
}
inline void debug(std::string_view target, std::string_view message) {
    write(Level::Debug, target, message);
}

}  // namespace shell::log
