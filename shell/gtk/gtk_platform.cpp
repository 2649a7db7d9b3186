#include "shell/gtk/gtk_platform.hpp"

#include <gtk/gtk.h>
#include <malloc.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

#include "shell/core/json_fast.hpp"
#include "shell/core/log.hpp"
#include "shell/gtk/bridge_script.hpp"
#include "shell/gtk/main_loop.hpp"

namespace shell::gtk {
namespace {

using nlohmann::json;
constexpr const char* own_origin = "app://localhost";
constexpr const char* target = "shell::gtk";

bool is_own_uri(const char* uri) {
    if (!uri) return false;
    const std::size_t n = std::strlen(own_origin);
    return std::strncmp(uri, own_origin, n) == 0 && (uri[n] == '/' || uri[n] == '\0');
}

bool is_web_uri(const char* uri) {
    return uri && (g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://"));
}

// {"ok": value} or {"err": text}, written straight from the outcome: no copy of the value.
void append_reply(std::string& out, const Outcome& outcome) {
    if (auto* value = std::get_if<json>(&outcome)) {
        out += "{\"ok\":";
        json_fast::dump_to(out, *value);
    } else {
        out += "{\"err\":";
        json_fast::dump_to(out, json(std::get<Rejection>(outcome).message));
    }
    out += '}';
}

std::string reply_text(const Outcome& outcome) {
    std::string text;
    append_reply(text, outcome);
    return text;
}

void delete_string(gpointer text) {
    delete static_cast<std::string*>(text);
}

// The page's text as UTF-8, without a copy of its own on our side.
json parse_message(JSCValue* value) {
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    if (!bytes) return json();
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    auto parsed = json_fast::parse(std::string_view(data ? data : "", size));
    g_bytes_unref(bytes);
    return parsed ? std::move(parsed).value() : json();
}

// A JavaScript string made from our bytes in one conversion; jsc_value_new_string takes a
// slower road through UTF-16 for long texts.
void return_text(WebKitScriptMessageReply* reply, JSCContext* context, std::string text) {
    auto* owned = new std::string(std::move(text));
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(), delete_string, owned);
    JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
}

// A call from the message channel, waiting for its answer.
struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    WebKitWebView* view;
    EventPark* park;

    PendingReply(WebKitScriptMessageReply* r, JSCContext* c, WebKitWebView* v, EventPark* p)
        : reply(webkit_script_message_reply_ref(r)),
          context(JSC_CONTEXT(g_object_ref(c))),
          view(WEBKIT_WEB_VIEW(g_object_ref(v))),
          park(p) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply() {
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
        g_object_unref(view);
    }
};

// A large reply after its script ran: the page holds it, and the short reply names it. If the
// script could not run, the page fetches the text from the park instead.
struct LargeReply {
    std::unique_ptr<PendingReply> pending;
    AnswerScript answer;
};

void on_large_reply_delivered(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<LargeReply> large(static_cast<LargeReply*>(data));
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value) {
        g_object_unref(value);
    } else {
        log::warn(target, std::string("a large answer goes by the scheme: ") +
                              (error ? error->message : "the script did not run"));
        if (error) g_error_free(error);
        large->pending->park->put(large->answer.id(), large->answer.reply_text());
    }
    return_text(large->pending->reply, large->pending->context,
                "{\"parked\":" + json(large->answer.id()).dump() + "}");
}

