// The editor page: the slide list and the slide being edited, and the editor movie's side of
// the protocol with the editor window (the calls it answers and the requests it sends).
"use strict";

// English texts until the host's language file arrives ("LoadI18n").
const FALLBACK_TEXTS = {
  QUIZ_EDITOR_ADD: "Add",
  QUIZ_EDITOR_ANSWER: "Answer {N}",
  QUIZ_EDITOR_ANSWER_FALSE: "False",
  QUIZ_EDITOR_ANSWER_NO: "No",
  QUIZ_EDITOR_ANSWER_TRUE: "True",
  QUIZ_EDITOR_ANSWER_YES: "Yes",
  QUIZ_EDITOR_BLANK_TEXT: "Complete the sentence:",
  QUIZ_EDITOR_CHANGE_QUIZ_TYPE: "The quiz you import holds graded questions. Make this survey a graded quiz to import them?",
  QUIZ_EDITOR_COPY: "Copy",
  QUIZ_EDITOR_COPY_FAILED: "The slides could not be copied.",
  QUIZ_EDITOR_DELETE: "Delete",
  QUIZ_EDITOR_DIRECTION: "Question",
  QUIZ_EDITOR_DUPLICATE: "Duplicate",
  QUIZ_EDITOR_EXPORT_NONE: "None",
  QUIZ_EDITOR_EXPORT_PASSING_SCORE: "Passing score",
  QUIZ_EDITOR_EXPORT_QUESTIONS: "Slides",
  QUIZ_EDITOR_EXPORT_RANDOM: "Random order",
  QUIZ_EDITOR_EXPORT_TIME_LIMIT: "Time limit",
  QUIZ_EDITOR_EXPORT_TITLE: "Title",
  QUIZ_EDITOR_EXPORT_TYPE: "Type",
  QUIZ_EDITOR_LABELS_LOAD: "Load labels…",
  QUIZ_EDITOR_LABELS_SAVE: "Save labels…",
  QUIZ_EDITOR_LABELS_UNREADABLE: "The label file could not be read.",
  QUIZ_EDITOR_MOVE_DOWN: "Move down",
  QUIZ_EDITOR_MOVE_UP: "Move up",
  QUIZ_EDITOR_NEW_QUESTION: "Type your question here",
  QUIZ_EDITOR_NEW_SLIDE_DESCRIPTION: "Type the text of the slide here",
  QUIZ_EDITOR_NEW_SLIDE_TITLE: "Slide title",
  QUIZ_EDITOR_NO: "No",
  QUIZ_EDITOR_NO_QUIZ: "No quiz is open.",
  QUIZ_EDITOR_NO_SLIDES: "The quiz has no slides yet: add one.",
  QUIZ_EDITOR_PASTE: "Paste",
  QUIZ_EDITOR_PREMISE: "Premise {N}",
  QUIZ_EDITOR_REPORT_BODY: "{USER} took the quiz {QUIZ_TITLE}: {RESULT}.",
  QUIZ_EDITOR_REPORT_SUBJECT: "Results of {QUIZ_TITLE}",
  QUIZ_EDITOR_RESPONSE: "Response {N}",
  QUIZ_EDITOR_SAVE: "Save",
  QUIZ_EDITOR_SAVE_AND_CLOSE: "Save and close",
  QUIZ_EDITOR_SCALE_AGREE: "Agree",
  QUIZ_EDITOR_SCALE_DISAGREE: "Disagree",
  QUIZ_EDITOR_SLIDE_NUMBER: "Slide {N}",
  QUIZ_EDITOR_STATEMENT: "Statement 1",
  QUIZ_EDITOR_TITLE: "Quiz title",
  QUIZ_EDITOR_TYPE_GRADED: "Graded quiz",
  QUIZ_EDITOR_TYPE_SURVEY: "Survey",
  QUIZ_EDITOR_YES: "Yes",
};

