import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { mountSettings, key, settle, writes } from './mountPage.js';

let page;
beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  page.wrapper.destroy();
  page.fake.uninstall();
  vi.restoreAllMocks();
});

const SHORTCUT_CALLS =
  /^(set_capture_shortcut|set_toggle_window_visible_shortcut|plugin:globalShortcut\|.+|plugin:store\|(set|save))$/;
// The shortcut and settings calls from `from` on, in order, as [command, argument].
const sequence = (from = 0) =>
  page.fake.calls
    .slice(from)
    .filter((c) => SHORTCUT_CALLS.test(c.cmd))
    .map((c) => [c.cmd, c.args.shortcut ?? c.args.key ?? null]);

const recorder = (name) => page.wrapper.vm.shortcutsSettings[name];
const mainButton = (name) => page.wrapper.find(`[data-recorder="${name}"] .shortcut-main`);
const sideButton = (name) => page.wrapper.find(`[data-recorder="${name}"] .shortcut-side`);

async function recordF(name, n) {
  const from = page.fake.calls.length;
  await mainButton(name).trigger('click');
  key('keydown', `F${n}`);
  await settle();
  return from;
}

describe('start-up', () => {
  it('registers the two stored shortcuts, the toggle for the quick window', async () => {
    page = await mountSettings({
      settings: { shortcuts_capture: 'Control + Shift + A', shortcuts_toggle_quick: 'Alt + Q' },
    });
    expect(page.fake.callsOf('set_capture_shortcut')).toEqual([
      { shortcut: 'Control + Shift + A' },
    ]);
    expect(page.fake.callsOf('set_toggle_window_visible_shortcut')).toEqual([
      { label: 'quick', shortcut: 'Alt + Q' },
    ]);
  });

  it('sends no registration for an empty stored text, and only logs a refused one', async () => {
    page = await mountSettings({
      settings: { shortcuts_capture: '', shortcuts_toggle_quick: 'F9' },
      before: (fake) =>
        fake.handle('set_toggle_window_visible_shortcut', () => {
          throw 'Unable to register accelerator with `RegisterHotKey`.';
        }),
    });
    expect(page.fake.callsOf('set_capture_shortcut')).toEqual([]);
    expect(console.error).toHaveBeenCalledWith(
      'set_toggle_window_visible_shortcut err',
      'Unable to register accelerator with `RegisterHotKey`.',
    );
    expect(recorder('toggle_quick').val).toBe('F9');
  });
});

