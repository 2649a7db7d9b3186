// The bare platform beside which bench/compare/run puts the client: one window with one web
// view, set up as the client sets up its views (sandbox on, hardware acceleration off, pages
// from an own scheme), doing the least each figure needs.
//   floor paint      prints "painted" once the page's first frame with content is drawn
//   floor idle       the same page, left running (its memory is read from outside)
//   floor ipc        small call, then page -> native (a POST) and native -> page (one script
//                    with the text inline) at 1, 4 and 16 MiB; prints one JSON line
//   floor grab       reads the whole screen (XShm) and PNG-encodes it with zlib's fastest
//                    level and the Sub filter, into memory; prints the milliseconds
//   floor root FILE  makes the picture FILE the root window's background, and ends
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gtk/gtk.h>
#include <png.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A little real content, painted as soon as the document is parsed.
constexpr const char* paint_page = R"HTML(<!doctype html><meta charset="utf-8">
<body style="font: 14px sans-serif"><h1>Batch recognition</h1><p>Drop images here.</p>
<script>
requestAnimationFrame(() => requestAnimationFrame(() =>
  window.webkit.messageHandlers.floor.postMessage('painted')));
</script>)HTML";

constexpr const char* ipc_page = R"HTML(<!doctype html><meta charset="utf-8"><script>
(async () => {
  const channel = window.webkit.messageHandlers.floor;
  const out = { up: {}, down: {} };
  await new Promise((r) => setTimeout(r, 1000));
  const n = 2000;
  let t = performance.now();
  for (let i = 0; i < n; i++) {
    JSON.parse(await channel.postMessage(JSON.stringify({ cmd: 'g_read', args: { key: 'capturing' } })));
  }
  out.small_ms = (performance.now() - t) / n;
  for (const mb of [1, 4, 16]) {
    const text = 'x'.repeat(mb * 1024 * 1024);
    out.up[mb] = [];
    out.down[mb] = [];
    for (let round = 0; round < 3; round++) {
      t = performance.now();
      const body = JSON.stringify({ cmd: 'g_insert', args: { key: 'big', value: text } });
      await (await fetch('app://localhost/up', { method: 'POST', body })).text();
      out.up[mb].push(performance.now() - t);
      t = performance.now();
      const got = new Promise((res) => { window.deliver = res; });
      channel.postMessage('down ' + mb);
      const back = await got;
      out.down[mb].push(performance.now() - t);
      if (back.length !== text.length) out.error = 'size';
    }
  }
  channel.postMessage('DONE ' + JSON.stringify(out));
})();
</script>)HTML";

const char* page_text = paint_page;
bool stay = false;  // idle: painted, and left running

void serve(WebKitURISchemeRequest* request, gpointer) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    if (std::strcmp(path, "/up") == 0) {
        // Read the whole body, as a command's arguments must be.
        std::vector<char> body;
        if (GInputStream* in = webkit_uri_scheme_request_get_http_body(request)) {
            char buffer[1 << 16];
            gssize n;
            while ((n = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr)) > 0)
                body.insert(body.end(), buffer, buffer + n);
            g_object_unref(in);
        }
        std::string reply = "{\"ok\":" + std::to_string(body.size()) + "}";
        GInputStream* out = g_memory_input_stream_new_from_data(g_strdup(reply.c_str()),
                                                                gssize(reply.size()), g_free);
        webkit_uri_scheme_request_finish(request, out, gint64(reply.size()), "application/json");
        g_object_unref(out);
        return;
    }
    GInputStream* out = g_memory_input_stream_new_from_data(page_text, -1, nullptr);
    webkit_uri_scheme_request_finish(request, out, gint64(std::strlen(page_text)), "text/html");
    g_object_unref(out);
}

