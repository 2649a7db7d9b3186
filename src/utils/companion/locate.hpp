#pragma once
// Where the client finds its companion programs.
#include <filesystem>
#include <string>

#include "common/result.hpp"
#include "shell/core/app.hpp"

namespace vostrel::companion {

// A folder to take companion programs from instead of the executable's own; tests and
// benchmarks manage one to run programs of their own in its place.
struct ProgramFolder {
    std::filesystem::path path;
};

// `name` in the managed ProgramFolder, else beside the running executable.
shell::Result<std::filesystem::path> locate(shell::App& app, const std::string& name);

}  // namespace vostrel::companion
