// "plugin:clipboard|...": pages write text; reading text is refused. The web view hands a
// page no pasted image at all, so an image is read natively, but only while a real paste is
// under way: a paste keystroke (Ctrl+V, Shift+Insert) in one of our windows opens a short
// window in which that window's page may ask for the image once.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include "shell/core/page_plugins/allow_list.hpp"
#include "shell/core/page_plugins/page_plugins.hpp"
#include "shell/core/page_plugins/paste_gate.hpp"
#include "shell/gtk/page_plugins/gtk_window_of.hpp"
#include "shell/gtk/page_plugins/page_plugins.hpp"

namespace shell::gtk::page_plugins {

using shell::page_plugins::PasteGate;
using shell::page_plugins::refuse_if_not_allowed;
using shell::page_plugins::reject_bad_arg;
using shell::page_plugins::reject_unknown;
using shell::page_plugins::text_arg;

namespace {

PasteGate& gate() {
    static PasteGate g;
    return g;
}

bool is_paste_key(const GdkEventKey* key) {
    const auto mods = key->state & gtk_accelerator_get_default_mod_mask();
    const bool ctrl_v =
        mods == GDK_CONTROL_MASK && (key->keyval == GDK_KEY_v || key->keyval == GDK_KEY_V);
    const bool shift_insert = mods == GDK_SHIFT_MASK &&
                              (key->keyval == GDK_KEY_Insert || key->keyval == GDK_KEY_KP_Insert);
    return ctrl_v || shift_insert;
}

gboolean on_any_key_press(GSignalInvocationHint*, guint n_values, const GValue* values, gpointer) {
    if (n_values < 2) return TRUE;
    auto* widget = GTK_WIDGET(g_value_get_object(&values[0]));
    auto* event = static_cast<GdkEvent*>(g_value_get_boxed(&values[1]));
    if (event && event->type == GDK_KEY_PRESS && is_paste_key(&event->key)) {
        const std::string label = label_of_widget(widget);
        if (!label.empty()) gate().open(label);
    }
    return TRUE;  // stay installed
}

void watch_paste_keys() {
    const guint signal = g_signal_lookup("key-press-event", GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(signal, 0, on_any_key_press, nullptr, nullptr);
}

void on_image(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
    auto* call = static_cast<CommandCall*>(data);
    if (!pixbuf) {
        call->responder.resolve(nullptr);
        delete call;
        return;
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &error, nullptr)) {
        call->responder.reject(std::string("failed to read the pasted image: ") +
                               (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
        delete call;
        return;
    }
    gchar* b64 = g_base64_encode(reinterpret_cast<const guchar*>(buffer), size);
    call->responder.resolve(std::string("data:image/png;base64,") + b64);
    g_free(b64);
    g_free(buffer);
    delete call;
}

void run_op(const std::string& op, CommandCall call) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (op == "write_text") {
        const auto text = text_arg(call.args, "text");
        if (!text) return reject_bad_arg(call, "text", "a text");
        gtk_clipboard_set_text(clipboard, text->c_str(), static_cast<gint>(text->size()));
        gtk_clipboard_store(clipboard);
        return call.responder.resolve(nullptr);
    }
    if (op == "read_image") {
        if (!gate().take(call.window))
            return call.responder.reject("the clipboard image can be read only while pasting");
        return gtk_clipboard_request_image(clipboard, on_image, new CommandCall(std::move(call)));
    }
    reject_unknown("clipboard", op, call);
}

}  // namespace

void install_clipboard_plugin(App& app) {
    app.register_plugin("clipboard", [&app](const std::string& op, CommandCall call) {
        if (refuse_if_not_allowed("clipboard", op, call)) return;
        app.dispatcher().post(
            [op, call = std::move(call)]() mutable { run_op(op, std::move(call)); });
    });
    app.dispatcher().post(watch_paste_keys);
}

}  // namespace shell::gtk::page_plugins