// The name of each kind of slide in the list and the add menu.
const KIND_TEXTS = {
  addTrueFalse: "QUIZ_EDITOR_KIND_TRUE_FALSE",
  addMultipleChoice: "QUIZ_EDITOR_KIND_MULTIPLE_CHOICE",
  addMultipleResponce: "QUIZ_EDITOR_KIND_MULTIPLE_RESPONSE",
  addTypeIn: "QUIZ_EDITOR_KIND_TYPE_IN",
  addMatching: "QUIZ_EDITOR_KIND_MATCHING",
  addSequence: "QUIZ_EDITOR_KIND_SEQUENCE",
  addNumeric: "QUIZ_EDITOR_KIND_NUMERIC",
  addFillInTheBlank: "QUIZ_EDITOR_KIND_FILL_IN_THE_BLANK",
  addMultiplceChoiceText: "QUIZ_EDITOR_KIND_SELECT_FROM_LISTS",
  addWordBank: "QUIZ_EDITOR_KIND_WORD_BANK",
  addEssay: "QUIZ_EDITOR_KIND_ESSAY",
  addHotspot: "QUIZ_EDITOR_KIND_HOTSPOT",
  addLikertScale: "QUIZ_EDITOR_KIND_LIKERT_SCALE",
  addYesNo: "QUIZ_EDITOR_KIND_YES_NO",
  addPickOne: "QUIZ_EDITOR_KIND_PICK_ONE",
  addPickMany: "QUIZ_EDITOR_KIND_PICK_MANY",
  addShortAnswer: "QUIZ_EDITOR_KIND_SHORT_ANSWER",
  addNumericSurvey: "QUIZ_EDITOR_KIND_NUMERIC_SURVEY",
  addRanking: "QUIZ_EDITOR_KIND_RANKING",
  addMatchingSurvey: "QUIZ_EDITOR_KIND_MATCHING_SURVEY",
  addWhichWord: "QUIZ_EDITOR_KIND_WHICH_WORD",
  addFillInTheBlankSurvey: "QUIZ_EDITOR_KIND_FILL_IN_THE_BLANK_SURVEY",
  addMultiplceChoiceTextSurvey: "QUIZ_EDITOR_KIND_SELECT_FROM_LISTS_SURVEY",
  addBlankSlide: "QUIZ_EDITOR_KIND_BLANK_SLIDE",
};
const KIND_FALLBACKS = {
  addTrueFalse: "True/False", addMultipleChoice: "Multiple Choice", addMultipleResponce: "Multiple Response",
  addTypeIn: "Type In", addMatching: "Matching", addSequence: "Sequence", addNumeric: "Numeric",
  addFillInTheBlank: "Fill in the Blank", addMultiplceChoiceText: "Select from Lists", addWordBank: "Word Bank",
  addEssay: "Essay", addHotspot: "Hotspot", addLikertScale: "Likert Scale", addYesNo: "Yes/No",
  addPickOne: "Pick One", addPickMany: "Pick Many", addShortAnswer: "Short Answer", addNumericSurvey: "Numeric (survey)",
  addRanking: "Ranking", addMatchingSurvey: "Matching (survey)", addWhichWord: "Which Word",
  addFillInTheBlankSurvey: "Fill in the Blank (survey)", addMultiplceChoiceTextSurvey: "Select from Lists (survey)",
  addBlankSlide: "Blank Slide",
};
for (const [command, key] of Object.entries(KIND_TEXTS)) FALLBACK_TEXTS[key] = KIND_FALLBACKS[command];

// The picture of a slide the host keeps beside a saved quiz.
const SCREENSHOT_NAME = "screenshot";
const SCREENSHOT_WIDTH = 400;
const SCREENSHOT_HEIGHT = 300;

const state = {
  texts: {},
  labelDefaults: new Map(),
  settings: { graded: "addMultipleChoice", survey: "addPickOne" },
  workFolder: "",
  quizOpen: false,
  loading: false,
  changed: false,
  standalone: false,
  current: -1,
  selected: new Set(),
  clipboardType: "unknown",
  issuedIds: new Set(),
  lastSent: {},
  pointer: { x: 0, y: 0, overList: false },
  pendingFileUse: null,
};

