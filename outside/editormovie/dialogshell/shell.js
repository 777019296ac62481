// The dialog shell: loads the one dialog the host names, reports its size, and hands its data
// back with OK. Cancel, and the host's close request (Escape, the close box), close it as it was.
"use strict";

const FALLBACK_TEXTS = {
  DIALOG_SHELL_ADD_LABEL: "Add label",
  DIALOG_SHELL_BAD_COLOR: "Type a colour as # and six hexadecimal digits.",
  DIALOG_SHELL_BAD_LINK: "Type an address that starts with http:, https:, mailto: or ftp:.",
  DIALOG_SHELL_BAD_NUMBER: "Type a whole number for {NAME}.",
  DIALOG_SHELL_BAD_PASSING_SCORE: "The passing score is a percentage from 0 to 100.",
  DIALOG_SHELL_CANCEL: "Cancel",
  DIALOG_SHELL_COLOR: "Colour",
  DIALOG_SHELL_COLOR_TITLE: "Quiz colour",
  DIALOG_SHELL_FEEDBACK: "Feedback",
  DIALOG_SHELL_FEEDBACK_TITLE: "Feedback",
  DIALOG_SHELL_LABEL: "Label {N}",
  DIALOG_SHELL_LIKERT_TITLE: "Scale labels",
  DIALOG_SHELL_LINK_ADDRESS: "Address",
  DIALOG_SHELL_LINK_TEXT: "Text",
  DIALOG_SHELL_LINK_TITLE: "Hyperlink",
  DIALOG_SHELL_OK: "OK",
  DIALOG_SHELL_PASSING_SCORE: "Passing score (%)",
  DIALOG_SHELL_RANDOM_ORDER: "Slides in random order",
  DIALOG_SHELL_REMOVE: "Remove",
  DIALOG_SHELL_REPORT_BODY: "Message",
  DIALOG_SHELL_REPORT_SUBJECT: "Subject",
  DIALOG_SHELL_REPORT_TITLE: "Report template",
  DIALOG_SHELL_SETTINGS_TITLE: "Quiz settings",
  DIALOG_SHELL_TIME_LIMIT: "Time limit (minutes, 0 for none)",
  DIALOG_SHELL_TITLE: "Quiz title",
};

const shell = { texts: {}, name: "", ok: null, closed: false };
const $ = (id) => document.getElementById(id);

function t(key) {
  return typeof shell.texts[key] === "string" && shell.texts[key] !== "" ? shell.texts[key] : FALLBACK_TEXTS[key] ?? key;
}

// The language file's messages by id, as the editor page reads them.
function parseLanguage(text) {
  const texts = {};
  const doc = new DOMParser().parseFromString(String(text ?? ""), "application/xml");
  if (doc.getElementsByTagName("parsererror").length > 0) return texts;
  for (const el of doc.getElementsByTagName("message")) {
    const id = el.getAttribute("id");
    if (id && id.startsWith("DIALOG_SHELL_") && !(id in texts)) texts[id] = el.textContent;
  }
  return texts;
}

// The data's root element, or null when the data is no XML of that name.
function dataElement(text, name) {
  const doc = new DOMParser().parseFromString(String(text ?? ""), "application/xml");
  if (doc.getElementsByTagName("parsererror").length > 0 || doc.documentElement.localName !== name) return null;
  return doc.documentElement;
}

function serialize(name, attributes, children = []) {
  const doc = document.implementation.createDocument(null, name, null);
  for (const [k, v] of Object.entries(attributes)) doc.documentElement.setAttribute(k, v);
  for (const [childName, text] of children) {
    const el = doc.createElement(childName);
    el.textContent = text;
    doc.documentElement.appendChild(el);
  }
  return new XMLSerializer().serializeToString(doc);
}

// ---- fields ----

function field(key, input) {
  const label = document.createElement("label");
  label.className = "field";
  const caption = document.createElement("span");
  caption.textContent = t(key);
  label.append(caption, input);
  return label;
}

function line(id, value) {
  const input = document.createElement("input");
  input.type = "text";
  input.id = id;
  input.value = value ?? "";
  return input;
}

function area(id, value, rows = 4) {
  const input = document.createElement("textarea");
  input.id = id;
  input.rows = rows;
  input.value = value ?? "";
  return input;
}

function checkbox(id, checked) {
  const input = document.createElement("input");
  input.type = "checkbox";
  input.id = id;
  input.checked = checked;
  return input;
}

