// The quiz document of the editor page: the quiz XML as a DOM, the new slide of every kind,
// the texts the host reads, and the packing of copied slides and of the slide picture.
"use strict";

const QUIZ_NS = "http://www.torvane.com/lumbrel/quiz/1";
const XSI_NS = "http://www.w3.org/2001/XMLSchema-instance";
// The installed default skin, which a new quiz uses.
const DEFAULT_SKIN_ID = "{4F2A7C3E-9B1D-4E58-A6C0-3D8E5F7B2A91}";
const DEFAULT_SKIN_MODULE_ID = "default";
// The passing score, in percent, of a new graded quiz and of the settings dialog without one.
const DEFAULT_PASSING_SCORE = "80";
const DEFAULT_POINTS = 10;
const DEFAULT_ATTEMPTS = 1;
// Attributes of a slide or its parts that name an asset.
const ASSET_REFERENCES = ["imageId", "soundId", "videoId", "equationId", "flashId"];

// One entry per add command: the element the quiz loader reads for it, whether it is graded
// (points and attempts), and the parts that make the smallest slide the quiz schema accepts.
// A part is [name, attributes, children] or [name, attributes, "text"].
const SLIDE_TEMPLATES = {
  addTrueFalse: { element: "trueFalseQuestion", graded: true,
    parts: (t) => [["answers", { correctAnswerIndex: "0" }, [["answer", {}, t("QUIZ_EDITOR_ANSWER_TRUE")], ["answer", {}, t("QUIZ_EDITOR_ANSWER_FALSE")]]]] },
  addMultipleChoice: { element: "multipleChoiceQuestion", graded: true,
    parts: (t) => [["answers", { correctAnswerIndex: "0" }, answers(t, 2)]] },
  addMultipleResponce: { element: "multipleResponseQuestion", graded: true,
    parts: (t) => [["answers", {}, [["answer", { correct: "true" }, answerText(t, 1)], ["answer", { correct: "false" }, answerText(t, 2)]]]] },
  addTypeIn: { element: "fillInTheBlankQuestion", graded: true,
    parts: (t) => [["answers", {}, answers(t, 1)]] },
  addMatching: { element: "matchingQuestion", graded: true,
    parts: (t) => [...matchingItems(t), ["matches", {}, [["match", { premiseId: "p1", responseId: "r1" }, []], ["match", { premiseId: "p2", responseId: "r2" }, []]]]] },
  addSequence: { element: "sequenceQuestion", graded: true,
    parts: (t) => [["answers", {}, answers(t, 2)]] },
  addNumeric: { element: "numericQuestion", graded: true,
    parts: () => [["answers", {}, [["equal", { value: "0" }, []]]]] },
  addFillInTheBlank: { element: "fillInTheBlankQuestionEx", graded: true,
    parts: (t) => [["details", {}, [["text", { value: t("QUIZ_EDITOR_BLANK_TEXT") }, []], ["blank", {}, answers(t, 1)]]]] },
  addMultiplceChoiceText: { element: "multipleChoiceTextQuestion", graded: true,
    parts: (t) => [["details", {}, [["text2", { value: t("QUIZ_EDITOR_BLANK_TEXT") }, []], ["blank2", { correctAnswerIndex: "0" }, answers(t, 2)]]]] },
  addWordBank: { element: "wordBankQuestion", graded: true,
    parts: (t) => [["details", {}, [["wbStaticText", { value: t("QUIZ_EDITOR_BLANK_TEXT") }, []], ["wbWord", { value: answerText(t, 1) }, []]]]] },
  addEssay: { element: "essayQuestion", graded: false, parts: () => [] },
  // The picture is the author's next choice; the area names the picture the slide will show.
  addHotspot: { element: "hotspotQuestion", graded: true,
    parts: (t, id) => [["hotAreas", { imageId: id + "_image", imageWidth: "0" }, [["rectangle", { x: "0", y: "0", width: "40", height: "40" }, []]]]] },
  addLikertScale: { element: "likertScaleQuestion", graded: false,
    parts: (t) => [["statements", {}, [["statement", {}, t("QUIZ_EDITOR_STATEMENT")]]],
      ["scaleLabels", { showNumbersOnScale: "false" }, [["label", {}, t("QUIZ_EDITOR_SCALE_DISAGREE")], ["label", {}, t("QUIZ_EDITOR_SCALE_AGREE")]]]] },
  addYesNo: { element: "yesNoQuestion", graded: false,
    parts: (t) => [["answers", {}, [["answer", {}, t("QUIZ_EDITOR_ANSWER_YES")], ["answer", {}, t("QUIZ_EDITOR_ANSWER_NO")]]]] },
  addPickOne: { element: "pickOneQuestion", graded: false, parts: (t) => [["answers", {}, answers(t, 2)]] },
  addPickMany: { element: "pickManyQuestion", graded: false, parts: (t) => [["answers", {}, answers(t, 2)]] },
  addShortAnswer: { element: "shortAnswerQuestion", graded: false, parts: () => [] },
  addNumericSurvey: { element: "numericSurveyQuestion", graded: false, parts: () => [] },
  addRanking: { element: "rankingQuestion", graded: false, parts: (t) => [["answers", {}, answers(t, 3)]] },
  addMatchingSurvey: { element: "matchingSurveyQuestion", graded: false, parts: (t) => matchingItems(t) },
  addWhichWord: { element: "whichWordQuestion", graded: false,
    parts: (t) => [["details", {}, [["wwStaticText", { value: t("QUIZ_EDITOR_BLANK_TEXT") }, []], ["wwBlank", {}, []]]],
      ["words", {}, [["word", {}, answerText(t, 1)]]]] },
  addFillInTheBlankSurvey: { element: "fillInTheBlankSurveyQuestion", graded: false,
    parts: (t) => [["details", {}, [["fbsText", { value: t("QUIZ_EDITOR_BLANK_TEXT") }, []], ["fbsBlank", {}, []]]]] },
  addMultiplceChoiceTextSurvey: { element: "multipleChoiceTextSurveyQuestion", graded: false,
    parts: (t) => [["details", {}, [["mctsText", { value: t("QUIZ_EDITOR_BLANK_TEXT") }, []], ["mctsBlank", {}, answers(t, 2)]]]] },
  addBlankSlide: { element: "blankSlide", graded: false, description: true, parts: () => [] },
};