function t(key) {
  if (typeof state.texts[key] === "string" && state.texts[key] !== "") return state.texts[key];
  return FALLBACK_TEXTS[key] ?? key;
}

const quiz = new QuizDocument(t);
const $ = (id) => document.getElementById(id);

function send(name, ...args) {
  return bridge.call(name, ...args);
}

// ---- what the author sees ----

function kindOf(slide) {
  return commandOfElement(slide.localName);
}

function render() {
  document.body.classList.toggle("no-quiz", !state.quizOpen);
  document.body.classList.toggle("standalone", state.standalone);
  for (const el of document.querySelectorAll("[data-text]")) el.textContent = t(el.getAttribute("data-text"));
  const kinds = $("kind");
  const wanted = Object.keys(SLIDE_TEMPLATES).filter((c) => quiz.type === "graded" || !SLIDE_TEMPLATES[c].graded);
  if (kinds.dataset.type !== quiz.type || kinds.options.length !== wanted.length) {
    kinds.replaceChildren(...wanted.map((c) => new Option(t(KIND_TEXTS[c]), c)));
    kinds.dataset.type = quiz.type;
    kinds.value = state.settings[quiz.type];
    if (!kinds.value) kinds.value = wanted[0];
  }
  $("status").textContent = state.quizOpen ? "" : t("QUIZ_EDITOR_NO_QUIZ");
  if (document.activeElement !== $("title")) $("title").value = quiz.title;

  const slides = quiz.slides();
  const list = $("slides");
  list.replaceChildren(...slides.map((slide, index) => {
    const item = document.createElement("li");
    item.dataset.index = String(index);
    item.className = (state.selected.has(index) ? "selected " : "") + (index === state.current ? "current" : "");
    const number = document.createElement("span");
    number.className = "number";
    number.textContent = String(index + 1);
    const kind = document.createElement("span");
    kind.className = "kind";
    kind.textContent = t(KIND_TEXTS[kindOf(slide)] || "");
    const text = document.createElement("span");
    text.className = "text";
    text.textContent = quiz.direction(slide);
    item.append(number, kind, text);
    return item;
  }));
  $("empty").hidden = !state.quizOpen || slides.length > 0;

  const slide = slides[state.current];
  $("slide").hidden = !slide;
  if (slide) {
    $("slide-kind").textContent = t("QUIZ_EDITOR_SLIDE_NUMBER").replace("{N}", String(state.current + 1)) + " · " + t(KIND_TEXTS[kindOf(slide)]);
    if (document.activeElement !== $("direction")) $("direction").value = quiz.direction(slide);
    const image = quiz.assetsOf([slide]);
    const picture = $("picture");
    const asset = slide.hasAttribute("imageId") ? image.get(slide.getAttribute("imageId")) : null;
    const url = asset && state.workFolder ? bridge.fileUrl(state.workFolder + asset.getAttribute("src")) : null;
    picture.hidden = !url;
    if (url) picture.src = url;
    else picture.removeAttribute("src");
  }
  const none = state.selected.size === 0;
  for (const id of ["delete", "duplicate", "up", "down", "copy"]) $(id).disabled = none || !state.quizOpen;
  $("paste").disabled = !state.quizOpen || state.clipboardType !== "questions";
  $("add").disabled = !state.quizOpen;
  reportState();
}

