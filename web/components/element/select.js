// Element UI's select and its options with their own styles only (the select's hold its
// input, drop-down and scroll bar).
import select from 'element-ui/lib/select';
import option from 'element-ui/lib/option';
import 'element-ui/lib/theme-chalk/select.css';
import 'element-ui/lib/theme-chalk/option.css';
import { cjsDefault } from './cjsDefault.js';

export const ElSelect = cjsDefault(select);
export const ElOption = cjsDefault(option);