function answerText(t, n) {
  return t("QUIZ_EDITOR_ANSWER").replace("{N}", String(n));
}

function answers(t, count) {
  const list = [];
  for (let n = 1; n <= count; ++n) list.push(["answer", {}, answerText(t, n)]);
  return list;
}

function matchingItems(t) {
  const item = (id, key, n) => ["item", { id }, [["text", {}, t(key).replace("{N}", String(n))]]];
  return [["premises", {}, [item("p1", "QUIZ_EDITOR_PREMISE", 1), item("p2", "QUIZ_EDITOR_PREMISE", 2)]],
    ["responses", {}, [item("r1", "QUIZ_EDITOR_RESPONSE", 1), item("r2", "QUIZ_EDITOR_RESPONSE", 2)]]];
}

// An asset's file is one name of the work folder; a copied or imported asset naming anything
// else is left out.
function isPlainFileName(name) {
  return typeof name === "string" && name !== "" && name !== "." && name !== ".." && !/[\/\\\0]/.test(name);
}

function isSafeAsset(asset) {
  return !asset.hasAttribute("src") || isPlainFileName(asset.getAttribute("src"));
}

// The element's kind for the slide list: the first add command whose template makes it. The
// list asks for every slide at each redraw, so the answers are looked up in a table.
const COMMANDS_OF_ELEMENTS = new Map();
for (const [command, template] of Object.entries(SLIDE_TEMPLATES))
  if (!COMMANDS_OF_ELEMENTS.has(template.element)) COMMANDS_OF_ELEMENTS.set(template.element, command);

function commandOfElement(name) {
  return COMMANDS_OF_ELEMENTS.get(name) ?? null;
}

class QuizDocument {
  constructor(texts) {
    this.texts = texts;
    this.reset("graded");
  }

  t(key) {
    return this.texts(key);
  }