// The ribbon's state as the host keeps it; each request goes only when its value changes.
function reportState() {
  const slides = quiz.slides();
  const slide = slides[state.current];
  const hasSelection = state.quizOpen && state.selected.size > 0;
  const next = {
    OnSaveBtnChanged: [state.quizOpen],
    OnPublishBtnChanged: [state.quizOpen && slides.length > 0],
    OnNewSaveAsPreviewBtnChanged: [state.quizOpen],
    OnSaveAndCloseBtnChanged: [state.quizOpen && !state.standalone],
    OnDuplicateBtnChanged: [hasSelection],
    OnFeedbackAndBranchingTypeChanged: [slide ? slide.getAttribute("feedbackType") || "question" : "question",
      slide ? slide.getAttribute("enableBranching") || "false" : "false"],
    OnQuizTypeChanged: [quiz.type],
    OnClipboardStateChanged: [hasSelection, hasSelection, state.quizOpen && state.clipboardType === "questions"],
  };
  for (const [name, args] of Object.entries(next)) {
    const text = JSON.stringify(args);
    if (state.lastSent[name] === text) continue;
    state.lastSent[name] = text;
    send(name, ...args);
  }
}

function markChanged() {
  state.changed = true;
  render();
}

function select(index, how = "only") {
  const count = quiz.slides().length;
  if (index < 0 || index >= count) {
    state.current = count > 0 ? Math.min(Math.max(state.current, 0), count - 1) : -1;
    state.selected = new Set(state.current >= 0 ? [state.current] : []);
    return;
  }
  if (how === "toggle") {
    if (state.selected.has(index) && state.selected.size > 1) state.selected.delete(index);
    else state.selected.add(index);
  } else if (how === "range" && state.current >= 0) {
    state.selected = new Set();
    for (let i = Math.min(index, state.current); i <= Math.max(index, state.current); ++i) state.selected.add(i);
  } else {
    state.selected = new Set([index]);
  }
  state.current = index;
}

function selectedSlides() {
  const slides = quiz.slides();
  return Array.from(state.selected).sort((a, b) => a - b).map((i) => slides[i]).filter(Boolean);
}

function setTitle(value) {
  if (quiz.title === value) return;
  quiz.title = value;
  send("OnUpdateAppTitle", value);
}

// ---- the slide list ----

function addSlide(command) {
  if (!state.quizOpen) return false;
  const slide = quiz.makeSlide(command);
  if (!slide) return false;
  const at = state.current + 1;
  quiz.insertSlide(slide, at);
  state.settings[quiz.type] = command;
  select(at);
  markChanged();
  return true;
}

function deleteSelected() {
  const slides = selectedSlides();
  if (slides.length === 0) return;
  const first = Math.min(...state.selected);
  for (const slide of slides) slide.remove();
  state.selected = new Set();
  state.current = Math.min(first, quiz.slides().length - 1);
  select(state.current);
  markChanged();
}

function duplicateSelected() {
  const slides = selectedSlides();
  if (slides.length === 0) return;
  const at = Math.max(...state.selected) + 1;
  const taken = new Set();
  slides.forEach((slide, i) => quiz.insertSlide(quiz.duplicate(slide, taken), at + i));
  state.selected = new Set(slides.map((_, i) => at + i));
  state.current = at;
  markChanged();
}

// Moves the selected slides one place up (-1) or down (+1), keeping their order.
function moveSelected(step) {
  const order = Array.from(state.selected).sort((a, b) => a - b);
  const slides = quiz.slides();
  if (order.length === 0 || (step < 0 && order[0] === 0) || (step > 0 && order[order.length - 1] === slides.length - 1)) return;
  const moving = order.map((i) => slides[i]);
  const rest = slides.filter((_, i) => !state.selected.has(i));
  const insertAt = order[0] + step;
  const result = rest.slice(0, insertAt).concat(moving, rest.slice(insertAt));
  for (const slide of result) quiz.questions.appendChild(slide);
  state.selected = new Set(order.map((i) => i + step));
  state.current += step;
  markChanged();
}

function copySelected() {
  const slides = selectedSlides();
  if (slides.length === 0) return false;
  send("OnQuestionsCopy", quiz.packSlides(slides), quiz.resources(quiz.assetsOf(slides)));
  return true;
}

