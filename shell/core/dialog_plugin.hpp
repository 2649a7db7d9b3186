#pragma once
// The pages' dialog facility, "plugin:dialog|OP", over the application's Dialogs. The dialog is
// owned by the calling window, and the call is answered when the user closes it.
//
//   open    {options: {title?, filters?: [{name, extensions: [text]}], multiple?, directory?,
//            defaultPath?}}        → the chosen path; a list of paths when `multiple`; null
//                                    when cancelled
//   save    {options: {title?, filters?, defaultPath?}}
//                                  → the chosen path, or null when cancelled
//   message {message, title?, kind?, okLabel?}
//                                  → null, once the box is closed
//   ask     {message, title?, kind?, okLabel?, cancelLabel?}
//                                  → true for "Yes", false otherwise
//   confirm {message, title?, kind?, okLabel?, cancelLabel?}
//                                  → true for "OK", false otherwise
//
// `kind` is "info" (also null or absent), "warning" (or "warn") or "error". A member that is
// null counts as absent. Paths that are not UTF-8 cannot reach a page and are left out.
#include "shell/core/app.hpp"

namespace shell {

void register_dialog_plugin(App& app);

}  // namespace shell