  // A new empty quiz of the type.
  reset(type) {
    const doc = document.implementation.createDocument(QUIZ_NS, "quiz", null);
    const quiz = doc.documentElement;
    quiz.setAttributeNS("http://www.w3.org/2000/xmlns/", "xmlns:xsi", XSI_NS);
    quiz.setAttributeNS(XSI_NS, "xsi:schemaLocation", QUIZ_NS + " quiz.xsd");
    quiz.setAttribute("title", "");
    quiz.setAttribute("type", type === "survey" ? "survey" : "graded");
    this.doc = doc;
    const settings = this.ensure(quiz, "settings");
    settings.setAttribute("version", "6");
    const skin = this.ensure(settings, "skin_v6");
    skin.setAttribute("skinId", DEFAULT_SKIN_ID);
    skin.setAttribute("skinModuleId", DEFAULT_SKIN_MODULE_ID);
    this.ensure(quiz, "assets");
    this.ensure(quiz, "questions");
    this.applyTypeDefaults();
  }

  // A graded quiz has a passing score from the start, the one the settings dialog offers, so
  // that it publishes for an LMS before that dialog was ever opened; one it has stays.
  applyTypeDefaults() {
    if (this.type !== "graded") return;
    const settings = this.ensure(this.ensure(this.root, "settings"), "quiz");
    if (this.child(settings, "passingScore")) return;
    settings.appendChild(this.element("passingScore", { value: DEFAULT_PASSING_SCORE, unit: "percent" }, []));
  }

  // Takes the text of a quiz.xml; false (and the document unchanged) when it is no quiz.
  load(text) {
    const doc = new DOMParser().parseFromString(text, "application/xml");
    if (doc.getElementsByTagName("parsererror").length > 0) return false;
    const root = doc.documentElement;
    if (!root || root.localName !== "quiz" || root.namespaceURI !== QUIZ_NS) return false;
    this.doc = doc;
    return true;
  }

  get root() {
    return this.doc.documentElement;
  }

  // The child of that name in the quiz namespace, made in its place when missing.
  ensure(parent, name) {
    const found = this.child(parent, name);
    if (found) return found;
    const made = this.doc.createElementNS(QUIZ_NS, name);
    const order = { quiz: ["settings", "assets", "questions"], settings: ["environment", "quiz", "skin", "skin_v6", "question"] }[parent.localName] || [];
    const rank = order.indexOf(name);
    let before = null;
    for (const c of parent.children) {
      if (rank >= 0 && order.indexOf(c.localName) > rank) { before = c; break; }
    }
    parent.insertBefore(made, before);
    return made;
  }

  child(parent, name) {
    for (const c of parent.children) if (c.localName === name && c.namespaceURI === QUIZ_NS) return c;
    return null;
  }

  element(name, attributes, content) {
    const el = this.doc.createElementNS(QUIZ_NS, name);
    for (const [k, v] of Object.entries(attributes)) el.setAttribute(k, v);
    if (typeof content === "string") el.textContent = content;
    else for (const part of content) el.appendChild(this.element(...part));
    return el;
  }

  get questions() {
    return this.ensure(this.root, "questions");
  }

  get assets() {
    return this.ensure(this.root, "assets");
  }

  slides() {
    return Array.from(this.questions.children);
  }

  get title() {
    return this.root.getAttribute("title") || "";
  }

  set title(value) {
    this.root.setAttribute("title", String(value));
  }

  get type() {
    return this.root.getAttribute("type") === "survey" ? "survey" : "graded";
  }

  set type(value) {
    this.root.setAttribute("type", value === "survey" ? "survey" : "graded");
  }

  skinSettings() {
    const settings = this.ensure(this.root, "settings");
    return this.child(settings, "skin_v6") || this.child(settings, "skin") || this.ensure(settings, "skin_v6");
  }

  // Every id given anywhere in the quiz.
  usedIds() {
    const ids = new Set();
    for (const el of this.doc.querySelectorAll("[id]")) ids.add(el.getAttribute("id"));
    return ids;
  }

  newId(prefix, taken = new Set()) {
    const used = this.usedIds();
    for (let n = 1; ; ++n) {
      const id = prefix + n;
      if (!used.has(id) && !taken.has(id)) return id;
    }
  }

