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

  Object.defineProperty(window, '__MIRTHWICK_IPC__', {
    value: Object.freeze({ invoke }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
