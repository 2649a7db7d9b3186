// The three entry points start-up uses, on the running system's sources.
#include "src/utils/device/device_info.hpp"

#include "src/utils/device/device_facts.hpp"
#include "src/utils/device/device_ids.hpp"
#include "src/utils/files.hpp"

namespace vostrel {

TextMap get_device_info() {
    return device_facts(system_device_sources());
}

shell::Result<std::string> read_device_id() {
    return device_id_from_machine_id(system_device_sources().machine_id());
}

shell::Result<std::string> get_appid(shell::App&) {
    return load_or_create_appid(app_data_file_path("appid"), system_device_sources());
}

}  // namespace vostrel