void answer_message(std::unique_ptr<PendingReply> pending, const Outcome& outcome) {
    AnswerScript answer(pending->park->next_id());
    append_reply(answer.text(), outcome);
    if (answer.reply_size() <= large_payload_bytes) {
        return_text(pending->reply, pending->context, answer.take_reply());
        return;
    }
    answer.seal();
    auto* large = new LargeReply{std::move(pending), std::move(answer)};
    const std::string& script = large->answer.script();
    webkit_web_view_evaluate_javascript(large->pending->view, script.data(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, on_large_reply_delivered, large);
}

class GtkPlatformImpl;

class WebWindow final : public Window {
  public:
    WebWindow(GtkPlatformImpl& platform, const WindowSpec& spec, WebKitWebView* related);
    ~WebWindow() override;

    const std::string& label() const override { return m_label; }
    void show() override;
    void hide() override;
    void unminimize() override { gtk_window_deiconify(m_window); }
    void minimize() override { gtk_window_iconify(m_window); }
    void set_focus() override { gtk_window_present(m_window); }
    bool is_visible() const override { return gtk_widget_get_visible(GTK_WIDGET(m_window)); }
    void close() override { gtk_widget_destroy(GTK_WIDGET(m_window)); }
    void set_title(const std::string& title) override {
        gtk_window_set_title(m_window, title.c_str());
    }
    void set_always_on_top(bool on) override { gtk_window_set_keep_above(m_window, on); }
    void evaluate_script(const std::string& script) override;

    GtkWindow* gtk_window() const { return m_window; }
    WebKitWebView* view() const { return m_view; }
    // Where the window is, or was when it was last hidden: a hidden window has no place of its
    // own on X, and a window manager places a window that is mapped again as it likes.
    std::pair<int, int> place() const;
    void move_to(int x, int y);

  private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

    GtkPlatformImpl& m_platform;
    std::string m_label;
    GtkWindow* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    WebKitUserContentManager* m_content = nullptr;
    std::optional<std::pair<int, int>> m_place;
};

class WindowSet final : public Windows {
  public:
    explicit WindowSet(GtkPlatformImpl& platform) : m_platform(platform) {}
    Result<void> build(const WindowSpec& spec) override;
    Window* find(const std::string& label) override {
        auto it = m_windows.find(label);
        return it == m_windows.end() ? nullptr : it->second.get();
    }
    std::vector<Window*> all() override {
        std::vector<Window*> out;
        for (auto& [label, w] : m_windows) out.push_back(w.get());
        return out;
    }
    std::optional<Geometry> geometry(const std::string& label) override;
    void apply_geometry(const std::string& label, const Geometry& g) override;

    void forget(const std::string& label) { m_windows.erase(label); }
    bool empty() const { return m_windows.empty(); }
    // The window whose view the others are related to.
    WebWindow* first() const {
        for (auto& [label, w] : m_windows)
            if (w->view() == m_first_view) return w.get();
        return nullptr;
    }
    WebKitWebView* any_view() const {
        return m_windows.empty() ? nullptr : m_windows.begin()->second->view();
    }

  private:
    GtkPlatformImpl& m_platform;
    std::map<std::string, std::unique_ptr<WebWindow>> m_windows;
    WebKitWebView* m_first_view = nullptr;
};

class GtkPlatformImpl final : public Platform {
  public:
    explicit GtkPlatformImpl(PlatformConfig config);
    ~GtkPlatformImpl() override = default;

    Dispatcher& dispatcher() override { return m_dispatcher; }
    Windows& windows() override { return m_windows; }
    int run(std::function<void()> on_ready) override;
    void quit(int code) override {
        m_exit_code = code;
        if (m_loop_running) gtk_main_quit();
    }

    void attach(App& app) {
        m_app = &app;
        app.listen("window://painted",
                   [this](const json&) { m_dispatcher.post([this] { first_page_loaded(); }); });
    }
    App& app() { return *m_app; }
    WebKitWebContext* context() const { return m_context; }
    const PlatformConfig& config() const { return m_config; }
    bool wants_test_script(const std::string& label) const;
    void window_destroyed(const std::string& label);

    // The windows after the first share its web process, whose one thread runs every page's
    // scripts. The first window's page (the one a user is waiting for) loads alone; the others
    // are built and hidden at once, and their pages start when it has painted its content
    // (its "window://painted" event), or a few seconds after it loaded if it never says so.
    // False when the page need not wait: the caller loads it.
    bool load_after_first_page(const std::string& label, const std::string& url);
    void first_page_loaded();
    // Once the pages started after the first have loaded, the heap that served them (every
    // file decompressed for them, freed by now) goes back to the system.
    static void on_waiting_page_load_changed(WebKitWebView* view, WebKitLoadEvent event,
                                             gpointer self);
    void first_page_finished_loading();
    static gboolean start_pages_unless_first_shown(gpointer self);

    // A call from a page (through the message channel or the scheme), already checked for
    // its origin. `answer` runs on the main loop.
    void handle_page_call(const std::string& label, std::string cmd, json args,
                          std::function<void(Outcome)> answer);

  private:
    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
    void serve_scheme(WebKitURISchemeRequest* request);

    PlatformConfig m_config;
    MainLoopDispatcher m_dispatcher;
    WindowSet m_windows{*this};
    App* m_app = nullptr;
    WebKitWebContext* m_context = nullptr;
    int m_exit_code = 0;
    bool m_loop_running = false;
    bool m_first_page_loaded = false;
    std::vector<std::pair<std::string, std::string>> m_waiting_pages;  // label, url
    int m_waiting_pages_loading = 0;
};

// ---- windows -----------------------------------------------------------------------------

WebWindow::WebWindow(GtkPlatformImpl& platform, const WindowSpec& spec, WebKitWebView* related)
    : m_platform(platform), m_label(spec.label) {
    m_content = webkit_user_content_manager_new();
    webkit_user_content_manager_add_script(
        m_content,
        webkit_user_script_new(bridge_script(m_label).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    if (platform.wants_test_script(m_label)) {
        const std::string script = test_hook_prelude() + platform.config().test_script;
        webkit_user_content_manager_add_script(
            m_content,
            webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr));
    }
    g_signal_connect(m_content, "script-message-with-reply-received::vostrel",
                     G_CALLBACK(on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(m_content, "vostrel",
                                                                           nullptr);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

    // Views after the first share its web process: one process for all windows keeps memory
    // low.
    if (related) {
        m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                              "user-content-manager", m_content, "settings",
                                              settings, nullptr));
    } else {
        m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                              platform.context(), "user-content-manager", m_content,
                                              "settings", settings, nullptr));
    }
    g_object_unref(settings);
    g_object_unref(m_content);  // the view holds it
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);

    m_window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    // The role carries the label, so the page facilities can find the toplevel of a window.
    gtk_window_set_role(m_window, spec.label.c_str());
    gtk_window_set_title(m_window, spec.title.c_str());
    gtk_window_set_default_size(m_window, spec.width, spec.height);
    if (spec.min_size) {
        GdkGeometry hints{};
        hints.min_width = spec.min_size->first;
        hints.min_height = spec.min_size->second;
        gtk_window_set_geometry_hints(m_window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    // A window with no saved place opens centred; a saved place, applied before the first
    // show, overrides this.
    gtk_window_set_position(m_window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(m_window, spec.resizable);
    if (!spec.resizable) gtk_widget_set_size_request(GTK_WIDGET(m_view), spec.width, spec.height);
    if (spec.maximized) gtk_window_maximize(m_window);
    gtk_window_set_keep_above(m_window, spec.always_on_top);
    gtk_window_set_skip_taskbar_hint(m_window, spec.skip_taskbar);
    gtk_window_set_skip_pager_hint(m_window, spec.skip_taskbar);
    gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
    g_signal_connect(m_window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(m_window, "destroy", G_CALLBACK(on_destroy), this);

    std::string url =
        std::string(own_origin) + (spec.url.empty() || spec.url[0] != '/' ? "/" : "") + spec.url;
    if (related) {
        // This window is not in the window set yet: a page that need not wait loads here.
        if (!platform.load_after_first_page(m_label, url))
            webkit_web_view_load_uri(m_view, url.c_str());
    } else {
        g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
        g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(on_process_ended), this);
        webkit_web_view_load_uri(m_view, url.c_str());
    }
    gtk_widget_realize(GTK_WIDGET(m_window));
    gtk_widget_show(GTK_WIDGET(m_view));
    if (spec.visible) show();
}

WebWindow::~WebWindow() = default;

void WebWindow::show() {
    if (!is_visible() && m_place) gtk_window_move(m_window, m_place->first, m_place->second);
    gtk_widget_show_all(GTK_WIDGET(m_window));
}

void WebWindow::hide() {
    if (is_visible()) m_place = place();
    gtk_widget_hide(GTK_WIDGET(m_window));
}

std::pair<int, int> WebWindow::place() const {
    if (!is_visible() && m_place) return *m_place;
    int x = 0, y = 0;
    gtk_window_get_position(m_window, &x, &y);
    return {x, y};
}

void WebWindow::move_to(int x, int y) {
    m_place = std::pair{x, y};
    gtk_window_move(m_window, x, y);
}

void WebWindow::evaluate_script(const std::string& script) {
    // Event scripts wait for what WebKit has due at its own I/O priority, such as the answer to
    // the call that emitted the event: otherwise that answer waits while every window's page
    // reads a large payload. One priority for all keeps the scripts in order.
    struct Job {
        WebKitWebView* view;
        std::string script;
    };
    auto* job = new Job{WEBKIT_WEB_VIEW(g_object_ref(m_view)), script};
    g_idle_add_full(
        G_PRIORITY_HIGH_IDLE + 1,
        [](gpointer data) -> gboolean {
            auto* job = static_cast<Job*>(data);
            webkit_web_view_evaluate_javascript(job->view, job->script.data(),
                                                static_cast<gssize>(job->script.size()), nullptr,
                                                nullptr, nullptr, nullptr, nullptr);
            return G_SOURCE_REMOVE;
        },
        job,
        [](gpointer data) {
            auto* job = static_cast<Job*>(data);
            g_object_unref(job->view);
            delete job;
        });
}

gboolean WebWindow::on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<WebWindow*>(data);
    // The handler stays reachable after a navigation elsewhere: answer only our own pages.
    if (!is_own_uri(webkit_web_view_get_uri(self->m_view))) {
        webkit_script_message_reply_return_error_message(
            reply, "calls are accepted only from app://localhost");
        return TRUE;
    }
    json message = parse_message(value);
    if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
        webkit_script_message_reply_return_error_message(reply, "a call needs a command name");
        return TRUE;
    }
    auto pending = std::make_shared<std::unique_ptr<PendingReply>>(std::make_unique<PendingReply>(
        reply, jsc_value_get_context(value), self->m_view, &self->m_platform.app().event_park()));
    auto args = message.find("args");
    self->m_platform.handle_page_call(
        self->m_label, std::move(message["cmd"].get_ref<std::string&>()),
        args != message.end() ? std::move(*args) : json::object(),
        [pending](Outcome outcome) { answer_message(std::move(*pending), outcome); });
    return TRUE;
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_own_uri(uri)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // Links to the web open in the desktop's browser; nothing else leaves the app, and pages
    // never open windows of their own.
    if (is_web_uri(uri) && webkit_navigation_action_is_user_gesture(action)) {
        GError* error = nullptr;
        if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
            log::warn(target, std::string("cannot open ") + uri + ": " + error->message);
            g_error_free(error);
        }
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<WebWindow*>(data);
    bool prevent = false;
    self->m_platform.app().deliver_run_event(
        RunEvent{RunEvent::Kind::CloseRequested, self->m_label, &prevent});
    return prevent ? TRUE : FALSE;
}

void WebWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_FINISHED)
        static_cast<WebWindow*>(data)->m_platform.first_page_finished_loading();
}

void WebWindow::on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    static_cast<WebWindow*>(data)->m_platform.first_page_loaded();
}

void WebWindow::on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<WebWindow*>(data);
    self->m_platform.window_destroyed(self->m_label);
}

Result<void> WindowSet::build(const WindowSpec& spec) {
    if (m_windows.count(spec.label))
        return make_error("a window labelled " + spec.label + " exists");
    WebKitWebView* related = any_view();
    auto window = std::make_unique<WebWindow>(m_platform, spec, related);
    if (!related) m_first_view = window->view();
    m_windows.emplace(spec.label, std::move(window));
    return {};
}

std::optional<Geometry> WindowSet::geometry(const std::string& label) {
    auto it = m_windows.find(label);
    if (it == m_windows.end()) return std::nullopt;
    GtkWindow* w = it->second->gtk_window();
    Geometry g;
    std::tie(g.x, g.y) = it->second->place();
    gtk_window_get_size(w, &g.width, &g.height);
    g.maximized = gtk_window_is_maximized(w);
    return g;
}

void WindowSet::apply_geometry(const std::string& label, const Geometry& g) {
    auto it = m_windows.find(label);
    if (it == m_windows.end()) return;
    GtkWindow* w = it->second->gtk_window();
    it->second->move_to(g.x, g.y);
    gtk_window_resize(w, g.width, g.height);
    if (g.maximized) gtk_window_maximize(w);
}

