// Element UI's text input with its own styles only.
import input from 'element-ui/lib/input';
import 'element-ui/lib/theme-chalk/input.css';
import { cjsDefault } from './cjsDefault.js';

export const ElInput = cjsDefault(input);
