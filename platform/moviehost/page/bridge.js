// The movie's side of the host bridge, one file for HTML movies and the SWF wrapper.
// Host to movie: the host evaluates bridge.invoke(xml) and reads back the return-value XML.
// Movie to host: bridge.call(name, ...args) posts the invoke XML and returns a promise that the
// host settles with bridge.answer(id, xml) once its handler has run (null when it set none).
"use strict";
(function () {
  const callbacks = new Map();
  const pending = new Map();
  let nextId = 1;
  let callbackSource = null;

  const textEscapes = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\r": "&#13;", "\n": "&#10;" };
  const attributeEscapes = { ...textEscapes, '"': "&quot;", "\t": "&#9;" };
  const escapeText = (s) => s.replace(/[&<>\r\n]/g, (c) => textEscapes[c]);
  const escapeAttribute = (s) => s.replace(/[&<>"\t\r\n]/g, (c) => attributeEscapes[c]);
  // An element without content takes its empty form, as the host's writer does.
  const element = (name, content) => (content === "" ? "<" + name + "/>" : "<" + name + ">" + content + "</" + name + ">");

  // Numbers never take an exponent form, which the host's reader refuses; a whole number
  // beyond 32 bits keeps a ".0" so that the host does not read it as a clamped integer.
  function numberText(n) {
    if (!Number.isFinite(n)) return String(n);
    if (Number.isInteger(n)) {
      const whole = Math.abs(n) < 1e21 ? String(n) : BigInt(n).toString();
      if (n >= -2147483648 && n <= 2147483647) return Object.is(n, -0) ? "0" : whole;
      return whole + ".0";
    }
    const s = String(n);
    const e = s.indexOf("e");
    if (e < 0) return s;
    const digits = s.slice(0, e).replace(/[-.]/g, "").length;
    return n.toFixed(Math.min(100, digits - 1 - Number(s.slice(e + 1))));
  }

  function write(v) {
    if (v === null) return "<null/>";
    switch (typeof v) {
      case "undefined": case "function": case "symbol": return "<undefined/>";
      case "boolean": return v ? "<true/>" : "<false/>";
      case "number": return element("number", numberText(v));
      case "bigint": return element("number", numberText(Number(v)));
      case "string": return element("string", escapeText(v));
    }
    if (Array.isArray(v))
      return element("array", v.map((e, i) => '<property id="' + i + '">' + write(e) + "</property>").join(""));
    // Keys in UTF-16 code-unit order, as the host orders them.
    const keys = Object.keys(v).sort();
    return element("object", keys.map((k) => '<property id="' + escapeAttribute(k) + '">' + write(v[k]) + "</property>").join(""));
  }

  function readNumber(t) {
    if (t === "") return 0;
    if (t.indexOf(".") >= 0) return Number(t);
    if (/^0[xX]./.test(t)) return parseInt(t.slice(2), 16);
    if (/^#./.test(t)) return parseInt(t.slice(1), 16);
    return Number(t);
  }

  function firstElement(node) {
    const child = node.firstElementChild;
    if (!child) throw new Error("property without value");
    return child;
  }

  function read(el) {
    switch (el.localName) {
      case "true": return true;
      case "false": return false;
      case "null": return null;
      case "undefined": return undefined;
      case "number": return readNumber(el.textContent);
      case "string": return el.textContent;
      case "array": return Array.from(el.children, (p) => read(firstElement(p)));
      case "object": {
        const o = {};
        // defineProperty: a key such as "__proto__" is an ordinary key here.
        for (const p of el.children)
          Object.defineProperty(o, p.getAttribute("id") ?? "",
            { value: read(firstElement(p)), enumerable: true, writable: true, configurable: true });
        return o;
      }
    }
    throw new Error("not a value: " + el.localName);
  }

  function parse(xml) {
    const doc = new DOMParser().parseFromString(xml, "application/xml");
    if (doc.getElementsByTagName("parsererror").length > 0) throw new Error("not XML");
    return doc.documentElement;
  }

  function lookup(name) {
    if (callbacks.has(name)) return callbacks.get(name);
    return callbackSource ? callbackSource(name) : undefined;
  }

  // The host's call: the callback's result as return-value XML; "" for an unknown name, a
  // request that does not read, or a callback that throws.
  function invoke(xml) {
    try {
      const root = parse(xml);
      if (root.localName !== "invoke" || !root.hasAttribute("name")) return "";
      const callback = lookup(root.getAttribute("name"));
      if (typeof callback !== "function") return "";
      const list = Array.from(root.children).find((c) => c.localName === "arguments");
      const args = list ? Array.from(list.children, read) : [];
      return write(callback.apply(null, args));
    } catch (e) {
      return "";
    }
  }

  function call(name, ...args) {
    const id = nextId++;
    const request = '<invoke name="' + escapeAttribute(String(name)) + '" returntype="xml">' +
      element("arguments", args.map(write).join("")) + "</invoke>";
    return new Promise((resolve) => {
      pending.set(id, resolve);
      window.webkit.messageHandlers.moviehost.postMessage(id + ":" + request);
    });
  }

  function answer(id, xml) {
    const resolve = pending.get(id);
    if (!resolve) return;
    pending.delete(id);
    let value = null;
    if (xml !== null) {
      try { value = read(parse(xml)); } catch (e) { value = null; }
    }
    resolve(value);
  }

  // The address of a file the host granted on its own, or of a file below a folder it granted
  // (the host lists them in window.moviehostFileGrants and window.moviehostGrants before the
  // page runs), or null for any other path.
  function fileUrl(path) {
    const text = String(path);
    const files = Array.isArray(window.moviehostFileGrants) ? window.moviehostFileGrants : [];
    for (const grant of files)
      if (Array.isArray(grant) && grant.length === 2 && String(grant[0]) === text) return String(grant[1]);
    const grants = Array.isArray(window.moviehostGrants) ? window.moviehostGrants : [];
    let best = null;
    for (const grant of grants) {
      if (!Array.isArray(grant) || grant.length !== 2) continue;
      const folder = String(grant[0]);
      const prefix = folder.endsWith("/") ? folder : folder + "/";
      if (text.startsWith(prefix) && (!best || prefix.length > best.prefix.length)) best = { prefix, url: String(grant[1]) };
    }
    if (!best) return null;
    const segments = text.slice(best.prefix.length).split("/");
    if (segments.some((s) => s === "" || s === "." || s === "..")) return null;
    return best.url + segments.map(encodeURIComponent).join("/");
  }

  window.bridge = Object.freeze({
    fileUrl,
    addCallback(name, fn) { callbacks.set(String(name), fn); },
    call,
    invoke,
    answer,
    // The SWF wrapper: where the names that no addCallback gave are looked up.
    setCallbackSource(source) { callbackSource = source; },
  });
})();
