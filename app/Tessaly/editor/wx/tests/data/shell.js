// A small dialog shell: loads the named dialog at 320 x 180, and closes when the host asks or,
// with the data "close-after-load", by itself once it has been shown.
"use strict";
bridge.addCallback("DialogShell_LoadDialogCallback", (localization, name, data) => {
  bridge.call("DialogShell_OnLoadDialogComplete", "Shell " + name, 320, 180);
  if (data === "close-after-load") setTimeout(() => bridge.call("DialogShell_OnDialogClosed"), 300);
});
bridge.addCallback("DialogShell_CloseDialogCallback", () => {
  bridge.call("DialogShell_OnDialogClosed");
});
bridge.call("DialogShell_OnInitializationComplete");
// The text field, for the editing commands: its text set, focused and selected; read back.
bridge.addCallback("edit", (text) => {
  const field = document.getElementById("field");
  field.value = text;
  field.focus();
  field.select();
});
bridge.addCallback("field", () => document.getElementById("field").value);
// The movie's own request, on the test's word.
bridge.addCallback("request", (name) => {
  bridge.call(name);
});