  defaultPoints() {
    return this.questionDefault("defaultPointsCount", DEFAULT_POINTS);
  }

  defaultAttempts() {
    return this.questionDefault("defaultAttemptsCount", DEFAULT_ATTEMPTS);
  }

  questionDefault(name, fallback) {
    const settings = this.child(this.root, "settings");
    const question = settings && this.child(settings, "question");
    const value = question && this.child(question, name);
    const number = value ? parseInt(value.textContent, 10) : NaN;
    return Number.isFinite(number) && number >= 0 ? number : fallback;
  }

  // The new slide of the command, or null for a command no template knows.
  makeSlide(command) {
    if (!Object.prototype.hasOwnProperty.call(SLIDE_TEMPLATES, command)) return null;
    const template = SLIDE_TEMPLATES[command];
    const id = this.newId("q");
    const attributes = { id };
    if (template.graded) {
      attributes.points = String(this.defaultPoints());
      attributes.attempts = String(this.defaultAttempts());
    }
    const t = (key) => this.t(key);
    const parts = [["direction", {}, t(command === "addBlankSlide" ? "QUIZ_EDITOR_NEW_SLIDE_TITLE" : "QUIZ_EDITOR_NEW_QUESTION")]];
    if (template.description) parts.push(["description", {}, t("QUIZ_EDITOR_NEW_SLIDE_DESCRIPTION")]);
    parts.push(...template.parts(t, id));
    return this.element(template.element, attributes, parts);
  }

  insertSlide(slide, index) {
    const list = this.slides();
    this.questions.insertBefore(slide, index < list.length ? list[index] : null);
  }

  // A copy of the slide under a new id (the ids of the hotspot picture follow it).
  duplicate(slide, taken = new Set()) {
    const copy = slide.cloneNode(true);
    this.renameSlide(copy, taken);
    return copy;
  }

  renameSlide(slide, taken) {
    const old = slide.getAttribute("id");
    const id = this.newId("q", taken);
    taken.add(id);
    slide.setAttribute("id", id);
    if (old) {
      for (const area of slide.getElementsByTagNameNS(QUIZ_NS, "hotAreas"))
        if (area.getAttribute("imageId") === old + "_image") area.setAttribute("imageId", id + "_image");
    }
  }

  direction(slide) {
    const el = this.child(slide, "direction");
    return el ? el.textContent : "";
  }

  setDirection(slide, text) {
    this.ensureFirst(slide, "direction").textContent = text;
  }

  ensureFirst(slide, name) {
    const found = this.child(slide, name);
    if (found) return found;
    const made = this.doc.createElementNS(QUIZ_NS, name);
    slide.insertBefore(made, slide.firstChild);
    return made;
  }

  // The asset ids that the slides use, each with its asset element when the quiz has one.
  assetsOf(slides) {
    const byId = new Map();
    for (const a of this.assets.children) if (a.hasAttribute("id")) byId.set(a.getAttribute("id"), a);
    const used = new Map();
    for (const slide of slides) {
      for (const el of [slide, ...slide.getElementsByTagName("*")])
        for (const name of ASSET_REFERENCES)
          if (el.hasAttribute(name) && byId.has(el.getAttribute(name))) used.set(el.getAttribute(name), byId.get(el.getAttribute(name)));
    }
    return used;
  }

  // Asset id to file name, for the question clipboard.
  resources(assets = null) {
    const map = {};
    const list = assets ? Array.from(assets.values()) : Array.from(this.assets.children);
    for (const a of list) if (a.hasAttribute("id") && a.hasAttribute("src")) map[a.getAttribute("id")] = a.getAttribute("src");
    return map;
  }

  // The copied slides with the assets they use, as the page's own clipboard text.
  packSlides(slides) {
    const doc = document.implementation.createDocument(QUIZ_NS, "copiedQuestions", null);
    const assets = doc.createElementNS(QUIZ_NS, "assets");
    for (const a of this.assetsOf(slides).values()) assets.appendChild(doc.importNode(a, true));
    const questions = doc.createElementNS(QUIZ_NS, "questions");
    for (const s of slides) questions.appendChild(doc.importNode(s, true));
    doc.documentElement.appendChild(assets);
    doc.documentElement.appendChild(questions);
    return new XMLSerializer().serializeToString(doc);
  }

