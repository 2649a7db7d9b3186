#pragma once
// The GtkWindow of a labelled window. The platform names each window's role after its label,
// which is how the page facilities find the toplevel behind the portable Window.
#include <gtk/gtk.h>

#include <string>

namespace shell::gtk::page_plugins {

// Main loop only; nullptr when no window has that label.
GtkWindow* gtk_window_of(const std::string& label);

// The label of the toplevel that holds `widget`, or "" when it is none of ours.
std::string label_of_widget(GtkWidget* widget);

}  // namespace shell::gtk::page_plugins
