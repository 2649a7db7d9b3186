#include "shell/gtk/install.hpp"

namespace shell::gtk {

void install_page_plugins(App& /*app*/) {}

}  // namespace shell::gtk
