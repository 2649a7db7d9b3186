// update_tray_locale: retitles the tray menu in the language the pages show.
#include "src/cmds/bodies.hpp"
#include "src/utils/device/device_facts.hpp"
#include "src/utils/device/device_sources.hpp"
#include "src/utils/tray/system_tray.hpp"

namespace vostrel::cmds {

Answer run_update_tray_locale(App& app, const std::string& locale) {
    // Read afresh on every call, as the device facts form it.
    const auto& sources = system_device_sources();
    auto facts = os_facts(sources.os_release(), sources.kernel());
    auto it = facts.find("os_name");
    const std::string os_name = it == facts.end() ? "unknown" : it->second;
    if (auto retitled = retitle_tray(app, locale, os_name); !retitled)
        return shell::make_error(retitled.error());
    return nlohmann::json(nullptr);
}

}  // namespace vostrel::cmds
