#include "shell/core/page_plugins/allow_list.hpp"

#include <set>
#include <utility>

namespace shell::page_plugins {

namespace {

// Every plugin op a page could name for the refused facilities, in the spellings the pages'
// libraries use.
const std::set<std::pair<std::string, std::string>>& refused_ops() {
    static const std::set<std::pair<std::string, std::string>> ops = {
        {"fs", "exists"},     {"fs", "read_dir"},    {"fs", "copy_file"},        {"fs", "rename"},
        {"fs", "remove"},     {"fs", "remove_file"}, {"fs", "remove_dir"},       {"fs", "mkdir"},
        {"fs", "create_dir"}, {"fs", "truncate"},    {"clipboard", "read_text"},
    };
    return ops;
}

}  // namespace

bool is_refused(const std::string& plugin, const std::string& op) {
    // Notifications are refused as a whole facility.
    if (plugin == "notification") return true;
    return refused_ops().count({plugin, op}) > 0;
}

std::string refusal_text(const std::string& plugin, const std::string& op) {
    return "plugin:" + plugin + "|" + op + " is not on the allow-list of this application";
}

}  // namespace shell::page_plugins
