// The editor page: the slide list and the slide being edited, and the editor movie's side of
// the protocol with the editor window (the calls it answers and the requests it sends).
"use strict";

// English texts until the host's language file arrives ("LoadI18n").
const FALLBACK_TEXTS = {
  QUIZ_EDITOR_ABOUT: "About",
  QUIZ_EDITOR_ADD: "Add",
  QUIZ_EDITOR_ADD_PART: "Add {NAME}",
  QUIZ_EDITOR_ANSWER: "Answer {N}",
  QUIZ_EDITOR_ANSWER_FALSE: "False",
  QUIZ_EDITOR_ANSWER_NO: "No",
  QUIZ_EDITOR_ANSWER_TRUE: "True",
  QUIZ_EDITOR_ANSWER_YES: "Yes",
  QUIZ_EDITOR_BLANK_TEXT: "Complete the sentence:",
  QUIZ_EDITOR_COLOR: "Colour…",
  QUIZ_EDITOR_CHANGE_QUIZ_TYPE: "The quiz you import holds graded questions. Make this survey a graded quiz to import them?",
  QUIZ_EDITOR_COPY: "Copy",
  QUIZ_EDITOR_COPY_FAILED: "The slides could not be copied.",
  QUIZ_EDITOR_CORRECT: "Correct",
  QUIZ_EDITOR_DELETE: "Delete",
  QUIZ_EDITOR_DEMO: "Demo of the kinds",
  QUIZ_EDITOR_DIRECTION: "Question",
  QUIZ_EDITOR_DUPLICATE: "Duplicate",
  QUIZ_EDITOR_EDIT_FEEDBACK: "…",
  QUIZ_EDITOR_EDIT_LABELS: "Labels…",
  QUIZ_EDITOR_EXPORT_NONE: "None",
  QUIZ_EDITOR_EXPORT_PASSING_SCORE: "Passing score",
  QUIZ_EDITOR_EXPORT_QUESTIONS: "Slides",
  QUIZ_EDITOR_EXPORT_RANDOM: "Random order",
  QUIZ_EDITOR_EXPORT_TIME_LIMIT: "Time limit",
  QUIZ_EDITOR_EXPORT_TITLE: "Title",
  QUIZ_EDITOR_EXPORT_TYPE: "Type",
  QUIZ_EDITOR_FAULT_BROKEN_MATCH: "a match names a premise or a response the slide does not have.",
  QUIZ_EDITOR_FAULT_NO_CONDITION: "no answer condition is given.",
  QUIZ_EDITOR_FAULT_NO_CORRECT_ANSWER: "no answer is marked correct.",
  QUIZ_EDITOR_FAULTS: "The quiz cannot be saved until these slides are mended:",
  QUIZ_EDITOR_HELP: "Help",
  QUIZ_EDITOR_LABELS_LOAD: "Load labels…",
  QUIZ_EDITOR_LABELS_NOT_SAVED: "The labels were not saved.",
  QUIZ_EDITOR_LABELS_SAVE: "Save labels…",
  QUIZ_EDITOR_LABELS_SAVED: "The labels were saved to {FILE}.",
  QUIZ_EDITOR_LABELS_UNREADABLE: "The label file could not be read.",
  QUIZ_EDITOR_LINK: "Link…",
  QUIZ_EDITOR_MEDIA_CHOOSE: "Choose…",
  QUIZ_EDITOR_MEDIA_EDIT: "Edit…",
  QUIZ_EDITOR_MEDIA_EQUATION: "Equation",
  QUIZ_EDITOR_MEDIA_FLASH: "Flash movie",
  QUIZ_EDITOR_MEDIA_IMAGE: "Picture",
  QUIZ_EDITOR_MEDIA_MISSING: "file missing",
  QUIZ_EDITOR_MEDIA_MISSING_LIST: "These files are missing from the quiz: {FILES}",
  QUIZ_EDITOR_MEDIA_NONE: "none",
  QUIZ_EDITOR_MEDIA_PLAY: "Play",
  QUIZ_EDITOR_MEDIA_REFUSED: "The file could not be used.",
  QUIZ_EDITOR_MEDIA_SOUND: "Sound",
  QUIZ_EDITOR_MEDIA_UNSUPPORTED: "Choose a file of one of these kinds: {EXTENSIONS}.",
  QUIZ_EDITOR_MEDIA_VIDEO: "Video",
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
  QUIZ_EDITOR_REMOVE: "Remove",
  QUIZ_EDITOR_REPORT: "Report template…",
  QUIZ_EDITOR_REPORT_BODY: "{USER} took the quiz {QUIZ_TITLE}: {RESULT}.",
  QUIZ_EDITOR_REPORT_SUBJECT: "Results of {QUIZ_TITLE}",
  QUIZ_EDITOR_RESPONSE: "Response {N}",
  QUIZ_EDITOR_SAVE: "Save",
  QUIZ_EDITOR_SAVE_AND_CLOSE: "Save and close",
  QUIZ_EDITOR_SCALE_AGREE: "Agree",
  QUIZ_EDITOR_SETTINGS: "Settings…",
  QUIZ_EDITOR_SCALE_DISAGREE: "Disagree",
  QUIZ_EDITOR_SCALE_LABEL: "Label {N}",
  QUIZ_EDITOR_SLIDE_NUMBER: "Slide {N}",
  QUIZ_EDITOR_STATEMENT: "Statement 1",
  QUIZ_EDITOR_TITLE: "Quiz title",
  QUIZ_EDITOR_TYPE_GRADED: "Graded quiz",
  QUIZ_EDITOR_TYPE_SURVEY: "Survey",
  QUIZ_EDITOR_UPDATE: "Check for updates",
  QUIZ_EDITOR_YES: "Yes",
  // The window's own filter of label files, as description|pattern pairs.
  IMPORT_LANG_FILES_FILTER: "Label files (*.xml)|*.xml|",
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
Object.assign(FALLBACK_TEXTS, FORM_FIELD_TEXTS);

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
  // Between "CallNewQuiz" and the host's "SetQuizType".
  newQuiz: false,
  current: -1,
  selected: new Set(),
  clipboardType: "unknown",
  issuedIds: new Set(),
  lastSent: {},
  pointer: { x: 0, y: 0, overList: false },
  pendingFileUse: null,
  // The slide the form shows, and whether it is to be drawn again.
  formSlide: null,
  formDirty: true,
  // The slide and the feedback a feedback dialog edits, the slide a link or labels dialog edits.
  dialogFor: null,
  // The media copy the window is making, the assets it found missing, the equation being edited.
  pendingCopy: null,
  invalidAssets: new Set(),
  equationToken: null,
  pictureVersion: 0,
  // The name of the file the author chose for an asset, by asset id; the asset's own name in
  // the work folder is a GUID. Kept for this session only: the quiz file has no place for it.
  mediaNames: new Map(),
  // What the status line keeps saying across redraws (the missing files), until the next check.
  message: "",
};

