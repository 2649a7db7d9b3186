// Element UI's switch with its own styles only, and the interface's accent laid over them.
import elSwitch from 'element-ui/lib/switch';
import 'element-ui/lib/theme-chalk/switch.css';
import './switch.css';
import { cjsDefault } from './cjsDefault.js';

export const ElSwitch = cjsDefault(elSwitch);
