#include "shell/gtk/tray_menu.hpp"

namespace shell::gtk {

TrayMenu::TrayMenu() : m_menu(GTK_MENU(gtk_menu_new())) {
    g_object_ref_sink(m_menu);
}

TrayMenu::~TrayMenu() {
    gtk_widget_destroy(GTK_WIDGET(m_menu));
    g_object_unref(m_menu);
}

void TrayMenu::set_entries(const std::vector<TrayMenuEntry>& entries) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(m_menu));
    for (GList* c = children; c; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
    g_list_free(children);
    m_items.clear();
    for (const auto& entry : entries) {
        GtkWidget* widget;
        if (entry.separator) {
            widget = gtk_separator_menu_item_new();
        } else {
            widget = gtk_menu_item_new_with_label(entry.label.c_str());
            // The id rides on the widget, so the handler needs no lookup table.
            g_object_set_data_full(G_OBJECT(widget), "tray-item-id", g_strdup(entry.id.c_str()),
                                   g_free);
            g_signal_connect(widget, "activate", G_CALLBACK(&TrayMenu::on_activate), this);
            m_items[entry.id] = widget;
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), widget);
        gtk_widget_show(widget);
    }
}

void TrayMenu::set_label(const std::string& id, const std::string& label) {
    if (GtkWidget* w = item(id)) gtk_menu_item_set_label(GTK_MENU_ITEM(w), label.c_str());
}

GtkWidget* TrayMenu::item(const std::string& id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

void TrayMenu::on_activate(GtkMenuItem* item, gpointer self) {
    auto* menu = static_cast<TrayMenu*>(self);
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "tray-item-id"));
    if (!id || !menu->m_sink) return;
    TrayEvent event;
    event.kind = TrayEvent::Kind::MenuItem;
    event.item_id = id;
    menu->m_sink(event);
}

}  // namespace shell::gtk
