// The command line the client was started with, as matched against its one flag "--hidden":
// { args: { hidden: { value: boolean, occurrences: number } } }.
import { invoke } from './core.js';

export const getMatches = () => invoke('plugin:cli|matches');
