#pragma once
// "plugin:fs|...": reading and writing files inside the file scope ($HOME/*). Reads and
// writes run on the worker pool; refused operations answer with the allow-list text.
#include <filesystem>

#include "shell/core/app.hpp"

namespace shell::page_plugins {

void install_fs_plugin(App& app, const std::filesystem::path& home);

}  // namespace shell::page_plugins
