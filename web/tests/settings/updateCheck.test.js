import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell } from '@shell/fake/index.js';
import { createI18n } from '@/i18n/index.js';
import { checkForUpdate, updateKind } from '@/pages/settings/updateCheck.js';
import { mountSettings, settle } from './mountPage.js';

const i18n = createI18n();
const t = (key) => i18n.t(key);

let fake;
beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  fake = installFakeShell({ label: 'settings' });
});
afterEach(() => {
  fake.uninstall();
  vi.restoreAllMocks();
});

const offer = (version, extra = {}) =>
  fake.handle('plugin:updater|check', () => ({
    available: true,
    version,
    currentVersion: '0.2.7',
    body: 'Faster <b>tables</b>',
    managed: false,
    ...extra,
  }));

// The dialogs shown, as [kind, title, text].
const DIALOGS = /^plugin:dialog\|(message|ask|confirm)$/;
const dialogs = () =>
  fake.calls
    .filter((c) => DIALOGS.test(c.cmd))
    .map((c) => [c.cmd.split('|')[1], c.args.title, c.args.message]);
const ops = (cmd) => fake.callsOf(cmd).length;

describe('update decision against the running 0.2.7', () => {
  it.each([
    // check, offered, answer to the question, dialogs shown, installed, exited
    ['automatic', '0.2.8', true, [], 0, 0],
    [
      'manual',
      '0.2.8',
      true,
      [['ask', 'New Version! v0.2.8', 'Faster <b>tables</b>\n\nUpdate Now?']],
      1,
      0,
    ],
    [
      'automatic',
      '0.3.0',
      false,
      [['ask', 'New Version! v0.3.0', 'Faster <b>tables</b>\n\nUpdate Now?']],
      0,
      0,
    ],
    [
      'automatic',
      '1.0.0',
      false,
      [
        [
          'confirm',
          'New Version! v1.0.0',
          'Faster <b>tables</b>\n\nUpdate Now!(otherwise APP will exit)',
        ],
      ],
      0,
      1,
    ],
    [
      'manual',
      '1.0.0',
      true,
      [
        [
          'confirm',
          'New Version! v1.0.0',
          'Faster <b>tables</b>\n\nUpdate Now!(otherwise APP will exit)',
        ],
      ],
      1,
      0,
    ],
    ['automatic', 'next', true, [], 0, 0],
  ])('%s check offering %s, answered %s', async (check, version, yes, shown, installs, exits) => {
    const manual = check === 'manual';
    offer(version);
    fake.handle('plugin:dialog|ask', () => yes).handle('plugin:dialog|confirm', () => yes);
    await checkForUpdate({ manual, t });
    // After an installation the restart question follows.
    const expected = installs
      ? [...shown, ['ask', 'New version installed', 'Restart Now?']]
      : shown;
    expect(dialogs()).toEqual(expected);
    expect(ops('plugin:updater|download_and_install')).toBe(installs);
    expect(fake.callsOf('plugin:process|exit')).toEqual(exits ? [{ code: 0 }] : []);
    expect(ops('plugin:process|relaunch')).toBe(installs);
  });

  it('a manual check when up to date says so in the exact words', async () => {
    await checkForUpdate({ manual: true, t });
    expect(dialogs()).toEqual([['message', '', 'App is up to date\nv0.2.7 is the latest.']]);
    fake.calls.length = 0;
    await checkForUpdate({ manual: false, t });
    expect(dialogs()).toEqual([]);
  });

  it('declining the restart leaves the client running', async () => {
    offer('0.3.0');
    let asked = 0;
    fake.handle('plugin:dialog|ask', () => ++asked === 1);
    await checkForUpdate({ manual: false, t });
    expect(ops('plugin:updater|download_and_install')).toBe(1);
    expect(ops('plugin:process|relaunch')).toBe(0);
    expect(ops('plugin:process|exit')).toBe(0);
  });

  it('a package-managed install is told who updates it, and nothing is installed or ended', async () => {
    offer('1.0.0', { managed: true, body: null });
    await checkForUpdate({ manual: false, t });
    expect(dialogs()).toEqual([
      [
        'message',
        'New Version! v1.0.0',
        "\n\nThe system's package manager installed this copy and updates it.",
      ],
    ]);
    expect(ops('plugin:updater|download_and_install')).toBe(0);
    expect(ops('plugin:process|exit')).toBe(0);
  });

  it.each([
    ['the check', 'plugin:updater|check', 'failed to fetch the manifest: timed out'],
    ['the installation', 'plugin:updater|download_and_install', 'bad signature'],
  ])('a failure of %s is only logged and ends the busy state', async (_, cmd, text) => {
    offer('0.3.0');
    fake.handle('plugin:dialog|ask', () => true);
    fake.handle(cmd, () => {
      throw text;
    });
    const busy = [];
    await checkForUpdate({ manual: true, t, onBusy: (b) => busy.push(b) });
    expect(console.error).toHaveBeenCalledWith('error', text);
    expect(busy[busy.length - 1]).toBe(false);
    expect(dialogs().filter(([kind]) => kind === 'message')).toEqual([]);
    expect(ops('plugin:process|relaunch')).toBe(0);
  });

  it('needs an update for a new major or minor number and forces it for a new major one', () => {
    expect(updateKind('0.2.7', '0.2.8')).toEqual({ needUpdate: false, forceUpdate: false });
    expect(updateKind('0.2.7', '0.3.0')).toEqual({ needUpdate: true, forceUpdate: false });
    expect(updateKind('0.2.7', '1.0.0')).toEqual({ needUpdate: true, forceUpdate: true });
    expect(updateKind('0.2.7', 'v1')).toBe(null);
  });
});

describe('the page', () => {
  it('runs the automatic check when it starts and a manual one from the about button', async () => {
    fake.uninstall();
    const page = await mountSettings({ before: (f) => (fake = f) });
    expect(ops('plugin:updater|check')).toBe(1);
    expect(dialogs()).toEqual([]);
    await page.wrapper.find('[data-section="about"] [data-action="check-update"]').trigger('click');
    await settle();
    expect(dialogs()).toEqual([['message', '', 'App is up to date\nv0.2.7 is the latest.']]);
    expect(page.wrapper.find('[data-field="version"]').text()).toBe('Version v0.2.7');
    expect(page.wrapper.find('[data-field="system"]').text()).toBe(
      'Platform: linux, Arch: x86_64, Version: 6.1.0',
    );
    page.wrapper.destroy();
  });
});
