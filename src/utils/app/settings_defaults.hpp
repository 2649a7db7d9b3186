#pragma once
// The native defaults of the settings, in the order they are registered.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace vostrel {

const std::vector<std::pair<std::string, nlohmann::json>>& settings_defaults();

}  // namespace vostrel
