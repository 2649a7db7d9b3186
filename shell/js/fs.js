// File reading and writing, limited natively to the user's home folder. Testing for a file,
// listing, copying, renaming, removing and folder changes are refused by the allow-list.
import { invoke } from './core.js';
import { bytesToBase64, base64ToBytes } from './bytes.js';

export function readTextFile(path) {
  return invoke('plugin:fs|read_text_file', { path });
}

export function writeTextFile(path, data) {
  return invoke('plugin:fs|write_text_file', { path, data: String(data) });
}

// Resolves with a Uint8Array.
export async function readFile(path) {
  return base64ToBytes(await invoke('plugin:fs|read_file', { path }));
}

export function writeFile(path, bytes) {
  return invoke('plugin:fs|write_file', { path, data: bytesToBase64(bytes) });
}

export function exists(path) {
  return invoke('plugin:fs|exists', { path });
}
export function readDir(path) {
  return invoke('plugin:fs|read_dir', { path });
}
export function copyFile(from, to) {
  return invoke('plugin:fs|copy_file', { from, to });
}
export function rename(from, to) {
  return invoke('plugin:fs|rename', { from, to });
}
export function remove(path) {
  return invoke('plugin:fs|remove', { path });
}
export function mkdir(path) {
  return invoke('plugin:fs|mkdir', { path });
}
