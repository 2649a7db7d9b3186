// The platform's own floor for a small call: a bare web view with one reply-capable message
// handler that answers at once, measured the way bench/ipc/run measures the client. What the
// client adds to a small call is the difference.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* page = R"HTML(<script>
(async () => {
  const channel = window.webkit.messageHandlers.floor;
  await new Promise((r) => setTimeout(r, 1500));
  const n = 2000;
  const t = performance.now();
  for (let i = 0; i < n; i++) {
    JSON.parse(await channel.postMessage(JSON.stringify({ cmd: 'g_read', args: { key: 'capturing' } })));
  }
  channel.postMessage('DONE ' + ((performance.now() - t) / n).toFixed(3));
})();
</script>)HTML";

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer) {
    char* text = jsc_value_to_string(value);
    if (std::strncmp(text, "DONE ", 5) == 0) {
        std::printf("bare web view, small call round trip: %s ms\n", text + 5);
        std::fflush(stdout);
        std::_Exit(0);
    }
    g_free(text);
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "{\"ok\":false}");
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-with-reply-received::floor", G_CALLBACK(on_message),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "floor",
                                                                           nullptr);
    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", content, nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    webkit_web_view_load_html(view, page, "http://localhost/");
    gtk_main();
    return 1;
}
