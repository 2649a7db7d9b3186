// Facts about the operating system, each a promise of text.
import { invoke } from './core.js';

export const platform = () => invoke('plugin:os|platform');
export const arch = () => invoke('plugin:os|arch');
export const version = () => invoke('plugin:os|version');
export const type = () => invoke('plugin:os|type');
