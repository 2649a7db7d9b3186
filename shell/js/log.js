// Messages to the native logging service, and its records back to the page console.
import { invoke, listen } from './core.js';

export const LogLevel = { Trace: 1, Debug: 2, Info: 3, Warn: 4, Error: 5 };
export const RECORD_EVENT = 'log://log';

function send(level, message, values) {
  let extra;
  try {
    extra = JSON.stringify(values);
  } catch {
    extra = '[]';
  }
  return invoke('plugin:log|log', { level, message: `${message} ${extra}` });
}

export const trace = (message, ...values) => send(LogLevel.Trace, message, values);
export const debug = (message, ...values) => send(LogLevel.Debug, message, values);
export const info = (message, ...values) => send(LogLevel.Info, message, values);
export const warn = (message, ...values) => send(LogLevel.Warn, message, values);
export const error = (message, ...values) => send(LogLevel.Error, message, values);

// Writes one record {level, message} to the page console at its level.
export function writeRecord(record, out = console) {
  switch (record.level) {
    case LogLevel.Trace:
      out.log(record.message);
      break;
    case LogLevel.Debug:
      out.debug(record.message);
      break;
    case LogLevel.Info:
      out.info(record.message);
      break;
    case LogLevel.Warn:
      out.warn(record.message);
      break;
    case LogLevel.Error:
      out.error(record.message);
      break;
    default:
      throw new Error(`unknown log level ${record.level}`);
  }
}

export function attachConsole(out = console) {
  return listen(RECORD_EVENT, (event) => writeRecord(event.payload || {}, out));
}
