// Placeholder facts until the device identity work lands.
#include "src/utils/device/device_info.hpp"

namespace vostrel {

TextMap get_device_info() {
    return TextMap{{"hw_model", "PC"}, {"os_type", "linux"}};
}

shell::Result<std::string> read_device_id() { return std::string("00000000-0000-0000-0000-000000000000"); }

shell::Result<std::string> get_appid(shell::App&) { return std::string("00000000-0000-1000-8000-000000000000"); }

}  // namespace vostrel
