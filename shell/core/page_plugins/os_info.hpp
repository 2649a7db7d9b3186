#pragma once
// Operating-system facts for the pages.
#include <string>

namespace shell::page_plugins {

struct OsFacts {
    std::string platform = "linux";
    std::string type = "Linux";
    std::string arch;     // uname machine
    std::string version;  // kernel release
};

OsFacts os_facts();

}  // namespace shell::page_plugins
