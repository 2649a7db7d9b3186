#pragma once
// Native dialogs: message boxes, yes/no and OK/cancel questions, open-file and save-file
// choosers. Every method must be called on the main loop and returns at once; the answer comes
// back through a callback that also runs on the main loop (keep it short: hand long work such as
// reading a large file to a thread of its own).
//
// The portable part decides what a dialog's answer means for the rest of the client: every path
// an open dialog returns is granted for reading, every path a save dialog returns for one write
// (see FileGrants). A backend supplies only the `*_impl` hooks, so no backend can forget a grant.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/core/file_grants.hpp"

namespace shell {

class App;

enum class MessageKind { Info, Warning, Error };

// The two question forms: "Yes"/"No" and "OK"/"Cancel".
enum class QuestionButtons { YesNo, OkCancel };

struct MessageOptions {
    std::string owner;  // label of the owning window; empty or unknown: no owner
    std::string title;  // empty: no title
    std::string text;
    MessageKind kind = MessageKind::Info;
    // Button texts in place of the system's "OK" ("Yes") and "Cancel" ("No"); empty: the system's.
    std::string ok_label{};
    std::string cancel_label{};
};

// One file-type filter. `extensions` are written without a dot ("jpg", "png"); the backend
// matches them in any letter case. An empty list or "*" matches every file.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

struct OpenDialogOptions {
    std::string owner;                   // label of the owning window; empty or unknown: no owner
    std::string title;                   // empty: the system's default title
    std::filesystem::path default_path;  // a folder to start in, or a file to preselect
    std::vector<FileFilter> filters;
    bool multiple = false;   // several files at once
    bool directory = false;  // choose folders instead of files
};

struct SaveDialogOptions {
    std::string owner;
    std::string title;
    // A file name, or a path whose folder is the starting folder and whose last part is the
    // proposed name. A relative name starts in the system's default folder.
    std::filesystem::path default_path;
    std::vector<FileFilter> filters;
};

// The chosen paths; empty when the dialog was cancelled.
using OpenCallback = std::function<void(std::vector<std::filesystem::path>)>;
// The chosen path; nullopt when the dialog was cancelled.
using SaveCallback = std::function<void(std::optional<std::filesystem::path>)>;
// true for "Yes"/"OK"; false for "No"/"Cancel" and for a box closed any other way.
using QuestionCallback = std::function<void(bool)>;

class Dialogs {
  public:
    explicit Dialogs(std::shared_ptr<FileGrants> grants);
    virtual ~Dialogs() = default;
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    // A message box with one "OK" button. Does not block; `on_closed` (may be empty) runs
    // when the user closes it.
    void message(const MessageOptions& options, std::function<void()> on_closed = {});
    void ask(const MessageOptions& options, QuestionButtons buttons, QuestionCallback on_answer);
    void open(const OpenDialogOptions& options, OpenCallback on_chosen);
    void save(const SaveDialogOptions& options, SaveCallback on_chosen);

    FileGrants& grants() { return *m_grants; }
    const std::shared_ptr<FileGrants>& grants_ptr() const { return m_grants; }

  protected:
    virtual void message_impl(const MessageOptions& options, std::function<void()> on_closed) = 0;
    virtual void ask_impl(const MessageOptions& options, QuestionButtons buttons,
                          QuestionCallback on_answer) = 0;
    virtual void open_impl(const OpenDialogOptions& options, OpenCallback on_chosen) = 0;
    virtual void save_impl(const SaveDialogOptions& options, SaveCallback on_chosen) = 0;

  private:
    std::shared_ptr<FileGrants> m_grants;
};

// A glob that matches `*.EXT` in any letter case ("jpg" → "*.[jJ][pP][gG]"), for toolkits
// whose patterns compare case-sensitively. "*" and "" match every file.
std::string any_case_pattern(const std::string& extension);

// The extension a save dialog adds to a name typed without one: the only extension of its only
// filter; empty when there are none, several, or "*".
std::string single_extension(const std::vector<FileFilter>& filters);

// Makes `dialogs` the application's dialogs, and their grants the record the file commands
// consult (`app.try_state<Dialogs>()`, `app.try_state<FileGrants>()`).
void manage_dialogs(App& app, std::shared_ptr<Dialogs> dialogs);

// From any thread: posts a message box to the main loop, if the application manages Dialogs.
// Returns at once; the caller is never held up by the user.
void post_message(App& app, MessageOptions options);

}  // namespace shell
