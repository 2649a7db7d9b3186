#pragma once
// The page side of the bridge, injected at document start into every page before its own
// scripts: window.__VOSTREL_IPC__ with invoke, listen and the dispatch functions the native
// side calls to deliver events.
#include <string>

namespace shell::gtk {

std::string bridge_script(const std::string& label);

// Defines window.__vostrel for injected test scripts (test-hook builds only).
std::string test_hook_prelude();

}  // namespace shell::gtk