function t(key) {
  if (typeof state.texts[key] === "string" && state.texts[key] !== "") return state.texts[key];
  return FALLBACK_TEXTS[key] ?? key;
}

const quiz = new QuizDocument(t);
// A value edit leaves the form as it is (the author is typing in it); an added or removed part
// redraws it. Typing in one field is one step of the history (group: the field).
const form = new SlideForm(quiz, t, (redraw, group) => {
  if (redraw) state.formDirty = true;
  markChanged(group);
});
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
  for (const el of document.querySelectorAll("[data-text]")) setText(el, t(el.getAttribute("data-text")));
  const kinds = $("kind");
  const wanted = Object.keys(SLIDE_TEMPLATES).filter((c) => quiz.type === "graded" || !SLIDE_TEMPLATES[c].graded);
  if (kinds.dataset.type !== quiz.type || kinds.options.length !== wanted.length) {
    kinds.replaceChildren(...wanted.map((c) => new Option(t(KIND_TEXTS[c]), c)));
    kinds.dataset.type = quiz.type;
    kinds.value = state.settings[quiz.type];
    if (!kinds.value) kinds.value = wanted[0];
  }
  setText($("status"), state.quizOpen ? state.message : t("QUIZ_EDITOR_NO_QUIZ"));
  if (document.activeElement !== $("title")) $("title").value = quiz.title;

  const slides = quiz.slides();
  renderList(slides);
  $("empty").hidden = !state.quizOpen || slides.length > 0;

  const slide = slides[state.current];
  let toTop = false;
  $("slide").hidden = !slide;
  if (!slide) {
    state.formSlide = null;
    $("media").replaceChildren();
  }
  if (slide) {
    setText($("slide-kind"), t("QUIZ_EDITOR_SLIDE_NUMBER").replace("{N}", String(state.current + 1)) + " · " + t(KIND_TEXTS[kindOf(slide)]));
    if (state.formDirty || state.formSlide !== slide) {
      toTop = state.formSlide !== slide;
      form.show(slide, $("form"));
      addDialogButtons(slide);
      showMedia(slide);
      state.formSlide = slide;
      state.formDirty = false;
    }
    const image = quiz.assetsOf([slide]);
    const picture = $("picture");
    const asset = slide.hasAttribute("imageId") ? image.get(slide.getAttribute("imageId")) : null;
    const url = asset && state.workFolder ? bridge.fileUrl(state.workFolder + asset.getAttribute("src")) : null;
    picture.hidden = !url;
    // A new version of an edited equation or picture is read again, not taken from the cache;
    // the same address is not given again, which would load and lay the picture out anew.
    const src = url ? url + (state.pictureVersion ? "?v=" + state.pictureVersion : "") : null;
    if (src === null) picture.removeAttribute("src");
    else if (picture.getAttribute("src") !== src) picture.src = src;
  }
  const none = state.selected.size === 0;
  for (const id of ["delete", "duplicate", "up", "down", "copy"]) $(id).disabled = none || !state.quizOpen;
  // A selection that holds the first slide cannot move up, nor one holding the last move down.
  if (!none) {
    $("up").disabled ||= Math.min(...state.selected) === 0;
    $("down").disabled ||= Math.max(...state.selected) === slides.length - 1;
  }
  for (const item of $("menu").querySelectorAll("[data-action]"))
    if ($(item.dataset.action)) item.disabled = $(item.dataset.action).disabled;
  $("paste").disabled = !state.quizOpen || state.clipboardType !== "questions";
  $("add").disabled = !state.quizOpen;
  // Another slide's form starts at its top, not where the last one was scrolled to. Scrolling
  // lays the page out at once: done last, that layout is the frame's, not one more before it.
  if (toTop) $("slide").scrollTop = 0;
  // The slides selected now are those a later undo of the next step comes back to.
  if (undoHistory.current) {
    undoHistory.current.current = state.current;
    undoHistory.current.selected = Array.from(state.selected);
  }
  reportState();
}

// A text written only when it changes: writing the same text again would still have the page
// lay the element out anew.
function setText(el, text) {
  if (el.textContent !== text) el.textContent = text;
}

// The list's item of each slide element, and the slide of each item.
const listItems = new WeakMap();
const itemSlides = new WeakMap();
// What each item shows, as last written: compared here rather than read back from the page.
const itemShown = new WeakMap();