  // Inserts copied slides at the index with the renamed assets: renaming maps a copied asset id
  // to {id, src}. Returns the inserted slides; none for a text that is no copy.
  unpackSlides(text, renaming, index) {
    const doc = new DOMParser().parseFromString(String(text), "application/xml");
    const root = doc.documentElement;
    if (doc.getElementsByTagName("parsererror").length > 0 || !root || root.localName !== "copiedQuestions") return [];
    const renamed = new Map();
    const existing = new Set(Array.from(this.assets.children, (a) => a.getAttribute("id")));
    const copiedAssets = root.getElementsByTagNameNS(QUIZ_NS, "assets")[0];
    for (const a of copiedAssets ? Array.from(copiedAssets.children) : []) {
      if (!isSafeAsset(a)) continue;
      const id = a.getAttribute("id");
      const entry = renaming && typeof renaming === "object" ? renaming[id] : undefined;
      const asset = this.doc.importNode(a, true);
      if (entry && typeof entry === "object" && entry.id) {
        if (entry.src && !isPlainFileName(String(entry.src))) continue;
        renamed.set(id, String(entry.id));
        asset.setAttribute("id", String(entry.id));
        if (entry.src) asset.setAttribute("src", String(entry.src));
      }
      // A resource the quiz already has (the same file) is used as it is.
      if (!existing.has(asset.getAttribute("id"))) {
        this.assets.appendChild(asset);
        existing.add(asset.getAttribute("id"));
      }
    }
    const questions = root.getElementsByTagNameNS(QUIZ_NS, "questions")[0];
    const inserted = [];
    const taken = new Set();
    for (const s of questions ? Array.from(questions.children) : []) {
      if (!commandOfElement(s.localName)) continue;
      const slide = this.doc.importNode(s, true);
      for (const el of [slide, ...slide.getElementsByTagName("*")])
        for (const name of ASSET_REFERENCES)
          if (el.hasAttribute(name) && renamed.has(el.getAttribute(name))) el.setAttribute(name, renamed.get(el.getAttribute(name)));
      this.renameSlide(slide, taken);
      this.insertSlide(slide, index + inserted.length);
      inserted.push(slide);
    }
    return inserted;
  }

  // Appends the listed slides of another quiz (all of them without a list), with the assets
  // they use that this quiz lacks.
  appendFrom(text, indices) {
    const doc = new DOMParser().parseFromString(String(text), "application/xml");
    const root = doc.documentElement;
    if (doc.getElementsByTagName("parsererror").length > 0 || !root || root.localName !== "quiz") return 0;
    const questions = root.getElementsByTagNameNS(QUIZ_NS, "questions")[0];
    const source = questions ? Array.from(questions.children) : [];
    const wanted = indices === null ? source.map((_, i) => i) : indices;
    const existing = new Set(Array.from(this.assets.children, (a) => a.getAttribute("id")));
    const theirAssets = root.getElementsByTagNameNS(QUIZ_NS, "assets")[0];
    for (const a of theirAssets ? Array.from(theirAssets.children) : []) {
      if (isSafeAsset(a) && !existing.has(a.getAttribute("id"))) this.assets.appendChild(this.doc.importNode(a, true));
    }
    const taken = new Set();
    let count = 0;
    for (const i of wanted) {
      if (i < 0 || i >= source.length || !commandOfElement(source[i].localName)) continue;
      const slide = this.doc.importNode(source[i], true);
      if (this.usedIds().has(slide.getAttribute("id")) || !slide.getAttribute("id")) this.renameSlide(slide, taken);
      this.questions.appendChild(slide);
      ++count;
    }
    return count;
  }

  // The text the host reads: every backslash of the content as a reference and every line
  // feed as backslash-n, which the host turns back into line feeds.
  static hostText(node) {
    const xml = new XMLSerializer().serializeToString(node);
    return xml.replace(/\\/g, "&#92;").replace(/\r/g, "&#13;").replace(/\n/g, "\\n");
  }

