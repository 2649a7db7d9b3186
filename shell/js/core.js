// The one place where page code meets the native bridge. The client injects
// window.__VOSTREL_IPC__ before any page script runs; every facility module builds on
// invoke/listen/emit from here, and tests replace them with a fake (see fake.js).

function bridge() {
  const ipc = typeof window !== 'undefined' ? window.__VOSTREL_IPC__ : undefined;
  if (!ipc) throw new Error('the native bridge is not available');
  return ipc;
}

// Calls a native command; resolves with its JSON answer, rejects with its error text.
export function invoke(cmd, args = {}) {
  try {
    return bridge().invoke(cmd, args);
  } catch (e) {
    return Promise.reject(e.message);
  }
}

// Listens to a native event; the callback receives { event, payload }. Resolves with a
// function that removes the listener.
export function listen(event, callback) {
  return Promise.resolve(bridge().listen(event, callback));
}

export function once(event, callback) {
  let unlisten = () => {};
  const p = listen(event, (e) => {
    unlisten();
    callback(e);
  });
  p.then((u) => (unlisten = u));
  return p;
}

// Sends an event to every window (and the native listeners).
export function emit(event, payload) {
  return invoke('plugin:event|emit', { event, payload });
}

// The label of the window this page runs in ("main", "quick", ...).
export function currentLabel() {
  return bridge().label;
}
