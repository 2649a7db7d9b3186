// The export flow of the batch pages: a default name from the user's format and the
// record's name, a save dialog with the one extension, the content written as Base64.
import { invoke } from '@shell/core.js';
import { errorText } from '@/api/errors.js';
import { exportFileName } from '@/recognition/webUtils.js';
import { baseNameOf } from './batchRules.js';

// `content()` answers the Base64 to write (or a promise of it); it runs only once a path is
// chosen. Answers true when the file was written, false when the dialog was cancelled or
// the write failed; `ui.saved()` and `ui.failed(text)` tell the user.
export async function exportFile({ format, name, extension, content }, ui) {
  const path = await ui.dialog.save({
    defaultPath: exportFileName(format, baseNameOf(name), extension),
    filters: [{ name: '*', extensions: [extension] }],
  });
  if (!path) return false;
  let failure = null;
  try {
    const b64 = await content();
    const answer = await invoke('save_file_b64', { file: path, b64 });
    if (answer !== null && answer !== undefined) failure = String(answer);
  } catch (e) {
    failure = errorText(e);
  }
  if (failure !== null) {
    ui.failed(failure);
    return false;
  }
  ui.saved();
  return true;
}

// Copies a result's text and tells the user, in the page's own messages, whether it worked.
export function copyResult(vm, text, messages) {
  if (!text) return;
  vm.$copyText(text)
    .then(() => vm.$toast.success(vm.$t(`${messages}.copy_success`)))
    .catch(() => vm.$toast.error(vm.$t(`${messages}.copy_failed`)));
}