WebKitWebView* view = nullptr;

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer) {
    char* text = jsc_value_to_string(value);
    if ((std::strcmp(text, "painted") == 0 && !stay) || std::strncmp(text, "DONE ", 5) == 0) {
        std::printf("%s\n", text[0] == 'D' ? text + 5 : text);
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (std::strncmp(text, "down ", 5) == 0) {
        std::size_t size = std::size_t(std::atoi(text + 5)) << 20;
        std::string script = "window.deliver(\"" + std::string(size, 'x') + "\")";
        webkit_web_view_evaluate_javascript(view, script.data(), gssize(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    }
    g_free(text);
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "{\"ok\":false}");
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    return TRUE;
}

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

int grab() {
    Display* d = XOpenDisplay(nullptr);
    if (!d || !XShmQueryExtension(d)) return 1;
    int screen = DefaultScreen(d);
    unsigned w = unsigned(DisplayWidth(d, screen)), h = unsigned(DisplayHeight(d, screen));
    auto start = std::chrono::steady_clock::now();
    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)),
                                    ZPixmap, nullptr, &shm, w, h);
    shm.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * h, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    XShmAttach(d, &shm);
    XShmGetImage(d, RootWindow(d, screen), image, 0, 0, AllPlanes);
    auto grabbed = std::chrono::steady_clock::now();
    std::vector<unsigned char> out;
    out.reserve(std::size_t(w) * h);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) return 1;
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (unsigned y = 0; y < h; ++y)
        png_write_row(png, reinterpret_cast<png_bytep>(image->data + y * image->bytes_per_line));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    auto done = std::chrono::steady_clock::now();
    using ms = std::chrono::duration<double, std::milli>;
    std::printf("{\"grab_ms\": %.1f, \"encode_ms\": %.1f, \"png_bytes\": %zu}\n",
                ms(grabbed - start).count(), ms(done - grabbed).count(), out.size());
    XShmDetach(d, &shm);
    shmdt(shm.shmaddr);
    shmctl(shm.shmid, IPC_RMID, nullptr);
    return 0;
}

// The picture stays on the root window after we end: its pixmap is kept by the server.
int show_on_root(const char* file) {
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(file, &error);
    Display* d = XOpenDisplay(nullptr);
    if (!picture || !d) return 1;
    const int w = gdk_pixbuf_get_width(picture), h = gdk_pixbuf_get_height(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture),
              channels = gdk_pixbuf_get_n_channels(picture);
    const guchar* in = gdk_pixbuf_get_pixels(picture);
    auto* pixels = static_cast<char*>(std::malloc(std::size_t(w) * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const guchar* p = in + y * stride + x * channels;
            char* q = pixels + (std::size_t(y) * w + x) * 4;
            q[0] = char(p[2]), q[1] = char(p[1]), q[2] = char(p[0]), q[3] = 0;
        }
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)),
                                 ZPixmap, 0, pixels, unsigned(w), unsigned(h), 32, w * 4);
    Pixmap pixmap =
        XCreatePixmap(d, root, unsigned(w), unsigned(h), unsigned(DefaultDepth(d, screen)));
    XPutImage(d, pixmap, DefaultGC(d, screen), image, 0, 0, 0, 0, unsigned(w), unsigned(h));
    XSetWindowBackgroundPixmap(d, root, pixmap);
    XClearWindow(d, root);
    XSetCloseDownMode(d, RetainPermanent);
    XDestroyImage(image);
    XCloseDisplay(d);
    g_object_unref(picture);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "paint";
    if (mode == "grab") return grab();
    if (mode == "root" && argc > 2) return show_on_root(argv[2]);
    if (mode == "ipc") page_text = ipc_page;
    stay = mode == "idle";
    gtk_init(&argc, &argv);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-with-reply-received::floor", G_CALLBACK(on_message),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "floor",
                                                                           nullptr);
    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_register_uri_scheme(context, "app", serve, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "app");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                        "user-content-manager", content, "settings", settings,
                                        nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 950, 650);  // the main window's size
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(view, "app://localhost/");
    gtk_main();
    return 1;
}
