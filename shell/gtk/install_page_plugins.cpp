#include "build_config.hpp"
#include "shell/core/page_plugins/page_plugins.hpp"
#include "shell/gtk/install.hpp"
#include "shell/gtk/page_plugins/page_plugins.hpp"

namespace shell::gtk {

void install_page_plugins(App& app) {
    shell::page_plugins::install_core_page_plugins(
        app, shell::page_plugins::config_from_process(std::string(vostrel::build::product_name),
                                                      std::string(vostrel::build::version),
                                                      std::string(vostrel::build::identifier)));
    page_plugins::install_window_plugin(app);
    page_plugins::install_clipboard_plugin(app);
    page_plugins::install_open_plugin(app);
}

}  // namespace shell::gtk
