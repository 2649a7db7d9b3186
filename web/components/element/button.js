// Element UI's button with its own styles only, and the interface's accent laid over them
// (after them, so that the accent wins at the same specificity).
import button from 'element-ui/lib/button';
import 'element-ui/lib/theme-chalk/button.css';
import './button.css';
import { cjsDefault } from './cjsDefault.js';

export const ElButton = cjsDefault(button);
