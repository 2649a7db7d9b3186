#pragma once
// Dialogs for tests: they answer with what the test queued and remember what they were asked.
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "shell/core/dialogs.hpp"

namespace vostrel::testing {

class FakeDialogs : public shell::Dialogs {
  public:
    explicit FakeDialogs(std::shared_ptr<shell::FileGrants> grants = nullptr)
        : shell::Dialogs(std::move(grants)) {}

    std::vector<shell::MessageOptions> messages;
    std::vector<shell::OpenDialogOptions> opens;
    std::vector<shell::SaveDialogOptions> saves;
    std::vector<shell::OpenCallback> pending_opens;

    // Answers queued for the next dialogs; an open with no queued answer stays pending.
    std::deque<std::vector<std::filesystem::path>> open_answers;
    std::deque<std::optional<std::filesystem::path>> save_answers;
    std::deque<bool> ask_answers;
    std::vector<shell::QuestionButtons> questions;

  protected:
    void message_impl(const shell::MessageOptions& options,
                      std::function<void()> on_closed) override {
        messages.push_back(options);
        on_closed();
    }
    void ask_impl(const shell::MessageOptions& options, shell::QuestionButtons buttons,
                  shell::QuestionCallback on_answer) override {
        messages.push_back(options);
        questions.push_back(buttons);
        bool answer = !ask_answers.empty() && ask_answers.front();
        if (!ask_answers.empty()) ask_answers.pop_front();
        on_answer(answer);
    }
    void open_impl(const shell::OpenDialogOptions& options,
                   shell::OpenCallback on_chosen) override {
        opens.push_back(options);
        if (open_answers.empty()) {
            pending_opens.push_back(std::move(on_chosen));
            return;
        }
        auto answer = std::move(open_answers.front());
        open_answers.pop_front();
        on_chosen(std::move(answer));
    }
    void save_impl(const shell::SaveDialogOptions& options,
                   shell::SaveCallback on_chosen) override {
        saves.push_back(options);
        std::optional<std::filesystem::path> answer;
        if (!save_answers.empty()) {
            answer = std::move(save_answers.front());
            save_answers.pop_front();
        }
        on_chosen(std::move(answer));
    }
};

}  // namespace vostrel::testing