function pasteSlides() {
  if (!state.quizOpen || state.clipboardType !== "questions") return false;
  send("OnQuestionsPaste");
  return true;
}

// ---- the quiz ----

// The quiz of "LoadQuiz". It is open for editing once the window says so
// ("CallOpenSelectedQuiz"); a quiz already open stays open with the new text.
function openQuiz(text) {
  if (text === null || !quiz.load(text)) {
    quiz.reset("graded");
    state.quizOpen = false;
  }
  state.changed = false;
  state.issuedIds = new Set();
  state.current = -1;
  state.selected = new Set();
  select(0);
  render();
}

// Reads a file of a folder the host granted: its text, or null when it cannot be read. The
// page waits for it, so that the host's next call already sees the quiz.
function readFile(path) {
  const url = bridge.fileUrl(path);
  if (url === null) return null;
  try {
    const request = new XMLHttpRequest();
    request.open("GET", url, false);
    request.overrideMimeType("text/plain; charset=utf-8");
    request.send();
    if (request.status === 200 || (request.status === 0 && request.responseText !== "")) return request.responseText;
  } catch (e) {
    return null;
  }
  return null;
}

function loadLabels(text) {
  const doc = new DOMParser().parseFromString(String(text), "application/xml");
  if (doc.getElementsByTagName("parsererror").length > 0 || doc.documentElement.localName !== "labels") return null;
  const labels = new Map();
  for (const el of doc.documentElement.children)
    if (el.localName === "label" && el.getAttribute("id")) labels.set(el.getAttribute("id"), el.textContent);
  return labels;
}

// The quiz's labels: the catalogue's defaults, replaced by the texts of its skin settings.
function currentLabels() {
  const labels = new Map(state.labelDefaults);
  const messages = quiz.child(quiz.skinSettings(), "messages");
  for (const m of messages ? Array.from(messages.children) : []) if (m.getAttribute("id")) labels.set(m.getAttribute("id"), m.textContent);
  return labels;
}

function setLabels(labels) {
  const skin = quiz.skinSettings();
  const old = quiz.child(skin, "messages");
  if (old) old.remove();
  const messages = quiz.element("messages", {}, []);
  for (const [id, text] of labels) messages.appendChild(quiz.element("message", { id }, text));
  skin.insertBefore(messages, quiz.child(skin, "texts"));
}

function labelsXml() {
  const doc = document.implementation.createDocument(null, "labels", null);
  for (const [id, text] of currentLabels()) {
    const el = doc.createElement("label");
    el.setAttribute("id", id);
    el.textContent = text;
    doc.documentElement.appendChild(el);
  }
  return QuizDocument.hostText(doc);
}

function parseLanguage(text) {
  const texts = {};
  const doc = new DOMParser().parseFromString(String(text), "application/xml");
  if (doc.getElementsByTagName("parsererror").length > 0) return texts;
  const unescape = (s) => s.replace(/\\([nrt])/g, (_, c) => ({ n: "\n", r: "\r", t: "\t" })[c]);
  for (const el of doc.getElementsByTagName("message")) {
    const id = el.getAttribute("id");
    if (id && !(id in texts)) texts[unescape(id)] = unescape(el.textContent);
  }
  return texts;
}

function settingsXml() {
  const doc = document.implementation.createDocument(null, "editorSettings", null);
  const add = doc.createElement("addCommand");
  add.setAttribute("graded", state.settings.graded);
  add.setAttribute("survey", state.settings.survey);
  doc.documentElement.appendChild(add);
  return QuizDocument.hostText(doc);
}

function readSettings(text) {
  if (typeof text !== "string" || text === "") return;
  const doc = new DOMParser().parseFromString(text, "application/xml");
  if (doc.getElementsByTagName("parsererror").length > 0 || doc.documentElement.localName !== "editorSettings") return;
  const add = doc.getElementsByTagName("addCommand")[0];
  for (const type of ["graded", "survey"]) {
    const command = add ? add.getAttribute(type) : null;
    if (command && SLIDE_TEMPLATES[command] && (type === "graded" || !SLIDE_TEMPLATES[command].graded)) state.settings[type] = command;
  }
}

