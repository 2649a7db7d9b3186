import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { combination, displayShortcut } from '@/pages/settings/shortcutKeys.js';
import { mountSettings, key, settle, writes } from './mountPage.js';

describe('combination of held keys', () => {
  it.each([
    [['ControlLeft', 'ShiftLeft', 'KeyA'], true, 'Control + Shift + A'],
    [['ShiftRight', 'ControlRight', 'KeyA'], true, 'Control + Shift + A'],
    [['KeyA', 'AltLeft', 'MetaLeft', 'ControlLeft'], true, 'Super + Control + Alt + A'],
    [['MetaLeft', 'Digit1'], true, 'Super + 1'],
    [['F5'], true, 'F5'],
    [['F12', 'ShiftLeft'], true, 'Shift + F12'],
    [['ControlLeft', 'ArrowLeft'], true, 'Control + ArrowLeft'],
    [['KeyA'], false, 'A'],
    [['ControlLeft'], false, 'Control'],
    [['ControlLeft', 'ShiftLeft'], false, 'Control + Shift'],
    [['ControlLeft', 'ControlRight'], false, 'Control'],
    [['Tab', 'Space', 'constructor'], false, ''],
  ])('%j → valid %s, %j', (codes, valid, text) => {
    expect(combination(codes)).toEqual({ valid, text });
  });

  it('writes the logo key "Cmd" on macOS', () => {
    expect(combination(['MetaLeft', 'KeyK'], { mac: true }).text).toBe('Cmd + K');
  });

  it('shows every key word as its symbol and keeps the separators', () => {
    expect(displayShortcut('Super + Control + Alt + Shift + ArrowUp')).toBe('⊞ + ⌃ + ⌥ + ⇧ + ↑');
    expect(displayShortcut('Cmd + Backspace')).toBe('⌘ + ⌫');
    expect(displayShortcut('F5')).toBe('F5');
  });
});

describe('recording a shortcut in the page', () => {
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

  const mainButton = (name) => page.wrapper.find(`[data-recorder="${name}"] .shortcut-main`);
  const sideButton = (name) => page.wrapper.find(`[data-recorder="${name}"] .shortcut-side`);
  const captureCalls = () => page.fake.callsOf('set_capture_shortcut').map((a) => a.shortcut);

  async function record(name, steps) {
    await mainButton(name).trigger('click');
    for (const [type, code, opts] of steps) key(type, code, opts);
    await settle();
  }
  const down = (code, opts) => ['keydown', code, opts];
  const up = (code) => ['keyup', code];

  it.each([
    [
      'Control, Shift, A',
      [down('ControlLeft'), down('ShiftLeft'), down('KeyA')],
      'Control + Shift + A',
      '⌃ + ⇧ + A',
    ],
    [
      'Shift, Control, A',
      [down('ShiftLeft'), down('ControlLeft'), down('KeyA')],
      'Control + Shift + A',
      '⌃ + ⇧ + A',
    ],
    ['logo key, 1', [down('MetaLeft'), down('Digit1')], 'Super + 1', '⊞ + 1'],
    ['F5 alone', [down('F5')], 'F5', 'F5'],
    [
      'a repeated key once',
      [down('ControlLeft'), down('ControlLeft', { repeat: true }), down('KeyK')],
      'Control + K',
      '⌃ + K',
    ],
    [
      'ignored keys among them',
      [down('Tab'), down('AltLeft'), down('Space'), down('KeyQ')],
      'Alt + Q',
      '⌥ + Q',
    ],
    [
      'a modifier released before the key',
      [down('ControlLeft'), up('ControlLeft'), down('ShiftLeft'), down('KeyZ')],
      'Shift + Z',
      '⇧ + Z',
    ],
  ])('%s registers, stores and shows the combination', async (_, steps, text, shown) => {
    page = await mountSettings();
    await record('capture', steps);
    expect(captureCalls()).toEqual([text]);
    expect(writes(page.fake)).toEqual([['shortcuts_capture', text]]);
    expect(mainButton('capture').text()).toBe(shown);
    expect(page.wrapper.vm.shortcutsSettings.capture.logging).toBe(false);
  });

  it.each([
    ['A', [down('KeyA')], 'A', []],
    ['Control', [down('ControlLeft')], '⌃', ['Control + B']],
    ['Control + Shift', [down('ControlLeft'), down('ShiftLeft')], '⌃ + ⇧', ['Control + Shift + B']],
  ])('%s alone is not a combination: the recorder waits', async (_, steps, shown, thenB) => {
    page = await mountSettings();
    await record('capture', steps);
    expect(captureCalls()).toEqual([]);
    expect(page.wrapper.vm.shortcutsSettings.capture.logging).toBe(true);
    expect(mainButton('capture').text()).toBe(shown);
    // Still listening: a further key may complete it.
    key('keydown', 'KeyB');
    await settle();
    expect(captureCalls()).toEqual(thenB);
  });

  it('suppresses the keys default actions while recording, and no longer once done', async () => {
    page = await mountSettings();
    await mainButton('capture').trigger('click');
    expect(key('keydown', 'Tab').defaultPrevented).toBe(true);
    expect(key('keyup', 'Tab').defaultPrevented).toBe(true);
    key('keydown', 'F3');
    await settle();
    expect(key('keydown', 'KeyA').defaultPrevented).toBe(false);
  });

  it('Escape cancels the recording and changes nothing', async () => {
    page = await mountSettings({ settings: { shortcuts_capture: 'F2' } });
    const before = page.fake.calls.length;
    await record('capture', [down('ControlLeft'), down('Escape', { key: 'Escape' })]);
    key('keydown', 'KeyA');
    await settle();
    expect(page.fake.calls.slice(before)).toEqual([]);
    expect(page.wrapper.vm.shortcutsSettings.capture).toMatchObject({ val: 'F2', logging: false });
    expect(mainButton('capture').text()).toBe('F2');
  });

  it('shows the prompts: none stored, recording, pointer over the cancel button', async () => {
    page = await mountSettings({ settings: { shortcuts_toggle_quick: 'Alt + Q' } });
    expect(mainButton('capture').text()).toBe('Set Shortcuts');
    expect(sideButton('capture').exists()).toBe(false);
    expect(mainButton('toggle_quick').text()).toBe('⌥ + Q');
    expect(sideButton('toggle_quick').text()).toBe('✕');
    await mainButton('toggle_quick').trigger('click');
    expect(mainButton('toggle_quick').text()).toBe('Set New Shortcuts');
    expect(sideButton('toggle_quick').text()).toBe('⎋');
    await sideButton('toggle_quick').trigger('mouseenter');
    expect(mainButton('toggle_quick').text()).toBe('Cancel');
    await sideButton('toggle_quick').trigger('mouseleave');
    await mainButton('capture').trigger('click');
    // Starting the other recorder ends this one.
    expect(page.wrapper.vm.shortcutsSettings.toggle_quick.logging).toBe(false);
    expect(mainButton('capture').text()).toBe('Set Shortcuts');
    expect(sideButton('capture').text()).toBe('⎋');
  });

  it('the window losing focus ends the recording', async () => {
    page = await mountSettings();
    await record('capture', [down('ShiftLeft')]);
    window.dispatchEvent(new Event('blur'));
    await settle();
    key('keydown', 'KeyA');
    await settle();
    expect(captureCalls()).toEqual([]);
    expect(page.wrapper.vm.shortcutsSettings.capture.logging).toBe(false);
    expect(mainButton('capture').text()).toBe('Set Shortcuts');
  });
});
