#include "shell/gtk/install.hpp"

namespace shell::gtk {

void install_dialog_services(App& /*app*/) {}

}  // namespace shell::gtk