function reportTemplate() {
  const doc = document.implementation.createDocument(null, "reportTemplate", null);
  const subject = doc.createElement("subject");
  subject.textContent = t("QUIZ_EDITOR_REPORT_SUBJECT");
  const body = doc.createElement("body");
  body.textContent = t("QUIZ_EDITOR_REPORT_BODY");
  doc.documentElement.append(subject, body);
  return QuizDocument.hostText(doc);
}

// The current slide drawn as the quiz's picture.
function drawSlide() {
  const canvas = document.createElement("canvas");
  canvas.width = SCREENSHOT_WIDTH;
  canvas.height = SCREENSHOT_HEIGHT;
  const g = canvas.getContext("2d");
  g.fillStyle = "#ffffff";
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.fillStyle = "#2f5d8a";
  g.fillRect(0, 0, canvas.width, 40);
  g.fillStyle = "#ffffff";
  g.font = "bold 16px sans-serif";
  g.fillText(quiz.title, 12, 26, canvas.width - 24);
  const slide = quiz.slides()[state.current];
  g.fillStyle = "#202020";
  g.font = "14px sans-serif";
  if (slide) {
    let y = 70;
    for (const line of quiz.direction(slide).split("\n")) {
      g.fillText(line, 12, y, canvas.width - 24);
      y += 20;
      if (y > canvas.height - 10) break;
    }
  }
  return canvas;
}

function sendScreenshot() {
  send("OnQuestionScreenshotReady", screenshotText(SCREENSHOT_NAME, drawSlide()));
}

function showMenu(x, y) {
  const menu = $("menu");
  menu.hidden = false;
  menu.style.left = Math.min(x, window.innerWidth - menu.offsetWidth) + "px";
  menu.style.top = Math.min(y, window.innerHeight - menu.offsetHeight) + "px";
}

function hideMenus() {
  $("menu").hidden = true;
}

// A text field with the focus gets the host's cut, copy and paste; otherwise the slides do.
function inTextField() {
  const el = document.activeElement;
  return !!el && (el.tagName === "TEXTAREA" || (el.tagName === "INPUT" && el.type === "text"));
}

// ---- the host's calls ----

