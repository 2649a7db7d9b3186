// A page-side binding of the native settings store on one path. Values live natively; every
// set is announced to every window as "store://change" {path, key, value}.
import { invoke, listen } from './core.js';

export const CHANGE_EVENT = 'store://change';

export class Store {
  constructor(path) {
    this.path = path;
  }

  get(key) {
    return invoke('plugin:store|get', { path: this.path, key });
  }

  set(key, value) {
    return invoke('plugin:store|set', {
      path: this.path,
      key,
      value: value === undefined ? null : value,
    });
  }

  save() {
    return invoke('plugin:store|save', { path: this.path });
  }

  // Calls back with the new value of `key` on every change of it.
  onKeyChange(key, callback) {
    return listen(CHANGE_EVENT, (event) => {
      const p = event.payload;
      if (p && p.path === this.path && p.key === key) callback(p.value);
    });
  }

  // Calls back with (key, value) on every change of this store.
  onChange(callback) {
    return listen(CHANGE_EVENT, (event) => {
      const p = event.payload;
      if (p && p.path === this.path) callback(p.key, p.value);
    });
  }
}
