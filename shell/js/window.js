// The page's own window (or another one, by label): visibility, focus, title, theme and
// dragging. Every operation is answered natively on the main loop.
import { invoke, listen, currentLabel } from './core.js';

const THEME_EVENT = 'window://theme-changed';

export class ShellWindow {
  constructor(label) {
    this.label = label;
  }

  #call(op, args = {}) {
    return invoke(`plugin:window|${op}`, { label: this.label, ...args });
  }

  show() {
    return this.#call('show');
  }
  hide() {
    return this.#call('hide');
  }
  close() {
    return this.#call('close');
  }
  unminimize() {
    return this.#call('unminimize');
  }
  setFocus() {
    return this.#call('set_focus');
  }
  setTitle(title) {
    return this.#call('set_title', { title: String(title) });
  }
  setAlwaysOnTop(value) {
    return this.#call('set_always_on_top', { value: Boolean(value) });
  }
  isVisible() {
    return this.#call('is_visible');
  }
  startDragging() {
    return this.#call('start_dragging');
  }
  // "light" or "dark": the desktop's theme as the window draws it.
  theme() {
    return this.#call('theme');
  }
  // Calls back with "light" or "dark" whenever the desktop's theme changes. Resolves with the
  // function that stops listening.
  onThemeChanged(callback) {
    return listen(THEME_EVENT, (event) => callback(event.payload && event.payload.theme));
  }
}

export function getCurrentWindow() {
  return new ShellWindow(currentLabel());
}

export function getWindow(label) {
  return new ShellWindow(label);
}

export const DRAG_ATTRIBUTE = 'data-drag-region';

// Pressing the primary button on an element that carries the drag attribute itself (not on
// one of its children, so buttons and inputs inside keep working) moves the window.
export function installDragRegions(doc = document, win = getCurrentWindow()) {
  const onMouseDown = (event) => {
    if (event.button !== 0 || event.detail > 1) return;
    const target = event.target;
    if (!target || typeof target.hasAttribute !== 'function') return;
    if (!target.hasAttribute(DRAG_ATTRIBUTE)) return;
    event.preventDefault();
    win.startDragging().catch(() => {});
  };
  doc.addEventListener('mousedown', onMouseDown);
  return () => doc.removeEventListener('mousedown', onMouseDown);
}
