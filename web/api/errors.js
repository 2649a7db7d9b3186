// The two error records of the pages. They are plain objects, not built-in errors; callers
// tell them apart by `name`.
function record(name, message, data) {
  return {
    name,
    message: message == null ? '' : String(message),
    data: data || {},
    stack: new Error(message).stack || '',
    toString() {
      return `${name}: ${this.message}`;
    },
  };
}

// An error whose message is meant for the user.
export function CustomErr(message, data) {
  return record('CustomErr', message, data);
}

// Ends a chain of steps without anything being shown.
export function ChainBreakErr(message, data) {
  return record('ChainBreakErr', message, data);
}

export const isCustomErr = (e) => !!e && e.name === 'CustomErr';
export const isChainBreakErr = (e) => !!e && e.name === 'ChainBreakErr';

// What a page shows for an error: its message when there is one, else the error as text.
export function errorText(e) {
  if (e && typeof e === 'object' && e.message) return String(e.message);
  return String(e);
}
