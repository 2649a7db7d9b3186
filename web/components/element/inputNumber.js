// Element UI's number input with its own styles only (they hold the text input's).
import inputNumber from 'element-ui/lib/input-number';
import 'element-ui/lib/theme-chalk/input-number.css';
import { cjsDefault } from './cjsDefault.js';

export const ElInputNumber = cjsDefault(inputNumber);