  xml() {
    return QuizDocument.hostText(this.doc).replace(/^(<\?xml[^>]*\?>)?/, '<?xml version="1.0" encoding="UTF-8"?>\\n');
  }
}

// "label####value####..." of the quiz's settings, and "points####attempts".
function exportSettingsText(quiz, t, forAll) {
  const settings = quiz.child(quiz.root, "settings");
  const quizSettings = settings && quiz.child(settings, "quiz");
  const value = (name) => {
    const el = quizSettings && quiz.child(quizSettings, name);
    return el ? el : null;
  };
  const pairs = [[t("QUIZ_EDITOR_EXPORT_TITLE"), quiz.title],
    [t("QUIZ_EDITOR_EXPORT_TYPE"), t(quiz.type === "survey" ? "QUIZ_EDITOR_TYPE_SURVEY" : "QUIZ_EDITOR_TYPE_GRADED")],
    [t("QUIZ_EDITOR_EXPORT_QUESTIONS"), String(quiz.slides().length)]];
  if (quiz.type === "graded") {
    const passing = value("passingScore");
    const score = passing ? passing.getAttribute("value") + (passing.getAttribute("unit") === "point" ? "" : "%") : DEFAULT_PASSING_SCORE + "%";
    pairs.push([t("QUIZ_EDITOR_EXPORT_PASSING_SCORE"), score]);
  }
  if (forAll) {
    const limit = value("timeLimit");
    const limited = limit && limit.getAttribute("enabled") === "true";
    pairs.push([t("QUIZ_EDITOR_EXPORT_TIME_LIMIT"), limited ? limit.getAttribute("value") : t("QUIZ_EDITOR_EXPORT_NONE")]);
    const random = value("randomizeQuestions");
    pairs.push([t("QUIZ_EDITOR_EXPORT_RANDOM"), t(random && random.textContent === "true" ? "QUIZ_EDITOR_YES" : "QUIZ_EDITOR_NO")]);
  }
  return pairs.map(([label, v]) => label + "####" + v).join("####");
}

// A zlib stream of stored blocks (no compression) around the bytes.
function zlibStored(bytes) {
  const blocks = Math.max(1, Math.ceil(bytes.length / 65535));
  const out = new Uint8Array(2 + bytes.length + blocks * 5 + 4);
  let at = 0;
  out[at++] = 0x78;
  out[at++] = 0x01;
  for (let b = 0; b < blocks; ++b) {
    const start = b * 65535;
    const length = Math.min(65535, bytes.length - start);
    out[at++] = b === blocks - 1 ? 1 : 0;
    out[at++] = length & 0xff;
    out[at++] = length >> 8;
    out[at++] = ~length & 0xff;
    out[at++] = (~length >> 8) & 0xff;
    out.set(bytes.subarray(start, start + length), at);
    at += length;
  }
  let a = 1, s = 0;
  for (let i = 0; i < bytes.length; ++i) {
    a = (a + bytes[i]) % 65521;
    s = (s + a) % 65521;
  }
  const adler = ((s << 16) | a) >>> 0;
  out[at++] = adler >>> 24;
  out[at++] = (adler >>> 16) & 0xff;
  out[at++] = (adler >>> 8) & 0xff;
  out[at++] = adler & 0xff;
  return out;
}

function base64(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// "name;w;h;" and the Base64 of the canvas's pixels as ARGB rows from the top.
function screenshotText(name, canvas) {
  const w = canvas.width, h = canvas.height;
  const rgba = canvas.getContext("2d").getImageData(0, 0, w, h).data;
  const argb = new Uint8Array(w * h * 4);
  for (let i = 0; i < w * h; ++i) {
    argb[i * 4] = rgba[i * 4 + 3];
    argb[i * 4 + 1] = rgba[i * 4];
    argb[i * 4 + 2] = rgba[i * 4 + 1];
    argb[i * 4 + 3] = rgba[i * 4 + 2];
  }
  return name + ";" + w + ";" + h + ";" + base64(zlibStored(argb));
}
