#include "shell/gtk/bridge_script.hpp"

#include <nlohmann/json.hpp>

namespace shell::gtk {

std::string bridge_script(const std::string& label) {
    // Replies are JSON texts {"ok": value} or {"err": text}; the promise rejects with the text
    // itself. Calls whose text is large go as a POST on the scheme, which is much faster for
    // megabytes than the message channel. A large reply comes ahead by a script and
    // the short reply {"parked": id} names it; if that script could not run, the reply waits
    // on the scheme.
    static const char* body = R"JS(
(function () {
  if (window.__VOSTREL_IPC__) return;
  var LARGE = 65536;
  var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vostrel;
  var listeners = new Map();
  var nextId = 1;
  var delivered = new Map();
  function has(reply, key) { return reply && Object.prototype.hasOwnProperty.call(reply, key); }
  // Large native-to-page texts come as one call with one JSON argument, [id, reply] or
  // [event, payload]: the script engine reads that form with its fast JSON parser.
  function deliverAnswer(entry) { delivered.set(String(entry[0]), entry[1]); }
  function deliverEvent(entry) { dispatch(entry[0], entry[1]); }
  function claim(id) {
    id = String(id);
    if (delivered.has(id)) {
      var reply = delivered.get(id);
      delivered.delete(id);
      // Replies are claimed in the order they were handed over: an older one left here was
      // meant for a page that has gone since.
      delivered.forEach(function (v, k) { if (Number(k) < Number(id)) delivered.delete(k); });
      return Promise.resolve(reply).then(settleReply);
    }
    return fetch('app://localhost/__event/' + encodeURIComponent(id))
      .then(function (r) { return r.text(); }).then(settle);
  }
  function settleReply(reply) {
    if (has(reply, 'parked')) return claim(reply.parked);
    if (has(reply, 'err')) throw reply.err;
    return reply ? reply.ok : null;
  }
  function settle(text) {
    var reply;
    try { reply = JSON.parse(text); } catch (e) { throw 'the native side answered something that is not JSON'; }
    return settleReply(reply);
  }
  function invoke(cmd, args) {
    if (args === undefined) args = {};
    var argsText;
    try { argsText = JSON.stringify(args); } catch (e) { return Promise.reject(String(e && e.message || e)); }
    if (argsText === undefined) argsText = 'null';
    if (argsText.length > LARGE) {
      return fetch('app://localhost/__ipc/' + encodeURIComponent(cmd), {
        method: 'POST', headers: { 'Content-Type': 'application/json' }, body: argsText
      }).then(function (r) { return r.text(); }).then(settle);
    }
    if (!channel) return Promise.reject('the native bridge is not available');
    return channel.postMessage('{"cmd":' + JSON.stringify(String(cmd)) + ',"args":' + argsText + '}').then(settle);
  }
  function listen(event, callback) {
    var id = nextId++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, callback);
    return function () { var m = listeners.get(event); if (m) m.delete(id); };
  }
  function dispatch(event, payload) {
    var m = listeners.get(event);
    if (!m) return;
    Array.from(m.values()).forEach(function (cb) {
      try { cb({ event: event, payload: payload }); } catch (e) { console.error('listener of ' + event, e); }
    });
  }
  function dispatchParked(event, id) {
    return fetch('app://localhost/__event/' + encodeURIComponent(id))
      .then(function (r) { if (!r.ok) throw new Error('parked event ' + id + ' is gone'); return r.text(); })
      .then(function (text) { dispatch(event, JSON.parse(text)); })
      .catch(function (e) { console.error('event ' + event, e); });
  }
  Object.defineProperty(window, '__VOSTREL_IPC__', {
    value: Object.freeze({ label: LABEL, invoke: invoke, listen: listen, dispatch: dispatch, dispatchParked: dispatchParked,
      deliverAnswer: deliverAnswer, deliverEvent: deliverEvent }),
    writable: false, configurable: false
  });
})();
)JS";
    std::string script = body;
    const std::string quoted = nlohmann::json(label).dump();
    const auto at = script.find("LABEL");
    script.replace(at, 5, quoted);
    return script;
}

std::string test_hook_prelude() {
    return R"JS(
window.__vostrel = {
  invoke: function (cmd, args) { return window.__VOSTREL_IPC__.invoke(cmd, args); },
  listen: function (event, callback) { return window.__VOSTREL_IPC__.listen(event, callback); },
  report: function (value) { return window.__VOSTREL_IPC__.invoke('plugin:test|report', { value: value === undefined ? null : value }); },
  exit: function (code) { return window.__VOSTREL_IPC__.invoke('plugin:test|exit', { code: code | 0 }); }
};
)JS";
}

}  // namespace shell::gtk
