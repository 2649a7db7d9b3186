// The native dialogs: GTK message boxes and file choosers, the file grants their answers
// record, and the pages' "plugin:dialog|OP" facility over them. The argument shapes of the
// facility are listed in shell/core/dialog_plugin.hpp.
#include "shell/core/dialog_plugin.hpp"
#include "shell/core/dialogs.hpp"
#include "shell/gtk/dialogs.hpp"
#include "shell/gtk/install.hpp"

namespace shell::gtk {

void install_dialog_services(App& app) {
    manage_dialogs(app, std::make_shared<GtkDialogs>(app, std::make_shared<FileGrants>()));
    register_dialog_plugin(app);
}

}  // namespace shell::gtk