describe('replacing a shortcut', () => {
  it('registers the new combination, then releases the old one, then stores the new one', async () => {
    page = await mountSettings({ settings: { shortcuts_toggle_quick: 'F2' } });
    const from = await recordF('toggle_quick', 4);
    expect(sequence(from)).toEqual([
      ['set_toggle_window_visible_shortcut', 'F4'],
      ['plugin:globalShortcut|unregister', 'F2'],
      ['plugin:store|set', 'shortcuts_toggle_quick'],
      ['plugin:store|save', null],
    ]);
    expect([...page.registered]).toEqual(['F4']);
    expect(recorder('toggle_quick')).toMatchObject({ val: 'F4', logging: false });
  });

  it('a refused registration keeps the old combination registered and stored, and the attempt shown', async () => {
    page = await mountSettings({
      settings: { shortcuts_capture: 'F2', shortcuts_toggle_quick: 'F4' },
    });
    // F4 is the other shortcut's: the native side refuses it.
    const from = await recordF('capture', 4);
    expect(sequence(from)).toEqual([['set_capture_shortcut', 'F4']]);
    expect(console.error).toHaveBeenCalledWith(
      'err',
      'Unable to register accelerator with `RegisterHotKey`.',
    );
    expect(page.fake.settings.shortcuts_capture).toBe('F2');
    expect(recorder('capture')).toMatchObject({ val: 'F2', logging: true });
    expect(mainButton('capture').text()).toBe('F4');
    // Keys pressed now are not recorded; the cancel button ends the stuck recording.
    key('keydown', 'F6');
    await settle();
    expect(page.fake.callsOf('set_capture_shortcut')).toHaveLength(2);
    await sideButton('capture').trigger('click');
    await settle();
    expect(recorder('capture')).toMatchObject({ val: 'F2', logging: false });
    expect([...page.registered].sort()).toEqual(['F2', 'F4']);
  });

  it('a failed release of the old combination releases the new one again and stores nothing', async () => {
    page = await mountSettings({
      settings: { shortcuts_capture: 'F2' },
      before: (fake) =>
        fake.handle('plugin:globalShortcut|unregister', ({ shortcut }) => {
          if (shortcut === 'F2') throw 'failed to send message to the webview';
          return null;
        }),
    });
    const from = await recordF('capture', 7);
    expect(sequence(from)).toEqual([
      ['set_capture_shortcut', 'F7'],
      ['plugin:globalShortcut|unregister', 'F2'],
      ['plugin:globalShortcut|unregister', 'F7'],
    ]);
    expect(console.error).toHaveBeenCalledWith('err', 'failed to send message to the webview');
    expect(page.fake.settings.shortcuts_capture).toBe('F2');
    expect(recorder('capture')).toMatchObject({ val: 'F2', logging: true });
  });

  it('recording the stored combination again changes nothing, or registers it if start-up could not', async () => {
    page = await mountSettings({ settings: { shortcuts_capture: 'F2' } });
    let from = await recordF('capture', 2);
    expect(sequence(from)).toEqual([
      ['plugin:globalShortcut|is_registered', 'F2'],
      ['plugin:store|set', 'shortcuts_capture'],
      ['plugin:store|save', null],
    ]);
    expect(recorder('capture')).toMatchObject({ val: 'F2', logging: false });

    page.registered.delete('F2');
    from = await recordF('capture', 2);
    // Releasing the "old" text here would release the registration just made.
    expect(sequence(from)).toEqual([
      ['plugin:globalShortcut|is_registered', 'F2'],
      ['set_capture_shortcut', 'F2'],
      ['plugin:store|set', 'shortcuts_capture'],
      ['plugin:store|save', null],
    ]);
    expect([...page.registered]).toEqual(['F2']);
  });

  it('a first combination releases the empty text, which changes nothing', async () => {
    page = await mountSettings();
    const from = await recordF('capture', 8);
    expect(sequence(from).map(([cmd, arg]) => `${cmd} ${arg}`)).toEqual([
      'set_capture_shortcut F8',
      'plugin:globalShortcut|unregister ',
      'plugin:store|set shortcuts_capture',
      'plugin:store|save null',
    ]);
  });
});

describe('clearing a shortcut with ✕', () => {
  it('releases the combination and stores the empty text; the next start registers nothing', async () => {
    page = await mountSettings({ settings: { shortcuts_capture: 'Control + Shift + A' } });
    const from = page.fake.calls.length;
    await sideButton('capture').trigger('click');
    await settle();
    expect(sequence(from)).toEqual([
      ['plugin:globalShortcut|unregister', 'Control + Shift + A'],
      ['plugin:store|set', 'shortcuts_capture'],
      ['plugin:store|save', null],
    ]);
    expect(page.fake.settings.shortcuts_capture).toBe('');
    expect(recorder('capture').val).toBe('');
    expect(sideButton('capture').exists()).toBe(false);
    const stored = page.fake.settings;
    page.wrapper.destroy();
    page.fake.uninstall();
    page = await mountSettings({ settings: stored });
    expect(page.fake.callsOf('set_capture_shortcut')).toEqual([]);
  });

  it('a failed release keeps the combination', async () => {
    page = await mountSettings({
      settings: { shortcuts_capture: 'F2' },
      before: (fake) =>
        fake.handle('plugin:globalShortcut|unregister', () => {
          throw 'failed to receive message from webview';
        }),
    });
    await sideButton('capture').trigger('click');
    await settle();
    expect(writes(page.fake)).toEqual([]);
    expect(recorder('capture').val).toBe('F2');
    expect(console.error).toHaveBeenCalledWith('err', 'failed to receive message from webview');
  });
});
