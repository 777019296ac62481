// The functions the benchmark calls, through the bridge and evaluated raw.
"use strict";
function echo(value) { return value; }
function size(text) { return text.length; }
function make(length) { return "x".repeat(length); }
if (window.bridge) {
  bridge.addCallback("echo", echo);
  bridge.addCallback("size", size);
  bridge.addCallback("make", make);
  bridge.call("onApplicationLoaded");
}
