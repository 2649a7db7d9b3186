// Patterns and names for file choosers: plain text work, so it is tested without a display.
#include <cctype>

#include "shell/core/dialogs.hpp"

namespace shell {

std::string any_case_pattern(const std::string& extension) {
    if (extension.empty() || extension == "*") return "*";
    std::string pattern = "*.";
    for (char c : extension) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(u));
            pattern += static_cast<char>(std::toupper(u));
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

std::string single_extension(const std::vector<FileFilter>& filters) {
    if (filters.size() != 1 || filters[0].extensions.size() != 1) return {};
    const auto& extension = filters[0].extensions[0];
    if (extension.empty() || extension == "*") return {};
    return extension;
}

}  // namespace shell
