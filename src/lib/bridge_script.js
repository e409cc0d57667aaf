// Injected at document start into the top frame of the main window. Defines
// window.__LEDGORA__, the page's only way to the native bridge, and the drag
// regions. The token proves to native code that a message comes from here.
(function () {
  'use strict';
  if (window.top !== window || location.protocol !== '@SCHEME@:' || location.host !== '@HOST@') {
    return;
  }
  if (Object.prototype.hasOwnProperty.call(window, '__LEDGORA__')) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.@HANDLER@;
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
  var token = '@TOKEN@';
  var callbacks = new Map();
  // A random start keeps a late message meant for the previous page's
  // callback from reaching one of this page's.
  var nextCallback = 1 + Math.floor(Math.random() * 0x7fffffff);

  function errorText(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }

  function invoke(cmd, args) {
    var message;
    try {
      message = JSON.stringify({ token: token, cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(errorText(error));
    }
    return post(message).then(
      function (value) { return value === undefined ? null : value; },
      function (error) { throw errorText(error); }
    );
  }

  function callback(fn, once) {
    var id = nextCallback++;
    callbacks.set(id, { fn: fn, once: !!once });
    return id;
  }

  function fire(id, payload) {
    var entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.fn(payload);
  }

  Object.defineProperty(window, '__LEDGORA__', {
    value: Object.freeze({
      invoke: invoke,
      callback: callback,
      unregisterCallback: function (id) { callbacks.delete(id); },
      _fire: fire
    }),
    enumerable: false,
    writable: false,
    configurable: false
  });

  // A primary press directly on an element marked as a drag region moves the
  // window; a double press toggles maximize. Descendants (and so the links,
  // buttons and fields inside a strip) never start a drag.
  document.addEventListener('mousedown', function (event) {
    var target = event.target;
    if (event.button !== 0 || !(target instanceof Element)) return;
    if (!target.hasAttribute('@DRAG_ATTRIBUTE@')) return;
    event.preventDefault();
    var cmd = event.detail === 2 ? 'window_toggle_maximize' : 'window_start_dragging';
    invoke(cmd, {}).catch(function () {});
  });
})();
