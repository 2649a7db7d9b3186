#include "shell/gtk/tray_status_icon.hpp"

#include <gtk/gtk.h>

#include "shell/gtk/tray_menu.hpp"
#include "shell/gtk/tray_pixbuf.hpp"

// GtkStatusIcon is deprecated in GTK 3 but is the only XEmbed tray icon it has; the
// StatusNotifier road is taken whenever a watcher exists.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace shell::gtk {
namespace {

class StatusIconTray final : public TrayBackend {
  public:
    StatusIconTray() : m_icon(gtk_status_icon_new()) {
        g_signal_connect(m_icon.get(), "activate", G_CALLBACK(&StatusIconTray::on_activate), this);
        g_signal_connect(m_icon.get(), "popup-menu", G_CALLBACK(&StatusIconTray::on_popup), this);
        g_signal_connect(m_icon.get(), "button-press-event", G_CALLBACK(&StatusIconTray::on_press),
                         this);
    }
    ~StatusIconTray() override {
        if (m_icon) g_signal_handlers_disconnect_by_data(m_icon.get(), this);
    }

    void set_event_sink(EventSink sink) override {
        m_sink = sink;
        m_menu.set_sink(std::move(sink));
    }
    void set_menu(const std::vector<TrayMenuEntry>& entries) override {
        m_menu.set_entries(entries);
    }
    void set_item_label(const std::string& id, const std::string& label) override {
        m_menu.set_label(id, label);
    }
    void set_icon(const TrayImage& image) override {
        if (!m_icon) return;
        if (auto pixbuf = make_pixbuf(image)) {
            gtk_status_icon_set_from_pixbuf(m_icon.get(), pixbuf.get());
            gtk_status_icon_set_visible(m_icon.get(), TRUE);
        }
    }
    void set_tooltip(const std::string& text) override {
        if (m_icon) gtk_status_icon_set_tooltip_text(m_icon.get(), text.c_str());
    }
    void set_title(const std::string& text) override {
        if (m_icon) gtk_status_icon_set_title(m_icon.get(), text.c_str());
    }
    void remove() override {
        if (!m_icon) return;
        gtk_status_icon_set_visible(m_icon.get(), FALSE);
        g_signal_handlers_disconnect_by_data(m_icon.get(), this);
        m_icon.reset();
        // The embedder learns of the gone icon through the X server; make sure it is told
        // before the process ends.
        gdk_display_flush(gdk_display_get_default());
    }

  private:
    TrayEvent click(TrayEvent::Kind kind) const {
        TrayEvent event;
        event.kind = kind;
        GdkRectangle area{};
        if (gtk_status_icon_get_geometry(m_icon.get(), nullptr, &area, nullptr)) {
            event.x = area.x;
            event.y = area.y;
            event.width = area.width;
            event.height = area.height;
        }
        return event;
    }
    void report(TrayEvent::Kind kind) {
        if (m_sink && m_icon) m_sink(click(kind));
    }

    static void on_activate(GtkStatusIcon*, gpointer self) {
        static_cast<StatusIconTray*>(self)->report(TrayEvent::Kind::LeftClick);
    }
    static void on_popup(GtkStatusIcon* icon, guint button, guint time, gpointer data) {
        auto* self = static_cast<StatusIconTray*>(data);
        self->report(TrayEvent::Kind::RightClick);
        if (!self->m_icon) return;
        gtk_menu_popup(self->m_menu.widget(), nullptr, nullptr, gtk_status_icon_position_menu, icon,
                       button, time);
    }
    static gboolean on_press(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
        if (event->type == GDK_2BUTTON_PRESS && event->button == 1)
            static_cast<StatusIconTray*>(self)->report(TrayEvent::Kind::DoubleClick);
        return FALSE;  // the icon's own handling (activate, popup-menu) goes on
    }

    GObjectRef<GtkStatusIcon> m_icon;
    TrayMenu m_menu;
    EventSink m_sink;
};

}  // namespace

std::unique_ptr<TrayBackend> make_status_icon_tray() {
    return std::make_unique<StatusIconTray>();
}

}  // namespace shell::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
