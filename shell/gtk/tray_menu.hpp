#pragma once
// The tray's context menu as a GtkMenu, shared by both tray backends: items by id, labels
// changed in place, and each activation reported as a menu event.
#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

#include "shell/core/tray.hpp"

namespace shell::gtk {

class TrayMenu {
  public:
    TrayMenu();
    ~TrayMenu();
    TrayMenu(const TrayMenu&) = delete;
    TrayMenu& operator=(const TrayMenu&) = delete;

    void set_sink(TrayBackend::EventSink sink) { m_sink = std::move(sink); }
    // Replaces the items.
    void set_entries(const std::vector<TrayMenuEntry>& entries);
    void set_label(const std::string& id, const std::string& label);

    GtkMenu* widget() const { return m_menu; }
    GtkWidget* item(const std::string& id) const;

  private:
    static void on_activate(GtkMenuItem* item, gpointer self);

    GtkMenu* m_menu;  // owned (ref-sunk)
    std::map<std::string, GtkWidget*> m_items;
    TrayBackend::EventSink m_sink;
};

}  // namespace shell::gtk
