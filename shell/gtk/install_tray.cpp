#include "shell/gtk/install.hpp"

namespace shell::gtk {

void install_tray_services(App& /*app*/) {}

}  // namespace shell::gtk
