// Placeholder until the tray work lands: no icon.
#include "src/utils/tray/system_tray.hpp"

namespace vostrel {

void build_system_tray(shell::App&, const std::string&) {}

}  // namespace vostrel
