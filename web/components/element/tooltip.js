// Element UI's tooltip with its own styles only.
import tooltip from 'element-ui/lib/tooltip';
import 'element-ui/lib/theme-chalk/tooltip.css';
import { cjsDefault } from './cjsDefault.js';

export const ElTooltip = cjsDefault(tooltip);