const UNSIGNED = /^(0|[1-9][0-9]{0,8})$/;
const LINK_SCHEMES = /^(https?|mailto|ftp):/i;
const COLOR = /^#[0-9a-fA-F]{6}$/;

// Each dialog: its title key, and what it draws for its data; the drawing returns what OK does:
// [first, second] for the host, nothing when it has done its part itself, or { problem, name }
// when the author is to mend a value first.
const DIALOGS = {
  // <feedback name="...">text</feedback> → the name and the text.
  EditFeedbackDialog: {
    title: "DIALOG_SHELL_FEEDBACK_TITLE",
    draw(data, box) {
      const el = dataElement(data, "feedback");
      const name = el ? el.getAttribute("name") || "" : "";
      box.append(field("DIALOG_SHELL_FEEDBACK", area("feedback", el ? el.textContent : "")));
      return () => [name, $("feedback").value];
    },
  },
  // <settings title passingScore timeLimit randomOrder type/> → "settings" and the same element.
  SettingsDialog: {
    title: "DIALOG_SHELL_SETTINGS_TITLE",
    draw(data, box) {
      const el = dataElement(data, "settings") || document.createElement("settings");
      const graded = el.getAttribute("type") !== "survey";
      box.append(field("DIALOG_SHELL_TITLE", line("title", el.getAttribute("title"))));
      if (graded) box.append(field("DIALOG_SHELL_PASSING_SCORE", line("passing-score", el.getAttribute("passingScore") || "80")));
      box.append(field("DIALOG_SHELL_TIME_LIMIT", line("time-limit", el.getAttribute("timeLimit") || "0")),
        field("DIALOG_SHELL_RANDOM_ORDER", checkbox("random-order", el.getAttribute("randomOrder") === "true")));
      return () => {
        const attributes = { title: $("title").value };
        if (graded) {
          const score = $("passing-score").value.trim();
          if (!UNSIGNED.test(score) || Number(score) > 100) return { problem: "DIALOG_SHELL_BAD_PASSING_SCORE" };
          attributes.passingScore = score;
        }
        const limit = $("time-limit").value.trim();
        if (!UNSIGNED.test(limit)) return { problem: "DIALOG_SHELL_BAD_NUMBER", name: t("DIALOG_SHELL_TIME_LIMIT") };
        attributes.timeLimit = limit;
        attributes.randomOrder = String($("random-order").checked);
        return ["settings", serialize("settings", attributes)];
      };
    },
  },
  // <reportDialog path="..."><reportTemplate><subject/><body/></reportTemplate></reportDialog>:
  // OK writes the template to the path through the host, which accepts the quiz's own file only.
  EditQuizReportDialog: {
    title: "DIALOG_SHELL_REPORT_TITLE",
    draw(data, box) {
      const el = dataElement(data, "reportDialog");
      const template = el ? el.getElementsByTagName("reportTemplate")[0] : null;
      const part = (name) => { const p = template ? template.getElementsByTagName(name)[0] : null; return p ? p.textContent : ""; };
      box.append(field("DIALOG_SHELL_REPORT_SUBJECT", line("subject", part("subject"))),
        field("DIALOG_SHELL_REPORT_BODY", area("body", part("body"), 6)));
      const path = el ? el.getAttribute("path") || "" : "";
      return () => {
        bridge.call("EditQuizReportDialog_SaveData", path,
          serialize("reportTemplate", {}, [["subject", $("subject").value], ["body", $("body").value]]));
        return null;
      };
    },
  },
  // <scaleLabels><label>..</label>…</scaleLabels> → "scaleLabels" and the new labels, two at least.
  LikertScaleDialog: {
    title: "DIALOG_SHELL_LIKERT_TITLE",
    draw(data, box) {
      const el = dataElement(data, "scaleLabels");
      const labels = el ? Array.from(el.getElementsByTagName("label"), (l) => l.textContent) : [];
      while (labels.length < 2) labels.push("");
      const list = document.createElement("div");
      list.id = "labels";
      const redraw = () => {
        list.replaceChildren(...labels.map((text, i) => {
          const row = document.createElement("div");
          row.className = "row";
          const input = line("label-" + i, text);
          input.addEventListener("input", () => { labels[i] = input.value; });
          const remove = document.createElement("button");
          remove.type = "button";
          remove.className = "remove";
          remove.textContent = t("DIALOG_SHELL_REMOVE");
          remove.disabled = labels.length <= 2;
          remove.addEventListener("click", () => { labels.splice(i, 1); redraw(); reportSize("DialogShell_OnResize"); });
          row.append(field("DIALOG_SHELL_LABEL", input), remove);
          row.querySelector("span").textContent = t("DIALOG_SHELL_LABEL").replace("{N}", String(i + 1));
          return row;
        }));
      };
      const add = document.createElement("button");
      add.type = "button";
      add.id = "add-label";
      add.textContent = t("DIALOG_SHELL_ADD_LABEL");
      add.addEventListener("click", () => { labels.push(""); redraw(); reportSize("DialogShell_OnResize"); });
      redraw();
      box.append(list, add);
      return () => ["scaleLabels", serialize("scaleLabels", {}, labels.map((text) => ["label", text]))];
    },
  },
  // <link url=".." text=".."/> → the address and the text.
  HyperlinkDialog: {
    title: "DIALOG_SHELL_LINK_TITLE",
    draw(data, box) {
      const el = dataElement(data, "link");
      box.append(field("DIALOG_SHELL_LINK_ADDRESS", line("url", el ? el.getAttribute("url") : "")),
        field("DIALOG_SHELL_LINK_TEXT", line("text", el ? el.getAttribute("text") : "")));
      return () => {
        const url = $("url").value.trim();
        if (!LINK_SCHEMES.test(url) || /\s/.test(url)) return { problem: "DIALOG_SHELL_BAD_LINK" };
        return [url, $("text").value];
      };
    },
  },
  // "#rrggbb" → the colour, in lower case, and "".
  ColorDialog: {
    title: "DIALOG_SHELL_COLOR_TITLE",
    draw(data, box) {
      const start = COLOR.test(String(data ?? "")) ? String(data).toLowerCase() : "#000000";
      const picker = document.createElement("input");
      picker.type = "color";
      picker.id = "picker";
      picker.value = start;
      const text = line("color", start);
      picker.addEventListener("input", () => { text.value = picker.value; });
      text.addEventListener("input", () => { if (COLOR.test(text.value.trim())) picker.value = text.value.trim().toLowerCase(); });
      const row = document.createElement("div");
      row.className = "row";
      row.append(picker, text);
      box.append(field("DIALOG_SHELL_COLOR", row));
      return () => {
        const value = text.value.trim();
        return COLOR.test(value) ? [value.toLowerCase(), ""] : { problem: "DIALOG_SHELL_BAD_COLOR" };
      };
    },
  },
};

