#include "shell/gtk/dialogs.hpp"

#include <gtk/gtk.h>

#include <utility>

#include "shell/gtk/gtk_platform.hpp"

namespace shell::gtk {
namespace {

namespace fs = std::filesystem;

GtkMessageType message_type(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return GTK_MESSAGE_WARNING;
        case MessageKind::Error:
            return GTK_MESSAGE_ERROR;
        case MessageKind::Info:
            break;
    }
    return GTK_MESSAGE_INFO;
}

// A button text as GTK itself translates it.
const char* gtk_text(const char* text) {
    return g_dgettext("gtk30", text);
}

GtkWindow* owner_window(App& app, const std::string& label) {
    if (label.empty()) return nullptr;
    return native_window(app.windows().find(label));
}

// The callback of one open box. It is answered exactly once: by the response, or, when the
// box goes away without one (its owner was destroyed), as if it had been declined.
struct BoxAnswer {
    std::function<void(bool)> answer;
    bool done = false;

    void give(bool yes) {
        if (done) return;
        done = true;
        if (answer) answer(yes);
    }
};

void on_box_response(GtkDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<BoxAnswer*>(data);
    pending->give(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void free_box_answer(gpointer data, GClosure*) {
    auto* pending = static_cast<BoxAnswer*>(data);
    pending->give(false);
    delete pending;
}

// Shows a message box without waiting for it.
void show_box(App& app, const MessageOptions& options, GtkButtonsType standard, const char* ok_text,
              gint ok_response, const char* cancel_text, gint cancel_response,
              std::function<void(bool)> answer) {
    GtkWindow* owner = owner_window(app, options.owner);
    const bool custom = !options.ok_label.empty() || !options.cancel_label.empty();
    GtkWidget* box =
        gtk_message_dialog_new(owner, owner ? GTK_DIALOG_DESTROY_WITH_PARENT : GtkDialogFlags(0),
                               message_type(options.kind), custom ? GTK_BUTTONS_NONE : standard,
                               "%s", options.text.c_str());
    if (custom) {
        if (cancel_text)
            gtk_dialog_add_button(
                GTK_DIALOG(box),
                options.cancel_label.empty() ? cancel_text : options.cancel_label.c_str(),
                cancel_response);
        gtk_dialog_add_button(GTK_DIALOG(box),
                              options.ok_label.empty() ? ok_text : options.ok_label.c_str(),
                              ok_response);
        gtk_dialog_set_default_response(GTK_DIALOG(box), ok_response);
    }
    gtk_window_set_title(GTK_WINDOW(box), options.title.c_str());
    if (owner) gtk_window_set_modal(GTK_WINDOW(box), TRUE);
    auto* pending = new BoxAnswer{std::move(answer)};
    g_signal_connect_data(box, "response", G_CALLBACK(on_box_response), pending, free_box_answer,
                          GConnectFlags(0));
    gtk_widget_show_all(box);
    gtk_window_present(GTK_WINDOW(box));
}

// ---- file choosers ------------------------------------------------------------------------

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const auto& f : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        if (f.extensions.empty()) gtk_file_filter_add_pattern(filter, "*");
        for (const auto& extension : f.extensions)
            gtk_file_filter_add_pattern(filter, any_case_pattern(extension).c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    }
}

std::vector<fs::path> chosen_paths(GtkFileChooser* chooser) {
    std::vector<fs::path> paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* n = names; n; n = n->next) {
        paths.emplace_back(static_cast<const char*>(n->data));
        g_free(n->data);
    }
    g_slist_free(names);
    return paths;
}

struct OpenRequest {
    OpenCallback on_chosen;
};

void on_open_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<OpenRequest> request(static_cast<OpenRequest*>(data));
    std::vector<fs::path> paths;
    if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
    g_object_unref(dialog);
    request->on_chosen(std::move(paths));
}

struct SaveRequest {
    App* app;
    std::string owner;
    std::string extension;  // added to a name typed without one
    SaveCallback on_chosen;
};

