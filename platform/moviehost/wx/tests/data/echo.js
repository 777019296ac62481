// A test movie: echoes what the host sends, forwards requests on the host's word and keeps
// the answers the host gave them.
"use strict";
const answers = [];
bridge.addCallback("echo", (value) => value);
bridge.addCallback("count", (...args) => args.length);
bridge.addCallback("fail", () => { throw new Error("refused"); });
// Numbers whose shortest JavaScript text has an exponent or lies beyond 32 bits.
bridge.addCallback("numbers", () => [1.5e-7, -2.5e-10, 1e21, 2147483647, 2147483648, -2147483649, 0.1]);
bridge.addCallback("send", (name, ...args) => {
  bridge.call(name, ...args).then((value) => answers.push(value));
});
bridge.addCallback("answers", () => answers);
// Posts a text to the host as it stands, as a page that bypasses bridge.call can.
bridge.addCallback("postRaw", (text) => { window.webkit.messageHandlers.moviehost.postMessage(text); });
// The page's web storage: a text kept under a key, and what is kept there (null for nothing).
bridge.addCallback("keep", (key, text) => { localStorage.setItem(key, text); });
bridge.addCallback("kept", (key) => localStorage.getItem(key));
bridge.addCallback("where", () => location.href);
bridge.addCallback("fileUrl", (path) => bridge.fileUrl(path));
// Reads a file by its path through the granted folders; tells the host its text.
bridge.addCallback("read", (path) => {
  const url = bridge.fileUrl(path);
  if (url === null) return;
  fetch(url).then((r) => (r.ok ? r.text() : "failed"), () => "failed").then((text) => bridge.call("read", path, text));
});
// The text field: its text set, focused and selected; and read back.
bridge.addCallback("edit", (text) => {
  const field = document.getElementById("field");
  field.value = text;
  field.focus();
  field.select();
});
bridge.addCallback("field", () => document.getElementById("field").value);
// Tries to load from elsewhere; tells the host what got through.
bridge.addCallback("probe", (kind, url) => {
  const report = (outcome) => bridge.call("probed", kind, url, outcome);
  if (kind === "fetch") {
    fetch(url).then(() => report("loaded"), () => report("refused"));
  } else if (kind === "image") {
    const image = new Image();
    image.onload = () => report("loaded");
    image.onerror = () => report("refused");
    image.src = url;
  } else if (kind === "navigate") {
    location.href = url;
  } else if (kind === "window") {
    report(window.open(url) ? "opened" : "refused");
  }
});
// What the page's content security policy let run.
bridge.addCallback("policy", () => {
  let evaluated = false;
  try { evaluated = new Function("return true")(); } catch (e) { evaluated = false; }
  return { inline: window.inlineRan === true, evaluated };
});
bridge.call("onApplicationLoaded");
