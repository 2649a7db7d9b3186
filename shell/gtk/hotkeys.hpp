#pragma once
// Global key grabs on X11 through keybinder-3.0.
#include <memory>

#include "shell/core/shortcuts.hpp"

namespace shell::gtk {

// Needs an open X11 display (gtk_init has run). Main loop only.
std::unique_ptr<KeyGrabber> make_keybinder_grabber();

}  // namespace shell::gtk
