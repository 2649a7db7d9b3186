#include "shell/core/page_plugins/command_line.hpp"

#include <fstream>
#include <iterator>

namespace shell::page_plugins {

nlohmann::json command_line_matches(const std::vector<std::string>& argv) {
    int hidden = 0;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (argv[i] == "--") break;
        if (argv[i] == "--hidden") ++hidden;
    }
    return {{"args", {{"hidden", {{"value", hidden > 0}, {"occurrences", hidden}}}}},
            {"subcommand", nullptr}};
}

std::vector<std::string> own_command_line() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    std::string current;
    for (char c : all) {
        if (c == '\0') {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

}  // namespace shell::page_plugins
