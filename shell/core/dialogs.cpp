#include "shell/core/dialogs.hpp"

#include <utility>

#include "shell/core/app.hpp"

namespace shell {

Dialogs::Dialogs(std::shared_ptr<FileGrants> grants)
    : m_grants(grants ? std::move(grants) : std::make_shared<FileGrants>()) {}

void Dialogs::message(const MessageOptions& options, std::function<void()> on_closed) {
    message_impl(options, [on_closed = std::move(on_closed)] {
        if (on_closed) on_closed();
    });
}

void Dialogs::ask(const MessageOptions& options, QuestionButtons buttons,
                  QuestionCallback on_answer) {
    ask_impl(options, buttons, [on_answer = std::move(on_answer)](bool yes) {
        if (on_answer) on_answer(yes);
    });
}

void Dialogs::open(const OpenDialogOptions& options, OpenCallback on_chosen) {
    open_impl(options, [grants = m_grants, on_chosen = std::move(on_chosen)](
                           std::vector<std::filesystem::path> paths) {
        for (const auto& path : paths) grants->grant_read(path);
        if (on_chosen) on_chosen(std::move(paths));
    });
}

void Dialogs::save(const SaveDialogOptions& options, SaveCallback on_chosen) {
    save_impl(options, [grants = m_grants, on_chosen = std::move(on_chosen)](
                           std::optional<std::filesystem::path> path) {
        if (path) grants->grant_write(*path);
        if (on_chosen) on_chosen(std::move(path));
    });
}

void manage_dialogs(App& app, std::shared_ptr<Dialogs> dialogs) {
    app.manage<FileGrants>(dialogs->grants_ptr());
    app.manage<Dialogs>(std::move(dialogs));
}

void post_message(App& app, MessageOptions options) {
    auto dialogs = app.try_state<Dialogs>();
    if (!dialogs) return;
    app.dispatcher().post([dialogs, options = std::move(options)] { dialogs->message(options); });
}

}  // namespace shell