// ---- the shell ----

function reportSize(request) {
  const box = $("dialog").getBoundingClientRect();
  bridge.call(request, ...(request === "DialogShell_OnLoadDialogComplete" ? [t(DIALOGS[shell.name].title)] : []),
    Math.ceil(box.width), Math.ceil(box.height));
}

function close() {
  if (shell.closed) return;
  shell.closed = true;
  bridge.call("DialogShell_OnDialogClosed");
}

function accept() {
  if (!shell.ok || shell.closed) return;
  const result = shell.ok();
  if (result && !Array.isArray(result)) {
    $("problem").textContent = t(result.problem).replace("{NAME}", result.name ?? "");
    reportSize("DialogShell_OnResize");
    return;
  }
  if (result) bridge.call("DialogShell_OnDialogData", result[0], result[1]);
  close();
}

bridge.addCallback("DialogShell_LoadDialogCallback", (localization, name, data) => {
  shell.texts = parseLanguage(localization);
  shell.name = String(name ?? "");
  const dialog = Object.prototype.hasOwnProperty.call(DIALOGS, shell.name) ? DIALOGS[shell.name] : null;
  if (!dialog) {
    bridge.call("DialogShell_OnLoadDialogFailed");
    return;
  }
  for (const el of document.querySelectorAll("[data-text]")) el.textContent = t(el.getAttribute("data-text"));
  $("fields").replaceChildren();
  shell.ok = dialog.draw(data, $("fields"));
  document.body.dataset.dialog = shell.name;
  $("dialog").hidden = false;
  reportSize("DialogShell_OnLoadDialogComplete");
  const first = $("fields").querySelector("input, textarea");
  if (first) first.focus();
});
bridge.addCallback("DialogShell_CloseDialogCallback", close);

$("dialog").addEventListener("submit", (event) => {
  event.preventDefault();
  accept();
});
$("cancel").addEventListener("click", close);

bridge.call("DialogShell_OnInitializationComplete");