const calls = {
  ChangeWorkDirectory(folder) {
    state.workFolder = String(folder);
    render();
  },
  InitSettings(xml) {
    readSettings(xml);
    delete $("kind").dataset.type;
    render();
  },
  LoadI18n(languageText, catalogueText) {
    state.texts = parseLanguage(languageText);
    state.labelDefaults = loadLabels(catalogueText) || new Map();
    delete $("kind").dataset.type;
    render();
  },
  LoadQuiz(path) {
    openQuiz(readFile(String(path)));
  },
  CallOpenSelectedQuiz() {
    state.quizOpen = true;
    select(0);
    render();
  },
  GetQuizXml() {
    return quiz.xml();
  },
  GetQuestionXml(index) {
    const slide = quiz.slides()[Number(index)];
    if (!slide) throw new Error("no such slide");
    return QuizDocument.hostText(slide);
  },
  GetLabelsXml() {
    return labelsXml();
  },
  GetSettingsXml() {
    return settingsXml();
  },
  GetDefaultReportTemplate() {
    return reportTemplate();
  },
  QuizChanged() {
    return state.changed ? 1 : 0;
  },
  ValidateQuiz() {
    return state.quizOpen ? 1 : 0;
  },
  QuizSavingComplete() {
    state.changed = false;
    render();
  },
  SetQuizChanged(changed) {
    state.changed = changed === true || changed === "true";
    render();
  },
  SetQuizTitle(title) {
    setTitle(String(title));
    render();
  },
  GetQuizTitle() {
    return quiz.title;
  },
  SetQuizType(type) {
    quiz.type = String(type);
    render();
  },
  GetQuizType() {
    return quiz.type;
  },
  GetChangeQuizTypeMessage() {
    return t("QUIZ_EDITOR_CHANGE_QUIZ_TYPE");
  },
  ReloadImportedQuiz(xml, indices) {
    const list = String(indices ?? "").split(/[,;\s]+/).filter((s) => s !== "").map(Number).filter(Number.isInteger);
    const before = quiz.slides().length;
    if (quiz.appendFrom(xml, String(indices ?? "").trim() === "" ? null : list) > 0) {
      select(before);
      markChanged();
    }
  },
  GetQuizSettingsForExport(forAll) {
    return exportSettingsText(quiz, t, String(forAll) === "true");
  },
  GetDefaultQuestionSettings() {
    return quiz.defaultPoints() + "####" + quiz.defaultAttempts();
  },
  GetQuestionScreenshot() {
    sendScreenshot();
  },
  GetSkinId() {
    return quiz.skinSettings().getAttribute("skinId") || "";
  },
  GetSkinModuleId() {
    return quiz.skinSettings().getAttribute("skinModuleId") || "";
  },
  // The label file the author chose after "LoadLabelsData".
  FileSelected(path) {
    if (state.pendingFileUse !== "labels") return;
    state.pendingFileUse = null;
    const text = readFile(String(path));
    const labels = text === null ? null : loadLabels(text);
    if (!labels) {
      $("status").textContent = t("QUIZ_EDITOR_LABELS_UNREADABLE");
      return;
    }
    setLabels(labels);
    markChanged();
  },
  FileSelectCanceled() {
    state.pendingFileUse = null;
  },
  ProcessRightMouseClick() {
    if (state.quizOpen && state.pointer.overList) showMenu(state.pointer.x, state.pointer.y);
    else hideMenus();
  },
  AddNewQuestion(command) {
    addSlide(String(command));
  },
  CallNewQuiz() {
    quiz.reset("graded");
    state.quizOpen = true;
    state.changed = false;
    state.current = -1;
    state.selected = new Set();
    render();
    send("NewQuiz");
  },
  CallOpenQuiz() { send("OpenQuiz"); },
  CallSaveQuiz() { send("SaveQuiz"); },
  CallSaveQuizAs() { send("SaveQuizAs"); },
  CallExport() { send("Export"); },
  CallPublishQuiz() { send("PublishQuiz"); },
  CallPreviewQuiz() { send("PreviewQuiz", calls.GetSkinId(), calls.GetSkinModuleId()); },
  CallPreviewQuestion() {
    if (state.current >= 0) send("PreviewQuestion", state.current, calls.GetSkinId(), calls.GetSkinModuleId());
  },
  // The settings have no window of the host's; the request is the movie's own.
  CallShowQuizSettings() { send("ShowQuizSettings"); },
  // The host's pending save and close waits for the picture only.
  CallSaveAndCloseQuiz() { sendScreenshot(); },
  CallSetStandaloneMode(flag) {
    state.standalone = flag === true || flag === "true";
    render();
  },
  HideCurrentMenu() { hideMenus(); },
  ChangeFeedbackAndBranchingType(feedback, branching) {
    const slides = selectedSlides();
    if (slides.length === 0 || !["question", "none"].includes(String(feedback)) || !["true", "false"].includes(String(branching))) return;
    for (const slide of slides) {
      slide.setAttribute("feedbackType", String(feedback));
      slide.setAttribute("enableBranching", String(branching));
    }
    markChanged();
  },
  ImportQuiz() { send("OnImportQuiz"); },
  DuplicateQuestions() { duplicateSelected(); },
  CloseQuiz() {
    quiz.reset("graded");
    state.quizOpen = false;
    state.changed = false;
    state.current = -1;
    state.selected = new Set();
    render();
    send("OnCloseQuiz");
  },
  CallCut() {
    if (inTextField()) send("SendCutHotkey");
    else if (copySelected()) deleteSelected();
  },
  CallCopy() {
    if (inTextField()) send("SendCopyHotkey");
    else copySelected();
  },
  CallPaste() {
    if (inTextField()) send("SendPasteHotkey");
    else pasteSlides();
  },
  // The question clipboard.
  QuestionsCopyComplete(success) {
    $("status").textContent = success === true ? "" : t("QUIZ_EDITOR_COPY_FAILED");
  },
  PasteQuestions(questions, renaming) {
    const inserted = quiz.unpackSlides(questions, renaming, state.current + 1);
    if (inserted.length === 0) return;
    const at = quiz.slides().indexOf(inserted[0]);
    state.selected = new Set(inserted.map((_, i) => at + i));
    state.current = at;
    markChanged();
  },
  GetResourcesMap() {
    return quiz.resources();
  },
  GenerateResourceId() {
    const id = quiz.newId("res", state.issuedIds);
    state.issuedIds.add(id);
    return id;
  },
  ClipboardContentTypeChanged(type) {
    state.clipboardType = ["questions", "text", "unknown"].includes(String(type)) ? String(type) : "unknown";
    render();
  },
};
for (const [name, fn] of Object.entries(calls)) bridge.addCallback(name, fn);

