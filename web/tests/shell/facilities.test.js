import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import { Store } from '@shell/store.js';
import * as log from '@shell/log.js';
import { getCurrentWindow, installDragRegions, DRAG_ATTRIBUTE } from '@shell/window.js';
import { fetch } from '@shell/http.js';
import { invoke } from '@shell/core.js';
import * as globalShortcut from '@shell/globalShortcut.js';

let fake;
beforeEach(() => {
  fake = installFakeShell({ label: 'quick' });
});
afterEach(() => fake.uninstall());

describe('store binding', () => {
  it('names its path in every call and answers null for a key nobody set', async () => {
    const store = new Store('settings.json');
    expect(await store.get('should_serve_local')).toBeNull();
    await store.set('locale', 'ja');
    await store.save();
    expect(fake.calls.map((c) => [c.cmd, c.args.path])).toEqual([
      ['plugin:store|get', 'settings.json'],
      ['plugin:store|set', 'settings.json'],
      ['plugin:store|save', 'settings.json'],
    ]);
  });

  it('passes on only the changes of its own path and key', async () => {
    const store = new Store('settings.json');
    const byKey = vi.fn();
    const all = vi.fn();
    await store.onKeyChange('locale', byKey);
    await store.onChange(all);
    fake.emit('store://change', { path: 'other.json', key: 'locale', value: 'en' });
    fake.emit('store://change', { path: 'settings.json', key: 'token', value: 't' });
    fake.emit('store://change', { path: 'settings.json', key: 'locale', value: 'ja' });
    expect(byKey.mock.calls).toEqual([['ja']]);
    expect(all.mock.calls).toEqual([
      ['token', 't'],
      ['locale', 'ja'],
    ]);
  });
});

describe('log', () => {
  it('sends the level number and the message followed by the JSON of the further values', async () => {
    await log.info('hello');
    await log.error('failed', { a: 1 }, 'x');
    await log.trace('t');
    expect(fake.callsOf('plugin:log|log')).toEqual([
      { level: 3, message: 'hello []' },
      { level: 5, message: 'failed [{"a":1},"x"]' },
      { level: 1, message: 't []' },
    ]);
  });

  it('writes records to the console at their level and refuses an unknown one', async () => {
    const out = { log: vi.fn(), debug: vi.fn(), info: vi.fn(), warn: vi.fn(), error: vi.fn() };
    await log.attachConsole(out);
    fake.emit('log://log', { level: 1, message: 'a' });
    fake.emit('log://log', { level: 4, message: 'b' });
    expect(out.log).toHaveBeenCalledWith('a');
    expect(out.warn).toHaveBeenCalledWith('b');
    expect(() => log.writeRecord({ level: 9, message: 'c' }, out)).toThrow('unknown log level 9');
  });
});

describe('window', () => {
  it('addresses its own window by label and passes typed arguments', async () => {
    const w = getCurrentWindow();
    await w.setTitle('Vostrel');
    await w.setAlwaysOnTop(1);
    expect(fake.calls.map((c) => [c.cmd, c.args])).toEqual([
      ['plugin:window|set_title', { label: 'quick', title: 'Vostrel' }],
      ['plugin:window|set_always_on_top', { label: 'quick', value: true }],
    ]);
  });

  it('reports theme changes as the bare theme name', async () => {
    const seen = vi.fn();
    await getCurrentWindow().onThemeChanged(seen);
    fake.emit('window://theme-changed', { theme: 'dark' });
    expect(seen).toHaveBeenCalledWith('dark');
  });

  it('drags only from an element that carries the drag attribute itself', async () => {
    document.body.innerHTML = `<div id="area" ${DRAG_ATTRIBUTE}><button id="btn">x</button></div>`;
    const stop = installDragRegions(document);
    const press = (el, button = 0) =>
      el.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button, detail: 1 }));
    press(document.getElementById('btn'));
    press(document.getElementById('area'), 2);
    expect(fake.callsOf('plugin:window|start_dragging')).toHaveLength(0);
    press(document.getElementById('area'));
    expect(fake.callsOf('plugin:window|start_dragging')).toEqual([{ label: 'quick' }]);
    stop();
  });
});

describe('bridge', () => {
  it('rejects an unknown command with its name', async () => {
    await expect(invoke('no_such')).rejects.toBe('command no_such not found');
  });

  it.each(['plugin:fs|exists', 'plugin:clipboard|read_text', 'plugin:notification|notify'])(
    'refuses %s as the allow-list does',
    async (cmd) => {
      await expect(invoke(cmd, { path: '/home/u/a' })).rejects.toBe(
        `${cmd} is not on the allow-list of this application`,
      );
    },
  );

  it('decodes the HTTP answer body from Base64 or a byte list', async () => {
    fake.handle('plugin:http|fetch', (args) => ({
      status: 200,
      headers: {},
      data: args.url.endsWith('a') ? 'aGk=' : [104, 105],
    }));
    const a = await fetch('https://x/a', { timeout: 2 });
    const b = await fetch('https://x/b');
    expect(new TextDecoder().decode(a.data)).toBe('hi');
    expect(new TextDecoder().decode(b.data)).toBe('hi');
    expect(fake.callsOf('plugin:http|fetch')[0].timeout).toEqual({ secs: 2, nanos: 0 });
    await flushPromises();
  });
});

describe('global shortcuts', () => {
  it('runs a handler once per press of its own combination, and never after unregistering', async () => {
    const handler = vi.fn();
    const press = (shortcut) => fake.emit('global-shortcut://pressed', { shortcut });
    await globalShortcut.register('Ctrl+Alt+A', handler);
    await globalShortcut.unregister('Ctrl+Alt+A');
    await globalShortcut.register('Ctrl+Alt+A', handler);
    press('Ctrl+Alt+A');
    press('Ctrl+Alt+B');
    expect(handler.mock.calls).toEqual([['Ctrl+Alt+A']]);
    await globalShortcut.unregisterAll();
    press('Ctrl+Alt+A');
    expect(handler).toHaveBeenCalledTimes(1);
    expect(fake.listenerCount('global-shortcut://pressed')).toBe(0);
  });
});
