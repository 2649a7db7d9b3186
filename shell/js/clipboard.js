// Writing text to the clipboard. Reading text is refused; an image can be read only while a
// real paste is under way (the web view hands pasted images to no page), so readImage is
// meant to be called from a paste event handler.
import { invoke } from './core.js';

export const writeText = (text) => invoke('plugin:clipboard|write_text', { text: String(text) });
export const readText = () => invoke('plugin:clipboard|read_text');
// Resolves with a PNG data URL, or null when the clipboard holds no image.
export const readImage = () => invoke('plugin:clipboard|read_image');