// ---- the author's input ----

$("slides").addEventListener("click", (event) => {
  const item = event.target instanceof Element ? event.target.closest("li[data-index]") : null;
  if (!item) return;
  select(Number(item.dataset.index), event.ctrlKey ? "toggle" : event.shiftKey ? "range" : "only");
  $("slides").focus();
  render();
});
$("slides").addEventListener("keydown", (event) => {
  if (event.key === "Delete") deleteSelected();
  else if (event.key === "ArrowUp" && state.current > 0) { select(state.current - 1); render(); }
  else if (event.key === "ArrowDown") { select(state.current + 1); render(); }
});
document.addEventListener("mousemove", (event) => {
  state.pointer = { x: event.clientX, y: event.clientY, overList: !!(event.target instanceof Element && event.target.closest("#list")) };
});
document.addEventListener("contextmenu", (event) => {
  state.pointer = { x: event.clientX, y: event.clientY, overList: !!(event.target instanceof Element && event.target.closest("#list")) };
  event.preventDefault();
});
document.addEventListener("mousedown", (event) => {
  if (!(event.target instanceof Element && event.target.closest("#menu"))) hideMenus();
});
$("add").addEventListener("click", () => addSlide($("kind").value));
$("delete").addEventListener("click", deleteSelected);
$("duplicate").addEventListener("click", duplicateSelected);
$("up").addEventListener("click", () => moveSelected(-1));
$("down").addEventListener("click", () => moveSelected(1));
$("copy").addEventListener("click", copySelected);
$("paste").addEventListener("click", pasteSlides);
$("save").addEventListener("click", () => send("SaveQuiz"));
$("save-close").addEventListener("click", () => send("SaveAndClose"));
$("menu").addEventListener("click", (event) => {
  const item = event.target instanceof Element ? event.target.closest("[data-action]") : null;
  if (!item) return;
  hideMenus();
  ({ duplicate: duplicateSelected, delete: deleteSelected, up: () => moveSelected(-1), down: () => moveSelected(1),
    copy: copySelected, paste: pasteSlides })[item.dataset.action]();
});
$("title").addEventListener("input", () => {
  setTitle($("title").value);
  markChanged();
});
$("direction").addEventListener("input", () => {
  const slide = quiz.slides()[state.current];
  if (!slide) return;
  quiz.setDirection(slide, $("direction").value);
  markChanged();
});

// The label file comes back as "FileSelected".
$("labels-load").addEventListener("click", () => {
  state.pendingFileUse = "labels";
  send("LoadLabelsData");
});
$("labels-save").addEventListener("click", () => send("SaveLabelsData"));

render();
send("OnApplicationLoaded");
