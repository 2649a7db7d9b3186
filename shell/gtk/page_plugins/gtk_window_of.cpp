#include "shell/gtk/page_plugins/gtk_window_of.hpp"

namespace shell::gtk::page_plugins {

GtkWindow* gtk_window_of(const std::string& label) {
    GList* all = gtk_window_list_toplevels();
    GtkWindow* found = nullptr;
    for (GList* it = all; it && !found; it = it->next) {
        auto* window = GTK_WINDOW(it->data);
        const char* role = gtk_window_get_role(window);
        if (role && label == role) found = window;
    }
    g_list_free(all);
    return found;
}

std::string label_of_widget(GtkWidget* widget) {
    if (!widget) return {};
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (!top || !GTK_IS_WINDOW(top)) return {};
    const char* role = gtk_window_get_role(GTK_WINDOW(top));
    return role ? role : "";
}

}  // namespace shell::gtk::page_plugins