// ---- platform ----------------------------------------------------------------------------

GtkPlatformImpl::GtkPlatformImpl(PlatformConfig config) : m_config(std::move(config)) {
    const std::string cache = m_config.data_folder + "/cache";
    WebKitWebsiteDataManager* data =
        webkit_website_data_manager_new("base-data-directory", m_config.data_folder.c_str(),
                                        "base-cache-directory", cache.c_str(), nullptr);
    m_context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_sandbox_enabled(m_context, TRUE);
    webkit_web_context_set_cache_model(m_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(m_context, "app", on_scheme_request, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(m_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "app");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

bool GtkPlatformImpl::wants_test_script(const std::string& label) const {
    if (m_config.test_script.empty()) return false;
    if (m_config.test_windows.empty()) return true;
    std::stringstream list(m_config.test_windows);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (item == label) return true;
    }
    return false;
}

bool GtkPlatformImpl::load_after_first_page(const std::string& label, const std::string& url) {
    if (m_first_page_loaded) return false;
    // Once the start-up hook has shown or left hidden the first window: a hidden one has no
    // one waiting for it, and paints nothing, so nothing waits for it either.
    if (m_waiting_pages.empty()) g_idle_add(start_pages_unless_first_shown, this);
    m_waiting_pages.emplace_back(label, url);
    return true;
}

gboolean GtkPlatformImpl::start_pages_unless_first_shown(gpointer data) {
    auto* self = static_cast<GtkPlatformImpl*>(data);
    auto* first = self->m_windows.first();
    if (!first || !first->is_visible()) self->first_page_loaded();
    return G_SOURCE_REMOVE;
}

void GtkPlatformImpl::first_page_finished_loading() {
    if (m_first_page_loaded) return;
    auto* first = m_windows.first();
    if (!first || !first->is_visible()) {
        first_page_loaded();
        return;
    }
    g_timeout_add_seconds(
        3,
        [](gpointer self) {
            static_cast<GtkPlatformImpl*>(self)->first_page_loaded();
            return G_SOURCE_REMOVE;
        },
        this);
}

void GtkPlatformImpl::first_page_loaded() {
    if (m_first_page_loaded) return;
    m_first_page_loaded = true;
    for (const auto& [label, url] : std::exchange(m_waiting_pages, {})) {
        if (auto* window = static_cast<WebWindow*>(m_windows.find(label))) {
            ++m_waiting_pages_loading;
            g_signal_connect(window->view(), "load-changed",
                             G_CALLBACK(on_waiting_page_load_changed), this);
            webkit_web_view_load_uri(window->view(), url.c_str());
        }
    }
}

void GtkPlatformImpl::on_waiting_page_load_changed(WebKitWebView* view, WebKitLoadEvent event,
                                                   gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    auto* self = static_cast<GtkPlatformImpl*>(data);
    g_signal_handlers_disconnect_by_func(
        view, reinterpret_cast<gpointer>(on_waiting_page_load_changed), data);
    if (--self->m_waiting_pages_loading > 0) return;
    // A little later: the pages' own start-up fetches and calls end after their load does.
    g_timeout_add_seconds(
        2,
        [](gpointer) {
            malloc_trim(0);
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

void GtkPlatformImpl::window_destroyed(const std::string& label) {
    // A first window closed before its page loaded must not keep the others waiting.
    first_page_loaded();
    m_app->deliver_run_event(RunEvent{RunEvent::Kind::WindowDestroyed, label, nullptr});
    // The window object is gone with its widget; drop it after this signal has returned.
    m_dispatcher.post([this, label] {
        m_windows.forget(label);
        if (m_windows.empty()) {
            bool prevent = false;
            m_app->deliver_run_event(RunEvent{RunEvent::Kind::ExitRequested, "", &prevent});
            if (!prevent) {
                m_app->deliver_run_event(RunEvent{RunEvent::Kind::Exit, "", nullptr});
                quit(0);
            }
        }
    });
}

void GtkPlatformImpl::handle_page_call(const std::string& label, std::string cmd, json args,
                                       std::function<void(Outcome)> answer) {
    // Answers may come from any thread; they reach WebKit on the main loop only.
    auto* dispatcher = &m_dispatcher;
    Responder responder([dispatcher, answer = std::move(answer)](Outcome outcome) {
        // An answer given on the loop itself (the inline commands) goes back at once.
        if (dispatcher->on_main_thread()) {
            answer(std::move(outcome));
            return;
        }
        dispatcher->post(
            [answer, outcome = std::move(outcome)]() mutable { answer(std::move(outcome)); });
    });
    m_app->handle_call(CommandCall{std::move(cmd), std::move(args), label, std::move(responder)});
}

int GtkPlatformImpl::run(std::function<void()> on_ready) {
    if (on_ready) on_ready();
    m_app->deliver_run_event(RunEvent{RunEvent::Kind::Ready, "", nullptr});
    m_loop_running = true;
    gtk_main();
    m_loop_running = false;
    return m_exit_code;
}

void GtkPlatformImpl::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<GtkPlatformImpl*>(self)->serve_scheme(request);
}

void finish_with(WebKitURISchemeRequest* request, int status, const char* mime, std::string body,
                 const char* csp) {
    auto* bytes = new std::string(std::move(body));
    GBytes* data = g_bytes_new_with_free_func(
        bytes->data(), bytes->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
        bytes);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, mime);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", mime);
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    if (csp) soup_message_headers_append(headers, "Content-Security-Policy", csp);
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(data);
}

// A request body in one buffer that grows by realloc, which moves large blocks without copying
// them; the body's length is not known beforehand.
class Body {
  public:
    explicit Body(WebKitURISchemeRequest* request) {
        GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
        if (!body) return;
        std::size_t capacity = 0;
        for (;;) {
            if (m_size == capacity) {
                capacity = capacity ? capacity * 2 : std::size_t{256} << 10;
                m_data = static_cast<char*>(g_realloc(m_data, capacity));
            }
            gssize n =
                g_input_stream_read(body, m_data + m_size, capacity - m_size, nullptr, nullptr);
            if (n <= 0) break;
            m_size += static_cast<std::size_t>(n);
        }
        g_object_unref(body);
    }
    ~Body() { g_free(m_data); }
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    std::string_view text() const { return {m_data ? m_data : "", m_size}; }

  private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

void GtkPlatformImpl::serve_scheme(WebKitURISchemeRequest* request) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (!is_own_uri(uri)) {
        finish_with(request, 404, "text/plain; charset=utf-8", "not found", nullptr);
        return;
    }
    const std::string path = webkit_uri_scheme_request_get_path(request);
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* view_uri = view ? webkit_web_view_get_uri(view) : nullptr;

    if (path.rfind("/__ipc/", 0) == 0 || path.rfind("/__event/", 0) == 0) {
        // Bridge roads: only for our own pages.
        if (!is_own_uri(view_uri)) {
            finish_with(request, 403, "text/plain; charset=utf-8", "forbidden", nullptr);
            return;
        }
        if (path.rfind("/__event/", 0) == 0) {
            auto payload = m_app->event_park().take(path.substr(9));
            if (!payload) {
                finish_with(request, 404, "text/plain; charset=utf-8", "no such event", nullptr);
            } else {
                finish_with(request, 200, "application/json", std::move(*payload), nullptr);
            }
            return;
        }
        auto args = json_fast::parse(Body(request).text());
        if (!args) {
            finish_with(
                request, 200, "application/json",
                reply_text(Rejection{"the call's arguments are not valid JSON: " + args.error()}),
                nullptr);
            return;
        }
        char* cmd = g_uri_unescape_string(path.substr(7).c_str(), nullptr);
        std::string label;
        for (Window* w : m_windows.all()) {
            if (static_cast<WebWindow*>(w)->view() == view) label = w->label();
        }
        g_object_ref(request);
        handle_page_call(
            label, cmd ? cmd : "", std::move(args).value(), [request](Outcome outcome) {
                finish_with(request, 200, "application/json", reply_text(outcome), nullptr);
                g_object_unref(request);
            });
        g_free(cmd);
        return;
    }

    const AssetEntry* entry = find_asset(*m_config.assets, path);
    if (!entry) {
        finish_with(request, 404, "text/plain; charset=utf-8", "not found", nullptr);
        return;
    }
    auto bytes = asset_bytes(*m_config.assets, *entry);
    // The pages served (a few megabytes at start, the classifier's model once it is used) would
    // otherwise stay resident for the life of the process.
    release_compressed_pages(*m_config.assets, *entry);
    if (!bytes) {
        log::error(target, std::string("embedded file damaged: ") + entry->path);
        finish_with(request, 500, "text/plain; charset=utf-8", "damaged", nullptr);
        return;
    }
    finish_with(request, 200, entry->mime, std::move(*bytes),
                m_config.assets->content_security_policy);
}

}  // namespace

std::unique_ptr<Platform> make_platform(PlatformConfig config) {
    return std::make_unique<GtkPlatformImpl>(std::move(config));
}

void attach(Platform& platform, App& app) {
    static_cast<GtkPlatformImpl&>(platform).attach(app);
}

GtkWindow* native_window(Window* window) {
    auto* web = dynamic_cast<WebWindow*>(window);
    return web ? web->gtk_window() : nullptr;
}

}  // namespace shell::gtk

namespace shell::gtk {

bool initialize(int* argc, char*** argv) {
    // The client is an X11 program (global key grabs, the tray, the screenshot companion);
    // under Wayland it runs through XWayland.
    g_setenv("GDK_BACKEND", "x11", TRUE);
    return gtk_init_check(argc, argv);
}

}  // namespace shell::gtk

#include "shell/core/tray_image.hpp"

namespace shell::gtk {

void set_default_window_icon(const TrayImage& image) {
    GdkPixbuf* pixbuf = nullptr;
    if (image.is_png()) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
        if (gdk_pixbuf_loader_write(loader, image.png.data(), image.png.size(), nullptr) &&
            gdk_pixbuf_loader_close(loader, nullptr)) {
            pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
            if (pixbuf) g_object_ref(pixbuf);
        }
        g_object_unref(loader);
    } else if (image.width > 0 && image.height > 0 &&
               image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4) {
        auto* copy = new Bytes(image.rgba);
        pixbuf = gdk_pixbuf_new_from_data(
            copy->data(), GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height, image.width * 4,
            [](guchar*, gpointer data) { delete static_cast<Bytes*>(data); }, copy);
    }
    if (!pixbuf) return;
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
}

}  // namespace shell::gtk
