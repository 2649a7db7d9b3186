#pragma once
// The native dialogs on GTK: GtkMessageDialog for message boxes and questions,
// GtkFileChooserNative for choosing files. Main loop only, like every GTK call.
#include <memory>

#include "shell/core/app.hpp"
#include "shell/core/dialogs.hpp"

namespace shell::gtk {

class GtkDialogs final : public Dialogs {
  public:
    GtkDialogs(App& app, std::shared_ptr<FileGrants> grants);

  protected:
    void message_impl(const MessageOptions& options, std::function<void()> on_closed) override;
    void ask_impl(const MessageOptions& options, QuestionButtons buttons,
                  QuestionCallback on_answer) override;
    void open_impl(const OpenDialogOptions& options, OpenCallback on_chosen) override;
    void save_impl(const SaveDialogOptions& options, SaveCallback on_chosen) override;

  private:
    App& m_app;
};

}  // namespace shell::gtk