void finish_save(SaveRequest& request, fs::path path) {
    // GTK keeps the typed name as it is; add the filter's one extension like other desktops do,
    // and ask before replacing a file the chooser did not warn about.
    if (request.extension.empty() || path.has_extension()) {
        request.on_chosen(std::move(path));
        return;
    }
    path += "." + request.extension;
    std::error_code error;
    if (!fs::exists(path, error)) {
        request.on_chosen(std::move(path));
        return;
    }
    auto shared = std::make_shared<SaveRequest>(std::move(request));
    MessageOptions question;
    question.owner = shared->owner;
    question.kind = MessageKind::Warning;
    // GTK's own wording, in the user's language when GTK's translations are installed.
    gchar* text = g_strdup_printf(
        g_dgettext("gtk30", "A file named “%s” already exists.  Do you want to replace it?"),
        path.filename().c_str());
    question.text = text;
    g_free(text);
    show_box(*shared->app, question, GTK_BUTTONS_YES_NO, gtk_text("_Yes"), GTK_RESPONSE_YES,
             gtk_text("_No"), GTK_RESPONSE_NO, [shared, path](bool replace) {
                 shared->on_chosen(replace ? std::optional<fs::path>(path) : std::nullopt);
             });
}

void on_save_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<SaveRequest> request(static_cast<SaveRequest*>(data));
    std::optional<fs::path> path;
    if (response == GTK_RESPONSE_ACCEPT) {
        auto paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
        if (!paths.empty()) path = std::move(paths.front());
    }
    g_object_unref(dialog);
    if (!path) {
        request->on_chosen(std::nullopt);
        return;
    }
    finish_save(*request, std::move(*path));
}

const char* title_or_default(const std::string& title) {
    return title.empty() ? nullptr : title.c_str();
}

}  // namespace

GtkDialogs::GtkDialogs(App& app, std::shared_ptr<FileGrants> grants)
    : Dialogs(std::move(grants)), m_app(app) {}

void GtkDialogs::message_impl(const MessageOptions& options, std::function<void()> on_closed) {
    show_box(m_app, options, GTK_BUTTONS_OK, gtk_text("_OK"), GTK_RESPONSE_OK, nullptr,
             GTK_RESPONSE_NONE, [on_closed = std::move(on_closed)](bool) { on_closed(); });
}

void GtkDialogs::ask_impl(const MessageOptions& options, QuestionButtons buttons,
                          QuestionCallback on_answer) {
    if (buttons == QuestionButtons::YesNo) {
        show_box(m_app, options, GTK_BUTTONS_YES_NO, gtk_text("_Yes"), GTK_RESPONSE_YES,
                 gtk_text("_No"), GTK_RESPONSE_NO, std::move(on_answer));
    } else {
        show_box(m_app, options, GTK_BUTTONS_OK_CANCEL, gtk_text("_OK"), GTK_RESPONSE_OK,
                 gtk_text("_Cancel"), GTK_RESPONSE_CANCEL, std::move(on_answer));
    }
}

void GtkDialogs::open_impl(const OpenDialogOptions& options, OpenCallback on_chosen) {
    const auto action =
        options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(title_or_default(options.title),
                                    owner_window(m_app, options.owner), action, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
    add_filters(chooser, options.filters);
    if (!options.default_path.empty()) {
        std::error_code error;
        if (fs::is_directory(options.default_path, error)) {
            gtk_file_chooser_set_current_folder(chooser, options.default_path.c_str());
        } else if (fs::exists(options.default_path, error)) {
            gtk_file_chooser_set_filename(chooser, options.default_path.c_str());
        } else if (options.default_path.has_parent_path()) {
            gtk_file_chooser_set_current_folder(chooser,
                                                options.default_path.parent_path().c_str());
        }
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_open_response),
                     new OpenRequest{std::move(on_chosen)});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkDialogs::save_impl(const SaveDialogOptions& options, SaveCallback on_chosen) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title_or_default(options.title), owner_window(m_app, options.owner),
        GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    add_filters(chooser, options.filters);
    const auto& path = options.default_path;
    std::error_code error;
    if (!path.empty() && fs::is_directory(path, error)) {
        gtk_file_chooser_set_current_folder(chooser, path.c_str());
    } else if (!path.empty()) {
        if (path.has_parent_path() && fs::is_directory(path.parent_path(), error))
            gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
        gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    auto* request = new SaveRequest{&m_app, options.owner, single_extension(options.filters),
                                    std::move(on_chosen)};
    g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), request);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace shell::gtk
