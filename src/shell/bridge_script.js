// Injected at document start into the main frame of our own pages only.
(() => {
  'use strict';
  if (window !== window.top) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.mirthwickIpc;
  if (!channel) return;
  const token = '@TOKEN@';
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const toBase64 = window.btoa.bind(window);
  const fromCharCode = String.fromCharCode;
  const isView = ArrayBuffer.isView;

  function encodeBytes(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return toBase64(text);
  }

  function readHeaders(headers) {
    const out = {};
    if (!headers) return out;
    if (typeof Headers !== 'undefined' && headers instanceof Headers) {
      headers.forEach((value, name) => { out[String(name).toLowerCase()] = String(value); });
    } else if (Array.isArray(headers)) {
      for (const [name, value] of headers) out[String(name).toLowerCase()] = String(value);
    } else {
      for (const name of Object.keys(headers)) out[name.toLowerCase()] = String(headers[name]);
    }
    return out;
  }

  function invoke(cmd, args = {}, options = {}) {
    return new Promise((resolve, reject) => {
      const message = { token, cmd: String(cmd), headers: readHeaders(options && options.headers) };
      if (args instanceof ArrayBuffer) {
        message.body = encodeBytes(new Uint8Array(args));
      } else if (isView(args)) {
        message.body = encodeBytes(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
      } else {
        message.args = args === undefined ? {} : args;
      }
      post(stringify(message)).then((reply) => {
        const answer = parse(reply);
        if (answer.ok) resolve(answer.value);
        else reject(answer.error);
      }, (error) => reject(String(error && error.message ? error.message : error)));
    });
  }

  // Events: the shell calls deliver() with each event for one of this
  // page's listeners, which are kept here by handler number.
  const eventHandlers = new Map();
  let lastHandler = 0;
  function deliver(message) {
    const handler = eventHandlers.get(message && message.handler);
    if (handler) handler({ event: message.event, id: message.id, payload: message.payload });
  }

  async function listen(event, handler, options) {
    const id = ++lastHandler;
    eventHandlers.set(id, handler);
    const target = options && options.target !== undefined ? options.target : null;
    let eventId;
    try {
      eventId = await invoke('plugin:event|listen', { event, handler: id, target });
    } catch (error) {
      eventHandlers.delete(id);
      throw error;
    }
    return () => {
      eventHandlers.delete(id);
      return invoke('plugin:event|unlisten', { event, eventId });
    };
  }

  async function once(event, handler, options) {
    let stop = null;
    let fired = false;
    stop = await listen(event, (e) => {
      if (fired) return;
      fired = true;
      stop();
      handler(e);
    }, options);
    return stop;
  }

  const event = {
    listen,
    once,
    emit: (name, payload) => invoke('plugin:event|emit', { event: name, payload }),
    emitTo: (target, name, payload) => invoke('plugin:event|emit_to', { target, event: name, payload }),
  };

  function messageArgs(text, options, buttons) {
    const o = typeof options === 'string' ? { title: options } : options || {};
    return {
      message: String(text), title: o.title, kind: o.kind, buttons,
      okButtonLabel: o.okLabel, cancelButtonLabel: o.cancelLabel,
    };
  }

  const dialog = {
    message: (text, options) => invoke('plugin:dialog|message', messageArgs(text, options, 'Ok')),
    ask: (text, options) => invoke('plugin:dialog|message', messageArgs(text, options, 'YesNo')),
    confirm: (text, options) => invoke('plugin:dialog|message', messageArgs(text, options, 'OkCancel')),
    open: (options) => invoke('plugin:dialog|open', { options: options || {} }),
    save: (options) => invoke('plugin:dialog|save', { options: options || {} }),
  };

  function readTextFileLines(path) {
    const opened = invoke('plugin:fs|read_text_file_lines', { path });
    let rid = null;
    let lines = [];
    let done = false;
    return {
      [Symbol.asyncIterator]() { return this; },
      async next() {
        if (rid === null) rid = await opened;
        while (lines.length === 0 && !done) {
          const page = await invoke('plugin:fs|read_text_file_lines_next', { rid });
          lines = page.lines;
          done = page.done;
        }
        if (lines.length === 0) return { value: undefined, done: true };
        return { value: lines.shift(), done: false };
      },
      async return() {
        if (rid === null) rid = await opened;
        if (!done) {
          done = true;
          lines = [];
          await invoke('plugin:resources|close', { rid });
        }
        return { value: undefined, done: true };
      },
    };
  }

  const fs = {
    exists: (path) => invoke('plugin:fs|exists', { path }),
    mkdir: (path, options) => invoke('plugin:fs|mkdir', { path, options: options || {} }),
    readDir: (path) => invoke('plugin:fs|read_dir', { path }),
    readFile: async (path) => Uint8Array.from(await invoke('plugin:fs|read_file', { path })),
    readTextFile: (path) => invoke('plugin:fs|read_text_file', { path }),
    readTextFileLines,
    writeFile: (path, data, options) => invoke('plugin:fs|write_file', data, {
      headers: { path: encodeURIComponent(path), options: stringify(options || {}) },
    }),
  };

  const freeze = Object.freeze;
  const define = (name, value) => Object.defineProperty(window, name, {
    value, writable: false, enumerable: false, configurable: false,
  });
  define('__MIRTHWICK_IPC__', freeze({ invoke, deliver }));
  // The shell's script interface, for scripts of our own pages.
  define('__MIRTHWICK__', freeze({
    core: freeze({ invoke }),
    event: freeze(event),
    dialog: freeze(dialog),
    fs: freeze(fs),
  }));
})();
