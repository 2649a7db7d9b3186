// The settings page's update check: ask the shell's updater, decide from the two versions
// whether to ask the user, install, and offer the restart.
import semver from 'semver';
import { getVersion } from '@shell/app.js';
import * as shellUpdater from '@shell/updater.js';
import * as dialog from '@shell/dialog.js';
import { exit, relaunch } from '@shell/process.js';

// An update is needed when it changes the major or minor number, forced when it changes the
// major one; null when either version is not a semantic version.
export function updateKind(current, offered) {
  const cur = semver.parse(current);
  const next = semver.parse(offered);
  if (!cur || !next) return null;
  return {
    needUpdate: cur.major !== next.major || cur.minor !== next.minor,
    forceUpdate: cur.major !== next.major,
  };
}

// `t` translates a message key; `onBusy(flag)` follows the check and the installation;
// `onVersion(text)` receives the running version; `updater` is the shell's unless the caller
// brings its own. Every failure goes to the console only.
export async function checkForUpdate({
  manual = true,
  t,
  onBusy = () => {},
  onVersion = () => {},
  updater = shellUpdater,
}) {
  try {
    onBusy(true);
    const current = await getVersion();
    onVersion(current);
    const answer = await updater.check();
    onBusy(false);
    if (!answer || !answer.available) {
      if (manual) {
        const text = `${t('settings.update_is_latest')}\nv${current} ${t('settings.update_is_latest_1')}`;
        await dialog.message(text, { title: '' });
      }
      return;
    }
    const kind = updateKind(current, answer.version);
    if (!kind) return;
    console.log(
      'version',
      answer.version,
      'needUpdate',
      kind.needUpdate,
      'forceUpdate',
      kind.forceUpdate,
    );
    if (!manual && !kind.needUpdate) return;

    const title = `${t('settings.update_title')} v${answer.version}`;
    // The notes are the manifest's text: the native box shows them as plain text.
    const notes = answer.body == null ? '' : String(answer.body);
    if (answer.managed) {
      // The system's package manager owns this install: it updates the program, not we.
      await dialog.message(`${notes}\n\n${t('settings.update_managed')}`, { title });
      return;
    }
    const accepted = kind.forceUpdate
      ? await dialog.confirm(`${notes}\n\n${t('settings.update_ask_force')}`, { title })
      : await dialog.ask(`${notes}\n\n${t('settings.update_ask')}`, { title });
    if (!accepted) {
      if (kind.forceUpdate) {
        console.log('app will exit!');
        await exit(0);
      }
      return;
    }
    onBusy(true);
    await updater.downloadAndInstall();
    onBusy(false);
    const restart = await dialog.ask(t('settings.update_restart_ask'), {
      title: t('settings.update_restart_title'),
    });
    if (restart) await relaunch();
  } catch (e) {
    console.error('error', e);
    onBusy(false);
  }
}