// The slide list follows the quiz: each slide keeps its item and only what changed in it is
// written, so that a click or a keystroke does not have the page build and lay out the whole
// list again.
function renderList(slides) {
  const list = $("slides");
  const shown = new Set(slides);
  for (const item of Array.from(list.children)) if (!shown.has(itemSlides.get(item))) item.remove();
  let at = list.firstElementChild;
  slides.forEach((slide, index) => {
    let item = listItems.get(slide);
    if (!item) {
      item = document.createElement("li");
      for (const name of ["number", "kind", "text"]) {
        const part = document.createElement("span");
        part.className = name;
        item.appendChild(part);
      }
      listItems.set(slide, item);
      itemSlides.set(item, slide);
      itemShown.set(item, { index: -1, className: "", kind: "", text: "" });
    }
    if (item === at) at = at.nextElementSibling;
    else list.insertBefore(item, at);
    const was = itemShown.get(item);
    const [number, kind, text] = item.children;
    if (was.index !== index) {
      item.dataset.index = String(index);
      number.textContent = String(index + 1);
      was.index = index;
    }
    const className = (state.selected.has(index) ? "selected " : "") + (index === state.current ? "current" : "");
    if (was.className !== className) {
      item.className = className;
      was.className = className;
    }
    const kindText = t(KIND_TEXTS[kindOf(slide)] || "");
    if (was.kind !== kindText) {
      kind.textContent = kindText;
      was.kind = kindText;
    }
    const direction = quiz.direction(slide);
    if (was.text !== direction) {
      text.textContent = direction;
      was.text = direction;
    }
  });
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

// The author changed the quiz: a step of the history (the same step while one field is typed
// in, group naming the field), then the page drawn again.
function markChanged(group = null) {
  state.changed = true;
  recordChange(group);
  render();
}

// ---- undo ----

// The quiz's history: whole documents, each with the slides selected in it and the files its
// assets name. A file leaves the work folder only once no state of the history names it, so
// that undoing a media change finds its file again.
const HISTORY_LIMIT = 100;
// pending: the quiz changed since its state was last written out; step: what the change did to
// the lists, taken back should the change turn out to have changed nothing.
const undoHistory = { undo: [], redo: [], current: null, group: null, pending: null, files: new Set(), timer: 0 };

function assetFiles() {
  const files = new Set();
  for (const asset of quiz.assets.children) {
    const src = asset.getAttribute("src");
    if (isPlainFileName(src)) files.add(src);
  }
  return files;
}

function snapshot() {
  return { xml: new XMLSerializer().serializeToString(quiz.doc), files: assetFiles(), current: state.current, selected: Array.from(state.selected) };
}

// A quiz loaded, new or closed: its history starts here.
function resetHistory() {
  undoHistory.pending = null;
  undoHistory.undo = [];
  undoHistory.redo = [];
  undoHistory.group = null;
  undoHistory.current = snapshot();
  undoHistory.files = new Set(undoHistory.current.files);
}

// The window changed the quiz (its title, its type): the change belongs to the state it was
// made in, not to a step the author could undo.
function rebaseHistory() {
  if (!undoHistory.current) return;
  undoHistory.pending = null;
  undoHistory.current = { ...snapshot(), current: undoHistory.current.current, selected: undoHistory.current.selected };
}

// The state a change leads to is written out once the page has drawn the change, or before
// anything could change the quiz again (the author's next input, an undo, the window's call,
// the end of the typing), rather than while the author waits for it: writing out a large quiz
// takes longer than drawing the change.
function settleHistory() {
  const pending = undoHistory.pending;
  if (!pending) return;
  undoHistory.pending = null;
  // The slides selected are those of the state, not those an input since may have chosen.
  const next = { ...snapshot(), current: undoHistory.current.current, selected: undoHistory.current.selected };
  const step = pending.step;
  const before = step ? undoHistory.undo[undoHistory.undo.length - 1] : null;
  if (before && before.xml === next.xml) {
    // The change changed nothing: it is no step.
    undoHistory.undo.pop();
    if (step.dropped) undoHistory.undo.unshift(step.dropped);
    undoHistory.redo = step.redo;
    undoHistory.group = step.group;
    before.current = next.current;
    before.selected = next.selected;
    undoHistory.current = before;
    return;
  }
  undoHistory.current = next;
  if (step) collectFiles();
}

// After the frame that shows a new step has been drawn.
function settleAfterFrame() {
  if (undoHistory.timer) return;
  undoHistory.timer = requestAnimationFrame(() => {
    setTimeout(() => {
      undoHistory.timer = 0;
      settleHistory();
    }, 0);
  });
}

function recordChange(group) {
  if (!undoHistory.current) return;
  if (group !== null && group === undoHistory.group) {
    // Typing on in the same field changes only its text: its state is taken once the typing
    // ends rather than at every key.
    undoHistory.pending ||= { step: null };
    return;
  }
  settleHistory();
  const step = { redo: undoHistory.redo, group: undoHistory.group, dropped: null };
  undoHistory.undo.push(undoHistory.current);
  if (undoHistory.undo.length > HISTORY_LIMIT) step.dropped = undoHistory.undo.shift();
  undoHistory.current = { xml: null, files: null, current: state.current, selected: Array.from(state.selected) };
  undoHistory.group = group;
  undoHistory.redo = [];
  undoHistory.pending = { step };
  settleAfterFrame();
}

// Files no state of the history names any more leave the work folder.
function collectFiles() {
  const kept = new Set(undoHistory.current.files);
  for (const entry of undoHistory.undo.concat(undoHistory.redo)) for (const file of entry.files) kept.add(file);
  for (const file of undoHistory.files) if (!kept.has(file)) send("RemoveResource", file);
  undoHistory.files = kept;
}

function restore(entry) {
  undoHistory.current = entry;
  undoHistory.group = null;
  quiz.load(entry.xml);
  const count = quiz.slides().length;
  state.selected = new Set(entry.selected.filter((i) => i < count));
  state.current = entry.current < count ? entry.current : count - 1;
  if (state.selected.size === 0 && state.current >= 0) state.selected.add(state.current);
  state.formDirty = true;
  state.formSlide = null;
  state.dialogFor = null;
  // Back or forth, the quiz is not its file's content any more.
  state.changed = true;
  render();
}

function undo() {
  settleHistory();
  if (!state.quizOpen || undoHistory.undo.length === 0) return false;
  undoHistory.redo.push(undoHistory.current);
  restore(undoHistory.undo.pop());
  return true;
}

function redo() {
  settleHistory();
  if (!state.quizOpen || undoHistory.redo.length === 0) return false;
  undoHistory.undo.push(undoHistory.current);
  restore(undoHistory.redo.pop());
  return true;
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
  slides.forEach((slide, i) => {
    const copy = quiz.duplicate(slide, taken);
    copySlideAssets(copy);
    quiz.insertSlide(copy, at + i);
  });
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
  state.message = "";
  state.invalidAssets = new Set();
  state.mediaNames = new Map();
  if (text === null || !quiz.load(text)) {
    quiz.reset("graded");
    state.quizOpen = false;
  }
  state.changed = false;
  state.issuedIds = new Set();
  state.current = -1;
  state.selected = new Set();
  select(0);
  resetHistory();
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

function labelsDocument() {
  const doc = document.implementation.createDocument(null, "labels", null);
  for (const [id, text] of currentLabels()) {
    const el = doc.createElement("label");
    el.setAttribute("id", id);
    el.textContent = text;
    doc.documentElement.appendChild(el);
  }
  return doc;
}

function labelsXml() {
  return QuizDocument.hostText(labelsDocument());
}

// A label file as the dialog manager writes it: the text as it is, real line feeds.
function labelsFileText() {
  return '<?xml version="1.0" encoding="UTF-8"?>\n' + new XMLSerializer().serializeToString(labelsDocument());
}

// The label file the author chose replaces the quiz's labels; one that does not read as labels changes nothing.
function loadLabelFile(path) {
  const text = readFile(String(path));
  const labels = text === null ? null : loadLabels(text);
  if (!labels) {
    $("status").textContent = t("QUIZ_EDITOR_LABELS_UNREADABLE");
    return;
  }
  setLabels(labels);
  markChanged();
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

// Every fault of every slide: its index, the slide's kind and the fault, as the author reads them.
function quizFaults() {
  const faults = [];
  quiz.slides().forEach((slide, index) => {
    for (const fault of slideFaults(quiz, slide)) faults.push({ index, kind: t(KIND_TEXTS[kindOf(slide)]), fault: t(fault) });
  });
  return faults;
}

// A quiz of one new slide of every kind of the quiz's type, which the window plays.
function demoQuizXml() {
  const demo = new QuizDocument(t);
  demo.reset(quiz.type);
  demo.title = t("QUIZ_EDITOR_DEMO");
  for (const [command, template] of Object.entries(SLIDE_TEMPLATES))
    if (quiz.type === "graded" || !template.graded) demo.insertSlide(demo.makeSlide(command), demo.slides().length);
  // The window writes this text as it is: real line feeds, no host escapes.
  return '<?xml version="1.0" encoding="UTF-8"?>\n' + new XMLSerializer().serializeToString(demo.doc);
}

// ---- the dialogs the window's dialog manager opens ----

function xmlText(name, attributes, text = null) {
  const doc = document.implementation.createDocument(null, name, null);
  for (const [k, v] of Object.entries(attributes)) doc.documentElement.setAttribute(k, v);
  if (text !== null) doc.documentElement.textContent = text;
  return new XMLSerializer().serializeToString(doc);
}

function readXml(text, name) {
  const doc = new DOMParser().parseFromString(String(text ?? ""), "application/xml");
  if (doc.getElementsByTagName("parsererror").length > 0 || doc.documentElement.localName !== name) return null;
  return doc.documentElement;
}

function dialogButton(key, className, action) {
  const b = document.createElement("button");
  b.type = "button";
  b.className = "dialog " + className;
  b.textContent = t(key);
  b.addEventListener("click", (event) => {
    event.preventDefault();
    action(b);
  });
  return b;
}

// The dialog buttons of the slide's form: each feedback, the question's link, Likert labels.
function addDialogButtons(slide) {
  for (const label of $("form").querySelectorAll("label.field.text")) {
    const path = label.dataset.path.split("/");
    if (path.length !== 2) continue;
    if (/Feedback$/.test(path[1])) label.append(dialogButton("QUIZ_EDITOR_EDIT_FEEDBACK", "feedback-dialog", (b) => showFeedbackDialog(slide, path[1], b)));
    if (path[1] === "direction") label.append(dialogButton("QUIZ_EDITOR_LINK", "link-dialog", () => showLinkDialog(slide)));
  }
  const scale = $("form").querySelector('fieldset[data-part="likertScaleQuestion/scaleLabels"]');
  if (scale) scale.append(dialogButton("QUIZ_EDITOR_EDIT_LABELS", "labels-dialog", () => showLabelsDialog(slide)));
}

function showFeedbackDialog(slide, name, button) {
  const el = quiz.child(slide, name);
  const box = button.getBoundingClientRect();
  state.dialogFor = { slide, name };
  send("EditFeedbackDialog_Show", xmlText("feedback", { name }, el ? el.textContent : ""),
    Math.max(0, Math.round(box.right)), Math.max(0, Math.round(box.bottom)));
}

function showLinkDialog(slide) {
  const area = $("direction");
  const selected = area ? area.value.substring(area.selectionStart, area.selectionEnd) : "";
  state.dialogFor = { slide };
  send("HyperlinkDialog_Show", xmlText("link", { url: "", text: selected }));
}

function showLabelsDialog(slide) {
  const scale = quiz.child(slide, "scaleLabels");
  state.dialogFor = { slide };
  const doc = document.implementation.createDocument(null, "scaleLabels", null);
  for (const label of scale ? Array.from(scale.children) : []) {
    const el = doc.createElement("label");
    el.textContent = label.textContent;
    doc.documentElement.appendChild(el);
  }
  send("EditLikertScaleDialog_Show", new XMLSerializer().serializeToString(doc));
}

// The quiz's settings as the settings dialog shows them.
function quizSettings() {
  return quiz.child(quiz.ensure(quiz.root, "settings"), "quiz");
}

function showSettingsDialog() {
  if (!state.quizOpen) return;
  const settings = quizSettings();
  const part = (name) => (settings ? quiz.child(settings, name) : null);
  const passing = part("passingScore");
  const limit = part("timeLimit");
  const random = part("randomizeQuestions");
  send("SettingsDialog_Show", xmlText("settings", {
    title: quiz.title, type: quiz.type,
    passingScore: passing && passing.getAttribute("unit") !== "point" ? passing.getAttribute("value") || DEFAULT_PASSING_SCORE : DEFAULT_PASSING_SCORE,
    timeLimit: limit && limit.getAttribute("enabled") === "true" ? limit.getAttribute("value") || "0" : "0",
    randomOrder: random ? String(random.textContent.trim() === "true") : "false",
  }));
}

function applySettings(xml) {
  const el = readXml(xml, "settings");
  if (!el) return;
  const unsigned = (name) => { const v = el.getAttribute(name); return v !== null && /^(0|[1-9][0-9]{0,8})$/.test(v) ? v : null; };
  setTitle(el.getAttribute("title") ?? quiz.title);
  const settings = quiz.ensure(quiz.ensure(quiz.root, "settings"), "quiz");
  const set = (name, attributes, text = null) => {
    const old = quiz.child(settings, name);
    const made = quiz.element(name, attributes, text ?? []);
    if (old) old.replaceWith(made);
    else settings.appendChild(made);
  };
  const score = unsigned("passingScore");
  if (quiz.type === "graded" && score !== null && Number(score) <= 100) set("passingScore", { value: score, unit: "percent" });
  const limit = unsigned("timeLimit");
  if (limit !== null) set("timeLimit", { enabled: String(Number(limit) > 0), value: limit });
  const random = el.getAttribute("randomOrder");
  if (random === "true" || random === "false") set("randomizeQuestions", {}, random);
}

function showReportDialog() {
  if (!state.quizOpen || !state.workFolder) return;
  const path = state.workFolder + "report_template.xml";
  const saved = readFile(path);
  const current = saved !== null && readXml(saved, "reportTemplate") ? saved.replace(/^<\?xml[^>]*\?>\s*/, "") : reportTemplate().replace(/\\n/g, "\n");
  send("EditQuizReportDialog_Show", xmlText("reportDialog", { path }).replace(/\/>$/, ">" + current + "</reportDialog>"));
}

// The quiz player's main colour, kept as a hue, saturation and lightness transform.
function hexToHsl(hex) {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.substr(i, 2), 16) / 255);
  const max = Math.max(r, g, b), min = Math.min(r, g, b);
  const l = (max + min) / 2;
  let h = 0, s = 0;
  if (max !== min) {
    const d = max - min;
    s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    h = max === r ? (g - b) / d + (g < b ? 6 : 0) : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
    h *= 60;
  }
  const round = (x) => String(Math.round(x * 1000) / 1000);
  return { hue: round(h), saturation: round(s * 100), lightness: round(l * 100) };
}

function hslToHex(h, s, l) {
  s /= 100; l /= 100;
  const k = (n) => (n + h / 30) % 12;
  const a = s * Math.min(l, 1 - l);
  const f = (n) => l - a * Math.max(-1, Math.min(k(n) - 3, Math.min(9 - k(n), 1)));
  return "#" + [f(0), f(8), f(4)].map((x) => Math.round(x * 255).toString(16).padStart(2, "0")).join("");
}

function primaryColor() {
  const colors = quiz.child(quiz.skinSettings(), "colors");
  const primary = colors && quiz.child(colors, "primaryColor");
  return primary && quiz.child(primary, "hslTransform");
}

function showColorDialog() {
  if (!state.quizOpen) return;
  const hsl = primaryColor();
  const value = hsl ? hslToHex(Number(hsl.getAttribute("hue")), Number(hsl.getAttribute("saturation")), Number(hsl.getAttribute("lightness"))) : "#2f5d8a";
  send("ColorDialog_Show", /^#[0-9a-f]{6}$/.test(value) ? value : "#2f5d8a");
}

function applyColor(hex) {
  if (!/^#[0-9a-fA-F]{6}$/.test(String(hex))) return false;
  const skin = quiz.skinSettings();
  const old = quiz.child(skin, "colors");
  const colors = quiz.element("colors", {}, [["primaryColor", {}, [["hslTransform", hexToHsl(String(hex)), []]]]]);
  if (old) old.replaceWith(colors);
  else skin.insertBefore(colors, quiz.child(skin, "messages") || quiz.child(skin, "texts"));
  return true;
}

function escapeHtml(text) {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

// A link joins the end of the question, which becomes HTML text when it was plain.
function applyLink(slide, url, text) {
  if (!/^(https?|mailto|ftp):\S+$/i.test(url)) return false;
  const direction = quiz.ensureFirst(slide, "direction");
  const html = direction.getAttribute("html") === "true" ? direction.textContent : escapeHtml(direction.textContent);
  direction.setAttribute("html", "true");
  direction.textContent = html + (html ? " " : "") + '<A HREF="' + escapeHtml(url) + '" TARGET="_blank">' + escapeHtml(text || url) + "</A>";
  return true;
}

// The dialog's data reaches the slide it was opened for, if that is still in the quiz.
function dialogSlide() {
  const target = state.dialogFor;
  return target && quiz.slides().includes(target.slide) ? target : null;
}

function dialogApplied() {
  state.formDirty = true;
  markChanged();
}

// ---- media: the window chooses and copies the files, the page names them ----

// Each media kind of a slide: the slide's attribute, the window's copy request and the file
// extensions the player plays. An asset's file is its id and extension in the work folder.
const MEDIA = {
  image: { attribute: "imageId", request: "CopyImageToTempFolder", extensions: ["png", "jpg", "jpeg", "gif"], text: "QUIZ_EDITOR_MEDIA_IMAGE" },
  sound: { attribute: "soundId", request: "CopySoundToTempFolder", extensions: ["mp3"], text: "QUIZ_EDITOR_MEDIA_SOUND" },
  video: { attribute: "videoId", request: "CopyVideoToTempFolder", extensions: ["flv", "mp4"], text: "QUIZ_EDITOR_MEDIA_VIDEO" },
  flash: { attribute: "flashId", request: "CopyFlashToTempFolder", extensions: ["swf"], text: "QUIZ_EDITOR_MEDIA_FLASH" },
  equation: { attribute: "equationId", request: "CopyEquationToTempFolder", extensions: ["png"], text: "QUIZ_EDITOR_MEDIA_EQUATION" },
};

function assetById(id) {
  for (const a of quiz.assets.children) if (a.getAttribute("id") === id) return a;
  return null;
}

function extensionOf(path) {
  const match = /\.([A-Za-z0-9]+)$/.exec(String(path).split(/[\\/]/).pop());
  return match ? match[1].toLowerCase() : "";
}

function showMedia(slide) {
  const box = $("media");
  box.replaceChildren();
  if (!slide) return;
  for (const [kind, media] of Object.entries(MEDIA)) {
    const row = document.createElement("div");
    row.className = "media-row";
    row.dataset.media = kind;
    const caption = document.createElement("span");
    caption.textContent = t(media.text);
    const name = document.createElement("span");
    name.className = "media-name";
    const id = slide.getAttribute(media.attribute);
    const asset = id ? assetById(id) : null;
    // The author reads the name of the file chosen; the stored name stays beside it.
    const stored = asset ? asset.getAttribute("src") || id : "";
    name.textContent = asset ? state.mediaNames.get(id) || stored : t("QUIZ_EDITOR_MEDIA_NONE");
    if (asset) {
      name.dataset.src = stored;
      name.title = stored;
    }
    if (id && state.invalidAssets.has(id)) {
      row.classList.add("missing");
      name.textContent += " — " + t("QUIZ_EDITOR_MEDIA_MISSING");
    }
    row.append(caption, name, dialogButton("QUIZ_EDITOR_MEDIA_CHOOSE", "media-choose", () => chooseMedia(slide, kind)));
    if (id) {
      if (kind === "equation" && asset) row.append(dialogButton("QUIZ_EDITOR_MEDIA_EDIT", "media-edit", () => editEquation(asset)));
      if (kind === "video" && asset) row.append(dialogButton("QUIZ_EDITOR_MEDIA_PLAY", "media-play", () => send("ShowVideoPreview", 0, asset.getAttribute("src") || "")));
      row.append(dialogButton("QUIZ_EDITOR_REMOVE", "media-remove", () => removeMedia(slide, kind)));
    }
    box.appendChild(row);
  }
}

function chooseMedia(slide, kind) {
  state.pendingFileUse = { kind, slide };
  send("BrowseFile", 1, kind);
}

// The file the author chose: the window copies it under a new asset name, then says whether it took it.
function mediaChosen(use, path) {
  const media = MEDIA[use.kind];
  const extension = extensionOf(path);
  if (!media.extensions.includes(extension)) {
    $("status").textContent = t("QUIZ_EDITOR_MEDIA_UNSUPPORTED").replace("{EXTENSIONS}", media.extensions.join(", "));
    return;
  }
  const id = newAssetId();
  state.pendingCopy = { ...use, id, name: id + "." + extension, chosen: String(path).split(/[\\/]/).pop() };
  send(media.request, String(path), state.pendingCopy.name);
}

function mediaCopied(done) {
  const copy = state.pendingCopy;
  state.pendingCopy = null;
  if (!copy) return;
  if (!(done === true || Number(done) === 1)) {
    $("status").textContent = t("QUIZ_EDITOR_MEDIA_REFUSED");
    return;
  }
  // The slide went meanwhile: the copy is not wanted.
  if (!quiz.slides().includes(copy.slide)) {
    send("RemoveResource", copy.name);
    return;
  }
  const attributes = { id: copy.id, src: copy.name };
  if (copy.chosen) state.mediaNames.set(copy.id, copy.chosen);
  if (copy.kind === "flash") Object.assign(attributes, { width: "0", height: "0" });
  quiz.assets.appendChild(quiz.element(copy.kind, attributes, []));
  const attribute = MEDIA[copy.kind].attribute;
  const old = copy.slide.getAttribute(attribute);
  copy.slide.setAttribute(attribute, copy.id);
  if (old) dropAssetIfUnused(old);
  dialogApplied();
}

function removeMedia(slide, kind) {
  const attribute = MEDIA[kind].attribute;
  const id = slide.getAttribute(attribute);
  if (!id) return;
  slide.removeAttribute(attribute);
  dropAssetIfUnused(id);
  dialogApplied();
}

// New asset ids come from the window's GUIDs, unique beyond this quiz, so that slides pasted
// from another quiz never meet an asset of the same name: the GUID's 32 hexadecimal digits in
// lower case, one plain file name with its extension. The page asks for a few ahead, since an
// id is wanted at once; without one (the window answered "", or not yet) its counter gives
// "res" and a number.
const GUID_RESERVE = 4;
const guids = { ready: [], asking: false };

function askForGuids() {
  if (guids.asking || guids.ready.length >= GUID_RESERVE) return;
  guids.asking = true;
  send("OnGenerateGuidRequest").then((guid) => {
    guids.asking = false;
    const digits = /^\{([0-9A-F]{8})-([0-9A-F]{4})-([0-9A-F]{4})-([0-9A-F]{4})-([0-9A-F]{12})\}$/.exec(String(guid ?? ""));
    if (!digits) return;
    guids.ready.push(digits.slice(1).join("").toLowerCase());
    askForGuids();
  });
}

function newAssetId() {
  const used = quiz.usedIds();
  let id = null;
  while (id === null && guids.ready.length > 0) {
    const next = guids.ready.shift();
    if (!used.has(next) && !state.issuedIds.has(next)) id = next;
  }
  if (id === null) id = quiz.newId("res", state.issuedIds);
  state.issuedIds.add(id);
  askForGuids();
  return id;
}

// An asset no slide names any more leaves the quiz; its file leaves the work folder once the
// history no longer names it.
function dropAssetIfUnused(id) {
  const asset = assetById(id);
  if (!asset || quiz.assetsOf(quiz.slides()).has(id)) return;
  asset.remove();
  state.invalidAssets.delete(id);
}

// A duplicated slide gets copies of its assets' files under new names.
function copySlideAssets(slide) {
  const renamed = new Map();
  for (const el of [slide, ...slide.getElementsByTagName("*")]) {
    for (const name of ASSET_REFERENCES) {
      const id = el.getAttribute(name);
      const asset = id ? assetById(id) : null;
      if (!asset || !isPlainFileName(asset.getAttribute("src"))) continue;
      if (!renamed.has(id)) {
        const newId = newAssetId();
        const src = asset.getAttribute("src");
        const newSrc = newId + (extensionOf(src) ? "." + extensionOf(src) : "");
        send("CopyAssetToTempFolder", src, newSrc);
        const copy = asset.cloneNode(true);
        if (state.mediaNames.has(id)) state.mediaNames.set(newId, state.mediaNames.get(id));
        copy.setAttribute("id", newId);
        copy.setAttribute("src", newSrc);
        quiz.assets.appendChild(copy);
        renamed.set(id, newId);
      }
      el.setAttribute(name, renamed.get(id));
    }
  }
}

function editEquation(asset) {
  const src = asset.getAttribute("src") || "";
  state.equationToken = "eq" + Date.now();
  send("OnEditEquation", state.equationToken, src.replace(/\.[^.]*$/, ""));
}

// Before the author's save the window names the assets whose files are gone; they are shown,
// and the save goes on.
async function checkAssetsThenSend(request) {
  const list = Array.from(quiz.assets.children).filter((a) => a.hasAttribute("src"))
    .map((a) => ({ id: a.getAttribute("id"), src: a.getAttribute("src") }));
  let missing = [];
  try {
    const answer = await send("GetInvalidAssets", list);
    if (Array.isArray(answer)) missing = answer.map(String);
  } catch (e) {
    missing = [];
  }
  state.invalidAssets = new Set(missing);
  const names = missing.map((id) => { const a = assetById(id); return a ? a.getAttribute("src") : id; });
  state.message = names.length > 0 ? t("QUIZ_EDITOR_MEDIA_MISSING_LIST").replace("{FILES}", names.join(", ")) : "";
  state.formDirty = true;
  render();
  send(request);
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
    state.formDirty = true;
    render();
  },
  LoadQuiz(path) {
    state.newQuiz = false;
    openQuiz(readFile(String(path)));
  },
  CallOpenSelectedQuiz() {
    state.quizOpen = true;
    // The host sets the ribbon up afresh for an opened quiz: it hears the whole state again.
    state.lastSent = {};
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
  // 0 blocks the save: no quiz, or slides the player could not play, which the author is told of.
  ValidateQuiz() {
    if (!state.quizOpen) return 0;
    const faults = quizFaults();
    if (faults.length === 0) return 1;
    select(faults[0].index);
    render();
    const lines = faults.map((f) => t("QUIZ_EDITOR_SLIDE_NUMBER").replace("{N}", String(f.index + 1)) + " (" + f.kind + "): " + f.fault);
    send("ShowAlert", "1", t("QUIZ_EDITOR_FAULTS") + "\n" + lines.join("\n"));
    return 0;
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
    rebaseHistory();
    render();
  },
  GetQuizTitle() {
    return quiz.title;
  },
  SetQuizType(type) {
    // A new quiz starts graded until the host names its kind: a survey made so starts afresh,
    // without the graded defaults.
    const fresh = state.newQuiz;
    state.newQuiz = false;
    if (fresh && String(type) !== quiz.type) quiz.reset(String(type));
    else quiz.type = String(type);
    quiz.applyTypeDefaults();
    rebaseHistory();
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
  // The media file the author chose after "BrowseFile".
  FileSelected(path) {
    const use = state.pendingFileUse;
    state.pendingFileUse = null;
    if (use && typeof use === "object" && MEDIA[use.kind]) mediaChosen(use, path);
  },
  FileCopyComplete(done) {
    mediaCopied(done);
  },
  // The equation the window's editor changed: its picture is shown again.
  EquationEdited(token, picture) {
    if (String(token) !== state.equationToken) return;
    state.equationToken = null;
    if (picture) {
      state.pictureVersion += 1;
      dialogApplied();
    }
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
    state.message = "";
    state.invalidAssets = new Set();
    state.mediaNames = new Map();
    quiz.reset("graded");
    state.newQuiz = true;
    state.quizOpen = true;
    state.lastSent = {};
    state.changed = false;
    state.current = -1;
    state.selected = new Set();
    resetHistory();
    render();
    send("NewQuiz");
  },
  CallOpenQuiz() { send("OpenQuiz"); },
  CallSaveQuiz() { send("SaveQuiz"); },
  CallSaveQuizAs() { send("SaveQuizAs"); },
  CallExport() { send("Export"); },
  // Slides that are not ready are listed in the window's warning instead.
  CallPublishQuiz() {
    const faults = quizFaults();
    if (faults.length > 0) send("ShowInvalidQuestionsDialog", faults.map((f) => ({ number: f.index + 1, text: f.kind + ": " + f.fault })));
    else send("PublishQuiz");
  },
  CallPreviewQuiz() { send("PreviewQuiz", calls.GetSkinId(), calls.GetSkinModuleId()); },
  CallPreviewQuestion() {
    if (state.current >= 0) send("PreviewQuestion", state.current, calls.GetSkinId(), calls.GetSkinModuleId());
  },
  CallShowQuizSettings() { showSettingsDialog(); },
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
    state.message = "";
    state.invalidAssets = new Set();
    quiz.reset("graded");
    state.quizOpen = false;
    state.lastSent = {};
    state.changed = false;
    state.current = -1;
    state.selected = new Set();
    resetHistory();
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
  // The dialog manager's answers.
  EditFeedbackDialog_OnDialogData(name, text) {
    const target = dialogSlide();
    if (!target || target.name !== String(name) || !/Feedback$/.test(target.name)) return;
    const el = quiz.child(target.slide, target.name) ||
      form.insertChild(target.slide, target.slide.localName, target.name, [target.name, {}, ""]);
    el.textContent = String(text ?? "");
    dialogApplied();
  },
  EditFeedbackDialog_OnDialogClosed() { state.dialogFor = null; },
  SettingsDialog_OnDialogData(kind, xml) {
    if (String(kind) !== "settings" || !state.quizOpen) return;
    applySettings(xml);
    dialogApplied();
  },
  EditLikertScaleDialog_OnDialogData(kind, xml) {
    const target = dialogSlide();
    const el = readXml(xml, "scaleLabels");
    const scale = target ? quiz.child(target.slide, "scaleLabels") : null;
    if (String(kind) !== "scaleLabels" || !el || !scale) return;
    const labels = Array.from(el.children).filter((c) => c.localName === "label").map((c) => c.textContent);
    if (labels.length < 2) return;
    for (const old of Array.from(scale.children)) old.remove();
    for (const text of labels) scale.appendChild(quiz.element("label", {}, text));
    dialogApplied();
  },
  EditLikertScaleDialog_OnDialogClosed() { state.dialogFor = null; },
  HyperlinkDialog_OnDialogData(url, text) {
    const target = dialogSlide();
    if (target && applyLink(target.slide, String(url ?? ""), String(text ?? ""))) dialogApplied();
  },
  ColorDialog_OnDialogData(color) {
    if (state.quizOpen && applyColor(color)) dialogApplied();
  },
  // The answer of the box that told the author what blocks a save: nothing more to do.
  ShowAlertResult() {},
  // The label files: the page's one open dialog, and its one save dialog.
  FileDialog_SelectComplete(path) {
    if (state.quizOpen) loadLabelFile(path);
  },
  FileDialog_SelectCancelled() {},
  FileDialog_SaveComplete(path) {
    $("status").textContent = t("QUIZ_EDITOR_LABELS_SAVED").replace("{FILE}", String(path ?? ""));
  },
  FileDialog_SaveCancelled() {
    $("status").textContent = t("QUIZ_EDITOR_LABELS_NOT_SAVED");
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
    return newAssetId();
  },
  ClipboardContentTypeChanged(type) {
    state.clipboardType = ["questions", "text", "unknown"].includes(String(type)) ? String(type) : "unknown";
    render();
  },
};
// The window's call sees, and may change, the quiz with the author's typing settled.
for (const [name, fn] of Object.entries(calls))
  bridge.addCallback(name, (...args) => {
    settleHistory();
    return fn(...args);
  });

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
// Ctrl+A selects the text of a field; elsewhere it would select the whole page's texts.
document.addEventListener("keydown", (event) => {
  if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "a" && !inTextField())
    event.preventDefault();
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
$("save").addEventListener("click", () => checkAssetsThenSend("SaveQuiz"));
$("save-close").addEventListener("click", () => checkAssetsThenSend("SaveAndClose"));
$("menu").addEventListener("click", (event) => {
  const item = event.target instanceof Element ? event.target.closest("[data-action]") : null;
  if (!item) return;
  hideMenus();
  ({ duplicate: duplicateSelected, delete: deleteSelected, up: () => moveSelected(-1), down: () => moveSelected(1),
    copy: copySelected, paste: pasteSlides })[item.dataset.action]();
});
$("title").addEventListener("input", () => {
  setTitle($("title").value);
  markChanged($("title"));
});

// Undo and redo of the quiz: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z. A text field with the focus keeps
// its own undo of what is typed in it; once it has lost the focus, its typing is one step.
document.addEventListener("keydown", (event) => {
  if (!event.ctrlKey || event.altKey || event.metaKey) return;
  const key = event.key.toLowerCase();
  const isUndo = key === "z" && !event.shiftKey;
  const isRedo = key === "y" || (key === "z" && event.shiftKey);
  if ((!isUndo && !isRedo) || inTextField()) return;
  event.preventDefault();
  if (isUndo) undo();
  else redo();
});
// The author's input may change the quiz: the last step's state is written out first. Keys
// typed on in the same field belong to its step.
for (const type of ["click", "keydown", "input", "change", "paste", "cut", "drop"])
  window.addEventListener(type, (event) => {
    if (undoHistory.pending?.step && event.target !== undoHistory.group) settleHistory();
  }, true);
document.addEventListener("focusout", () => {
  settleHistory();
  undoHistory.group = null;
});

// The window's dialog manager asks for the label file and answers "FileDialog_…"; it writes a saved one itself.
$("labels-load").addEventListener("click", () => {
  if (state.quizOpen) send("FileDialog_ShowOpenDialog", t("IMPORT_LANG_FILES_FILTER"));
});
$("labels-save").addEventListener("click", () => {
  if (state.quizOpen) send("FileDialog_ShowSaveAsDialog", t("IMPORT_LANG_FILES_FILTER"), labelsFileText());
});
$("settings").addEventListener("click", showSettingsDialog);
$("report").addEventListener("click", showReportDialog);
$("color").addEventListener("click", showColorDialog);
$("demo").addEventListener("click", () => send("ShowQuizDemo", calls.GetSkinId(), calls.GetSkinModuleId(), demoQuizXml()));
$("help").addEventListener("click", () => send("Help"));
$("update").addEventListener("click", () => send("Update"));
$("about").addEventListener("click", () => send("About"));

resetHistory();
render();
send("OnApplicationLoaded");
askForGuids();
