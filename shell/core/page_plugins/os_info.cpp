#include "shell/core/page_plugins/os_info.hpp"

#include <sys/utsname.h>

namespace shell::page_plugins {

OsFacts os_facts() {
    OsFacts facts;
    struct utsname u {};
    if (uname(&u) == 0) {
        facts.arch = u.machine;
        facts.version = u.release;
    } else {
        facts.arch = "unknown";
        facts.version = "unknown";
    }
    return facts;
}

}  // namespace shell::page_plugins
