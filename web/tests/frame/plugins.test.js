import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import Vue from 'vue';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import { createToast } from '@/plugins/toast/index.js';
import { createDialog } from '@/plugins/dialog.js';
import { createModalHelper } from '@/plugins/modalHelper.js';
import { copyText } from '@/plugins/copyText.js';

describe('$toast', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    document.body.innerHTML = '';
  });
  afterEach(() => vi.useRealTimers());

  const notices = (place) => document.querySelectorAll(`.toast-container--${place} .toast-notice`);

  it('shows a notice in the centre with the installed defaults and removes it after 1000 ms', async () => {
    const toast = createToast(Vue, { position: 'center', duration: 1000 });
    const removed = vi.fn();
    toast.success('saved').$on('removed', removed);
    expect(notices('center')).toHaveLength(1);
    expect(notices('center')[0].className).toContain('toast-notice--success');
    vi.advanceTimersByTime(999);
    expect(notices('center')).toHaveLength(1);
    vi.advanceTimersByTime(1 + 150);
    expect(notices('center')).toHaveLength(0);
    // The plug-in forgets a notice on this event; a lost one would be kept for the page's life.
    expect(removed).toHaveBeenCalledTimes(1);
  });

  it('lets the caller override the defaults and closes on a click after calling onClose', () => {
    const toast = createToast(Vue, { position: 'center', duration: 1000 });
    const onClose = vi.fn();
    toast.error('failed', { position: 'top-right', duration: 0, onClose });
    const [el] = notices('top');
    expect(el.className).toContain('toast-notice--error');
    el.click();
    expect(onClose).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(150);
    expect(notices('top')).toHaveLength(0);
  });

  it('makes its three containers once, and a queued notice waits for the others', () => {
    const toast = createToast(Vue, { duration: 1000 });
    toast.open({ message: 'a', position: 'bottom' });
    toast.open({ message: 'b', position: 'top', queue: true });
    expect(document.querySelectorAll('.toast-container')).toHaveLength(3);
    expect(notices('top')).toHaveLength(0);
    vi.advanceTimersByTime(1150 + 250);
    expect(notices('top')).toHaveLength(1);
    toast.clear();
    vi.advanceTimersByTime(150);
    expect(document.querySelectorAll('.toast-notice')).toHaveLength(0);
  });
});

describe('$dialog', () => {
  it('shows a message box with an empty title unless one is given, and hands back nothing', async () => {
    const impl = { message: vi.fn(() => Promise.resolve()) };
    const dialog = createDialog(impl);
    expect(dialog.message('hello')).toBeUndefined();
    dialog.message('hi', { title: 'T', kind: 'error' });
    expect(impl.message.mock.calls).toEqual([
      ['hello', { title: '' }],
      ['hi', { title: 'T', kind: 'error' }],
    ]);
  });

  it('reaches the native message dialog with the text and the title', async () => {
    const fake = installFakeShell();
    createDialog().message('hello');
    await flushPromises();
    expect(fake.callsOf('plugin:dialog|message')).toEqual([
      { message: 'hello', title: '', kind: null, okLabel: null, cancelLabel: null },
    ]);
    fake.uninstall();
  });
});

describe('$modalHelper', () => {
  it('locks the frame only when its content is taller, and unlocks it', () => {
    document.body.innerHTML = '<div class="main"></div>';
    const el = document.querySelector('.main');
    const helper = createModalHelper(document);
    Object.defineProperty(el, 'clientHeight', { value: 500, configurable: true });
    Object.defineProperty(el, 'scrollHeight', { value: 500, configurable: true });
    helper.afterOpen();
    expect(el.style.overflow).toBe('');
    Object.defineProperty(el, 'scrollHeight', { value: 900, configurable: true });
    helper.afterOpen();
    expect([el.style.paddingRight, el.style.overflow]).toEqual(['6px', 'hidden']);
    helper.beforeClose();
    expect([el.style.paddingRight, el.style.overflow]).toEqual(['0px', 'auto']);
  });
});

describe('$copyText', () => {
  it('writes through the shell clipboard', async () => {
    const fake = installFakeShell();
    await copyText('abc');
    expect(fake.callsOf('plugin:clipboard|write_text')).toEqual([{ text: 'abc' }]);
    fake.uninstall();
  });
});
