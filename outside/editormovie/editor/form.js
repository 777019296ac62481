// The slide form: one rule table, written from the quiz schema, says for each element of a slide
// (by its path from the slide element) which of its values the author edits and how they are
// typed, which children repeat within which bounds and what a new child looks like. The form is
// drawn from the table; an element the table does not know is neither shown nor touched.
"use strict";

const UNBOUNDED = Infinity;

// Value kinds: "text" (an element's text), "line" (an attribute's text), "boolean", "unsigned"
// (xs:unsignedInt), "decimal" (xs:double, xs:float). A value that does not read as its kind is
// not written; its field shows the fault.
const VALUE_PATTERNS = {
  unsigned: /^(0|[1-9][0-9]{0,9})$/,
  decimal: /^-?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?$/,
};

function valueFits(kind, text) {
  if (kind === "unsigned") return VALUE_PATTERNS.unsigned.test(text) && Number(text) <= 4294967295;
  if (kind === "decimal") return VALUE_PATTERNS.decimal.test(text);
  return true;
}

// A child rule: [element, minOccurs, maxOccurs, template of a new child or null]. A template is
// (quiz, parent, t) → [name, attributes, content] as QuizDocument.element takes it.
const textChild = (name, key) => (q, parent, t) => [name, {}, t(key).replace("{N}", String(countOf(q, parent, name) + 1))];
const valueChild = (name, key, extra = {}) => (q, parent, t) => [name, { value: t(key).replace("{N}", String(countOf(q, parent, name) + 1)), ...extra }, []];
const answerChild = (extra = {}) => (q, parent, t) => ["answer", extra, t("QUIZ_EDITOR_ANSWER").replace("{N}", String(countOf(q, parent, "answer") + 1))];
const itemChild = (prefix, key) => (q, parent, t) =>
  ["item", { id: q.newId(prefix) }, [["text", {}, t(key).replace("{N}", String(countOf(q, parent, "item") + 1))]]];

function countOf(q, parent, name) {
  return Array.from(parent.children).filter((c) => c.localName === name).length;
}

const GRADED_ATTRIBUTES = { points: "unsigned", attempts: "unsigned" };
const FUZZY_ATTRIBUTES = { ...GRADED_ATTRIBUTES, acceptCorrectAnswersOnly: "boolean" };
const SURVEY_ATTRIBUTES = { skippable: "boolean" };
const GRADED_FEEDBACK = [["correctAnswerFeedback", 0, 1, null], ["incorrectAnswerFeedback", 0, 1, null], ["partialAnswerFeedback", 0, 1, null]];
const SURVEY_FEEDBACK = [["answerFeedback", 0, 1, null]];
const TEXT = { text: true };
const NUMERIC_CONDITIONS = ["equal", "notEqual", "greaterThan", "greaterThanOrEqual", "lessThan", "lessThanOrEqual", "between"];
const HOT_AREAS = ["rectangle", "oval", "freeform"];

// Rules of a slide element and its parts, keyed by path; the slide's own rule under its name.
function slideRules(element, attributes, feedback, children, parts) {
  const rules = { [element]: { attributes, children: [["direction", 1, 1, null], ...feedback, ...children] } };
  rules[element + "/direction"] = TEXT;
  for (const [name] of feedback) rules[element + "/" + name] = TEXT;
  for (const [path, rule] of Object.entries(parts)) rules[element + "/" + path] = rule;
  return rules;
}

// Choices: "index" marks the one correct answer through the parent's correctAnswerIndex (a radio
// group), an answer's "correct" attribute marks each of several (check boxes).
function choiceParts(min, max, answerAttributes, correct, answersAttributes = { shuffle: "boolean" }) {
  return {
    answers: { attributes: answersAttributes, children: [["answer", min, max, answerChild(correct === "flag" ? { correct: "false" } : {})]], correct },
    "answers/answer": { text: true, attributes: answerAttributes },
  };
}

function matchingParts(withMatches) {
  const parts = {
    premises: { children: [["item", 2, UNBOUNDED, itemChild("p", "QUIZ_EDITOR_PREMISE")]] },
    responses: { children: [["item", 2, UNBOUNDED, itemChild("r", "QUIZ_EDITOR_RESPONSE")]] },
    "premises/item": { children: [["text", 1, 1, null]] },
    "responses/item": { children: [["text", 1, 1, null]] },
    "premises/item/text": TEXT,
    "responses/item/text": TEXT,
  };
  if (withMatches) {
    parts.matches = { attributes: { shuffle: "boolean" }, children: [["match", 2, UNBOUNDED, (q, parent) => {
      const first = (list) => { const el = list && Array.from(list.children).find((c) => c.localName === "item"); return el ? el.getAttribute("id") : ""; };
      const slide = parent.parentNode;
      return ["match", { premiseId: first(q.child(slide, "premises")), responseId: first(q.child(slide, "responses")) }, []];
    }]] };
    parts["matches/match"] = { attributes: { premiseId: "premise", responseId: "response" } };
  }
  return parts;
}

// The items of a text with blanks: its static texts and its blanks, in any order.
function detailsParts(textName, blankName, blankRule, blankChildren, detailsAttributes = {}) {
  return {
    details: { attributes: detailsAttributes, mixed: true, children: [[textName, 0, UNBOUNDED, valueChild(textName, "QUIZ_EDITOR_BLANK_TEXT")], [blankName, 0, UNBOUNDED, blankChildren]] },
    ["details/" + textName]: { attributes: { value: "line" } },
    ["details/" + blankName]: blankRule,
  };
}

const FORM_RULES = {
  ...slideRules("trueFalseQuestion", GRADED_ATTRIBUTES, GRADED_FEEDBACK, [["answers", 1, 1, null]],
    choiceParts(2, 2, {}, "index")),
  ...slideRules("multipleChoiceQuestion", GRADED_ATTRIBUTES, GRADED_FEEDBACK, [["answers", 1, 1, null]],
    choiceParts(2, UNBOUNDED, { points: "unsigned", percents: "unsigned" }, "index")),
  ...slideRules("multipleResponseQuestion", FUZZY_ATTRIBUTES, GRADED_FEEDBACK, [["answers", 1, 1, null]],
    choiceParts(2, UNBOUNDED, { correct: "boolean", points: "unsigned", percents: "unsigned" }, "flag")),
  ...slideRules("sequenceQuestion", FUZZY_ATTRIBUTES, GRADED_FEEDBACK, [["answers", 1, 1, null]],
    choiceParts(2, UNBOUNDED, {}, null, {})),
  ...slideRules("fillInTheBlankQuestion", GRADED_ATTRIBUTES, GRADED_FEEDBACK, [["answers", 1, 1, null]],
    choiceParts(1, UNBOUNDED, {}, null, {})),
  ...slideRules("matchingQuestion", FUZZY_ATTRIBUTES, GRADED_FEEDBACK,
    [["premises", 1, 1, null], ["responses", 1, 1, null], ["matches", 1, 1, null]], matchingParts(true)),
  ...slideRules("numericQuestion", GRADED_ATTRIBUTES, GRADED_FEEDBACK, [["answers", 1, 1, null]], {
    answers: { mixed: true, children: NUMERIC_CONDITIONS.map((name) =>
      [name, 0, UNBOUNDED, () => [name, name === "between" ? { leftHandOperand: "0", rightHandOperand: "1" } : { value: "0" }, []]]), atLeast: 1 },
    ...Object.fromEntries(NUMERIC_CONDITIONS.map((name) => ["answers/" + name,
      { attributes: name === "between" ? { leftHandOperand: "decimal", rightHandOperand: "decimal" } : { value: "decimal" } }])),
  }),
  ...slideRules("fillInTheBlankQuestionEx", FUZZY_ATTRIBUTES, GRADED_FEEDBACK, [["details", 1, 1, null]], {
    ...detailsParts("text", "blank", { attributes: { width: "decimal" }, children: [["answer", 1, UNBOUNDED, answerChild()]] },
      (q, parent, t) => ["blank", {}, [["answer", {}, t("QUIZ_EDITOR_ANSWER").replace("{N}", "1")]]]),
    "details/blank/answer": TEXT,
  }),
  ...slideRules("multipleChoiceTextQuestion", FUZZY_ATTRIBUTES, GRADED_FEEDBACK, [["details", 1, 1, null]], {
    ...detailsParts("text2", "blank2",
      { attributes: { width: "decimal" }, children: [["answer", 2, UNBOUNDED, answerChild()]], correct: "index" },
      (q, parent, t) => ["blank2", { correctAnswerIndex: "0" }, [1, 2].map((n) => ["answer", {}, t("QUIZ_EDITOR_ANSWER").replace("{N}", String(n))])],
      { shuffle: "boolean" }),
    "details/blank2/answer": TEXT,
  }),
  ...slideRules("wordBankQuestion", FUZZY_ATTRIBUTES, GRADED_FEEDBACK, [["details", 1, 1, null], ["extraWords", 0, 1, () => ["extraWords", {}, []]]], {
    ...detailsParts("wbStaticText", "wbWord", { attributes: { value: "line", width: "decimal" } },
      (q, parent, t) => ["wbWord", { value: t("QUIZ_EDITOR_ANSWER").replace("{N}", String(countOf(q, parent, "wbWord") + 1)) }, []]),
    extraWords: { children: [["word", 0, UNBOUNDED, textChild("word", "QUIZ_EDITOR_ANSWER")]] },
    "extraWords/word": TEXT,
  }),
  ...slideRules("hotspotQuestion", FUZZY_ATTRIBUTES, GRADED_FEEDBACK, [["hotAreas", 1, 1, null]], {
    hotAreas: { attributes: { imageWidth: "decimal" }, mixed: true, children: HOT_AREAS.map((name) =>
      [name, 0, UNBOUNDED, () => [name, { x: "0", y: "0", width: "40", height: "40", ...(name === "freeform" ? { points: "0,0 40,0 20,40" } : {}) }, []]]) },
    ...Object.fromEntries(HOT_AREAS.map((name) => ["hotAreas/" + name,
      { attributes: { x: "decimal", y: "decimal", width: "decimal", height: "decimal", ...(name === "freeform" ? { points: "line" } : {}) } }])),
  }),
  ...slideRules("essayQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [], {}),
  ...slideRules("likertScaleQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [["statements", 1, 1, null], ["scaleLabels", 1, 1, null]], {
    statements: { children: [["statement", 1, UNBOUNDED, (q, parent, t) => ["statement", {}, t("QUIZ_EDITOR_STATEMENT")]]] },
    "statements/statement": TEXT,
    scaleLabels: { attributes: { showNumbersOnScale: "boolean" }, children: [["label", 2, UNBOUNDED, textChild("label", "QUIZ_EDITOR_SCALE_LABEL")]] },
    "scaleLabels/label": TEXT,
  }),
  ...slideRules("yesNoQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [["answers", 1, 1, null]], choiceParts(2, 2, {}, null)),
  ...slideRules("pickOneQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [["answers", 1, 1, null]],
    choiceParts(2, UNBOUNDED, { typeIn: "boolean" }, null, { shuffle: "boolean", typeInAnswerLabel: "line" })),
  ...slideRules("pickManyQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [["answers", 1, 1, null]],
    choiceParts(2, UNBOUNDED, { typeIn: "boolean" }, null, { shuffle: "boolean", typeInAnswerLabel: "line" })),
  ...slideRules("shortAnswerQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [], {}),
  ...slideRules("numericSurveyQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [], {}),
  ...slideRules("rankingQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [["answers", 1, 1, null]], choiceParts(3, UNBOUNDED, {}, null)),
  ...slideRules("matchingSurveyQuestion", { ...SURVEY_ATTRIBUTES, shuffle: "boolean" }, SURVEY_FEEDBACK,
    [["premises", 1, 1, null], ["responses", 1, 1, null]], matchingParts(false)),
  ...slideRules("whichWordQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [["details", 1, 1, null], ["words", 1, 1, null]], {
    ...detailsParts("wwStaticText", "wwBlank", {}, () => ["wwBlank", {}, []]),
    words: { attributes: { shuffle: "boolean" }, children: [["word", 1, UNBOUNDED, textChild("word", "QUIZ_EDITOR_ANSWER")]] },
    "words/word": TEXT,
  }),
  ...slideRules("fillInTheBlankSurveyQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [["details", 1, 1, null]],
    detailsParts("fbsText", "fbsBlank", { attributes: { width: "decimal" } }, () => ["fbsBlank", {}, []])),
  ...slideRules("multipleChoiceTextSurveyQuestion", SURVEY_ATTRIBUTES, SURVEY_FEEDBACK, [["details", 1, 1, null]], {
    ...detailsParts("mctsText", "mctsBlank", { attributes: { width: "decimal" }, children: [["answer", 2, UNBOUNDED, answerChild()]] },
      (q, parent, t) => ["mctsBlank", {}, [1, 2].map((n) => ["answer", {}, t("QUIZ_EDITOR_ANSWER").replace("{N}", String(n))])],
      { shuffle: "boolean" }),
    "details/mctsBlank/answer": TEXT,
  }),
  ...slideRules("blankSlide", {}, SURVEY_FEEDBACK, [["description", 1, 1, null]], { description: TEXT }),
};

// The names of the fields by their text keys (fieldKey): the language file's texts, in English
// here for a page that has not had "LoadI18n" yet.
const FORM_FIELD_TEXTS = {
  QUIZ_EDITOR_FIELD_ACCEPT_CORRECT_ANSWERS_ONLY: "Correct answers only",
  QUIZ_EDITOR_FIELD_ANSWER: "Answer",
  QUIZ_EDITOR_FIELD_ANSWERS: "Answers",
  QUIZ_EDITOR_FIELD_ANSWER_FEEDBACK: "Feedback",
  QUIZ_EDITOR_FIELD_ATTEMPTS: "Attempts",
  QUIZ_EDITOR_FIELD_BETWEEN: "Between",
  QUIZ_EDITOR_FIELD_BLANK: "Blank",
  QUIZ_EDITOR_FIELD_BLANK2: "List",
  QUIZ_EDITOR_FIELD_CORRECT: "Correct",
  QUIZ_EDITOR_FIELD_CORRECT_ANSWER_FEEDBACK: "Feedback when correct",
  QUIZ_EDITOR_FIELD_DESCRIPTION: "Text",
  QUIZ_EDITOR_FIELD_DETAILS: "Text with blanks",
  QUIZ_EDITOR_FIELD_DIRECTION: "Question",
  QUIZ_EDITOR_FIELD_EQUAL: "Equal to",
  QUIZ_EDITOR_FIELD_EXTRA_WORDS: "Extra words",
  QUIZ_EDITOR_FIELD_FBS_BLANK: "Blank",
  QUIZ_EDITOR_FIELD_FBS_TEXT: "Text",
  QUIZ_EDITOR_FIELD_FREEFORM: "Freeform area",
  QUIZ_EDITOR_FIELD_GREATER_THAN: "Greater than",
  QUIZ_EDITOR_FIELD_GREATER_THAN_OR_EQUAL: "At least",
  QUIZ_EDITOR_FIELD_HEIGHT: "Height",
  QUIZ_EDITOR_FIELD_HOT_AREAS: "Hot areas",
  QUIZ_EDITOR_FIELD_IMAGE_WIDTH: "Picture width",
  QUIZ_EDITOR_FIELD_INCORRECT_ANSWER_FEEDBACK: "Feedback when incorrect",
  QUIZ_EDITOR_FIELD_ITEM: "Item",
  QUIZ_EDITOR_FIELD_LABEL: "Label",
  QUIZ_EDITOR_FIELD_LEFT_HAND_OPERAND: "From",
  QUIZ_EDITOR_FIELD_LESS_THAN: "Less than",
  QUIZ_EDITOR_FIELD_LESS_THAN_OR_EQUAL: "At most",
  QUIZ_EDITOR_FIELD_MATCH: "Match",
  QUIZ_EDITOR_FIELD_MATCHES: "Matches",
  QUIZ_EDITOR_FIELD_MCTS_BLANK: "List",
  QUIZ_EDITOR_FIELD_MCTS_TEXT: "Text",
  QUIZ_EDITOR_FIELD_NOT_EQUAL: "Not equal to",
  QUIZ_EDITOR_FIELD_OVAL: "Oval area",
  QUIZ_EDITOR_FIELD_PARTIAL_ANSWER_FEEDBACK: "Feedback when partly correct",
  QUIZ_EDITOR_FIELD_PERCENTS: "Percent",
  QUIZ_EDITOR_FIELD_POINTS: "Points",
  QUIZ_EDITOR_FIELD_PREMISES: "Premises",
  QUIZ_EDITOR_FIELD_PREMISE_ID: "Premise",
  QUIZ_EDITOR_FIELD_RECTANGLE: "Rectangle area",
  QUIZ_EDITOR_FIELD_RESPONSES: "Responses",
  QUIZ_EDITOR_FIELD_RESPONSE_ID: "Response",
  QUIZ_EDITOR_FIELD_RIGHT_HAND_OPERAND: "To",
  QUIZ_EDITOR_FIELD_SCALE_LABELS: "Scale",
  QUIZ_EDITOR_FIELD_SHOW_NUMBERS_ON_SCALE: "Show numbers on the scale",
  QUIZ_EDITOR_FIELD_SHUFFLE: "Shuffle",
  QUIZ_EDITOR_FIELD_SKIPPABLE: "May be skipped",
  QUIZ_EDITOR_FIELD_STATEMENT: "Statement",
  QUIZ_EDITOR_FIELD_STATEMENTS: "Statements",
  QUIZ_EDITOR_FIELD_TEXT: "Text",
  QUIZ_EDITOR_FIELD_TEXT2: "Text",
  QUIZ_EDITOR_FIELD_TYPE_IN: "Typed answer",
  QUIZ_EDITOR_FIELD_TYPE_IN_ANSWER_LABEL: "Typed answer label",
  QUIZ_EDITOR_FIELD_VALUE: "Value",
  QUIZ_EDITOR_FIELD_WB_STATIC_TEXT: "Text",
  QUIZ_EDITOR_FIELD_WB_WORD: "Word",
  QUIZ_EDITOR_FIELD_WIDTH: "Width",
  QUIZ_EDITOR_FIELD_WORD: "Word",
  QUIZ_EDITOR_FIELD_WORDS: "Words",
  QUIZ_EDITOR_FIELD_WW_BLANK: "Blank",
  QUIZ_EDITOR_FIELD_WW_STATIC_TEXT: "Text",
  QUIZ_EDITOR_FIELD_X: "Left",
  QUIZ_EDITOR_FIELD_Y: "Top",
};

// The text key of a field or of a group: its element or attribute name.
function fieldKey(name) {
  return "QUIZ_EDITOR_FIELD_" + name.replace(/([a-z0-9])([A-Z])/g, "$1_$2").toUpperCase();
}

// ---- what blocks a save ----

// The faults of a slide that the player could not play, each as a text key; none for a sound slide.
function slideFaults(quiz, slide) {
  const faults = [];
  const name = slide.localName;
  const answersOf = (el) => (el ? Array.from(el.children).filter((c) => c.localName === "answer") : []);
  const answers = quiz.child(slide, "answers");
  if (answers && answers.hasAttribute("correctAnswerIndex")) {
    const index = Number(answers.getAttribute("correctAnswerIndex"));
    if (!(index < answersOf(answers).length)) faults.push("QUIZ_EDITOR_FAULT_NO_CORRECT_ANSWER");
  }
  if (name === "multipleResponseQuestion" && !answersOf(answers).some((a) => a.getAttribute("correct") === "true"))
    faults.push("QUIZ_EDITOR_FAULT_NO_CORRECT_ANSWER");
  const details = quiz.child(slide, "details");
  for (const blank of details ? Array.from(details.children) : []) {
    if (blank.localName === "blank2" && !(Number(blank.getAttribute("correctAnswerIndex")) < answersOf(blank).length))
      faults.push("QUIZ_EDITOR_FAULT_NO_CORRECT_ANSWER");
  }
  if (name === "matchingQuestion") {
    const ids = (list) => new Set(list ? Array.from(list.children, (c) => c.getAttribute("id")) : []);
    const premises = ids(quiz.child(slide, "premises"));
    const responses = ids(quiz.child(slide, "responses"));
    const matches = quiz.child(slide, "matches");
    for (const m of matches ? Array.from(matches.children) : [])
      if (!premises.has(m.getAttribute("premiseId")) || !responses.has(m.getAttribute("responseId"))) {
        faults.push("QUIZ_EDITOR_FAULT_BROKEN_MATCH");
        break;
      }
  }
  if (name === "numericQuestion" && (!answers || answers.children.length === 0)) faults.push("QUIZ_EDITOR_FAULT_NO_CONDITION");
  return Array.from(new Set(faults));
}

// ---- the form ----

class SlideForm {
  // quiz: the QuizDocument; t: the texts; changed(redraw, group): called after each edit the
  // author makes; typing in one field passes the field as its group.
  constructor(quiz, t, changed) {
    this.quiz = quiz;
    this.t = t;
    this.changed = changed;
    this.groups = 0;
  }

  label(name) {
    const key = fieldKey(name);
    const text = this.t(key);
    return text === key ? name : text;
  }

  // Draws the form of the slide into the container.
  show(slide, container) {
    this.groups = 0;
    container.replaceChildren();
    if (!slide || !FORM_RULES[slide.localName]) return;
    this.fill(slide, slide.localName, container);
  }

  fill(el, path, box) {
    const rule = FORM_RULES[path];
    if (rule.text) box.appendChild(this.textField(el, path));
    for (const [name, kind] of Object.entries(rule.attributes || {})) box.appendChild(this.attributeField(el, name, kind, path));
    for (const spec of rule.children || []) this.childGroup(el, path, spec, rule, box);
  }

  childGroup(parent, path, [name, min, max, template], rule, box) {
    const childPath = path + "/" + name;
    const childRule = FORM_RULES[childPath];
    if (!childRule) return;
    const children = Array.from(parent.children).filter((c) => c.localName === name && c.namespaceURI === QUIZ_NS);
    // A single text the slide may leave out (feedback) is a field that makes its element on input.
    if (max === 1 && childRule.text && !childRule.children) {
      box.appendChild(this.textField(children[0] || null, childPath, () => this.insertChild(parent, path, name, [name, {}, ""])));
      return;
    }
    const radio = rule.correct === "index" ? "correct-" + ++this.groups : null;
    const total = rule.mixed ? Array.from(parent.children).length : children.length;
    children.forEach((child, i) => {
      const set = document.createElement("fieldset");
      set.className = "part";
      set.dataset.part = childPath;
      const legend = document.createElement("legend");
      legend.textContent = this.label(name) + (max > 1 ? " " + (i + 1) : "");
      set.appendChild(legend);
      if (radio) set.appendChild(this.correctRadio(parent, child, radio));
      this.fill(child, childPath, set);
      if (children.length > min && !(rule.atLeast && total <= rule.atLeast)) {
        set.appendChild(this.button("QUIZ_EDITOR_REMOVE", "remove", () => this.removeChild(parent, child, rule)));
      }
      box.appendChild(set);
    });
    if (template && children.length < max) {
      const add = this.button("QUIZ_EDITOR_ADD_PART", "add-part", () => {
        this.insertChild(parent, path, name, template(this.quiz, parent, this.t), rule);
        this.changed(true);
      });
      add.textContent = this.t("QUIZ_EDITOR_ADD_PART").replace("{NAME}", this.label(name));
      add.dataset.path = childPath;
      box.appendChild(add);
    }
  }

  button(key, className, action) {
    const b = document.createElement("button");
    b.type = "button";
    b.className = className;
    b.textContent = this.t(key);
    b.addEventListener("click", action);
    return b;
  }

  // One answer of a radio group: the parent's correctAnswerIndex names it (past the last: none).
  correctRadio(parent, child, group) {
    const label = document.createElement("label");
    label.className = "correct";
    const input = document.createElement("input");
    input.type = "radio";
    input.name = group;
    const siblings = () => Array.from(parent.children).filter((c) => c.localName === child.localName);
    input.checked = Number(parent.getAttribute("correctAnswerIndex")) === siblings().indexOf(child);
    input.addEventListener("change", () => {
      const index = siblings().indexOf(child);
      parent.setAttribute("correctAnswerIndex", String(index));
      // Answers that carry their own flag keep it in step with the index.
      for (const [i, s] of siblings().entries()) if (s.hasAttribute("correct")) s.setAttribute("correct", String(i === index));
      this.changed();
    });
    label.append(input, document.createTextNode(" " + this.t("QUIZ_EDITOR_CORRECT")));
    return label;
  }

  // A new child in its place: after the last child of its own or an earlier rule (any child of a
  // mixed list), so that elements the form does not know keep their place after it.
  insertChild(parent, path, name, part, rule = FORM_RULES[path]) {
    const made = this.quiz.element(...part);
    const specs = (rule.children || []).map((s) => s[0]);
    const rank = specs.indexOf(name);
    let after = null;
    let before = null;
    for (const c of parent.children) {
      const r = specs.indexOf(c.localName);
      if (r >= 0 && (rule.mixed || r <= rank)) after = c;
      else if (!before && !rule.mixed && r > rank) before = c;
    }
    parent.insertBefore(made, after ? after.nextSibling : before);
    // A radio group that had no correct answer keeps none: its index stays past the last answer.
    if (rule.correct === "index") {
      const count = Array.from(parent.children).filter((c) => c.localName === name).length;
      if (!(Number(parent.getAttribute("correctAnswerIndex")) < count - 1)) parent.setAttribute("correctAnswerIndex", String(count));
    }
    return made;
  }

  removeChild(parent, child, rule) {
    if (rule.correct === "index") {
      const siblings = Array.from(parent.children).filter((c) => c.localName === child.localName);
      const at = siblings.indexOf(child);
      const index = Number(parent.getAttribute("correctAnswerIndex"));
      // The correct answer gone, none is correct until the author picks one.
      if (at < index) parent.setAttribute("correctAnswerIndex", String(index - 1));
      else if (at === index) parent.setAttribute("correctAnswerIndex", String(siblings.length - 1));
    }
    child.remove();
    this.changed(true);
  }

  textField(el, path, make = null) {
    const name = path.split("/").pop();
    const label = document.createElement("label");
    label.className = "field text";
    label.dataset.path = path;
    const caption = document.createElement("span");
    caption.textContent = this.label(name);
    const area = document.createElement("textarea");
    if (path.split("/").length === 2 && name === "direction") area.id = "direction";
    area.rows = name === "direction" || name === "description" ? 3 : 1;
    area.value = el ? el.textContent : "";
    let target = el;
    area.addEventListener("input", () => {
      if (!target) target = make();
      target.textContent = area.value;
      // One step of the quiz's history for the typing in this field.
      this.changed(false, area);
    });
    label.append(caption, area);
    return label;
  }

  attributeField(el, name, kind, path) {
    const label = document.createElement("label");
    label.className = "field " + kind;
    label.dataset.path = path + "@" + name;
    const caption = document.createElement("span");
    caption.textContent = this.label(name);
    let input;
    if (kind === "boolean") {
      input = document.createElement("input");
      input.type = "checkbox";
      input.checked = el.getAttribute(name) === "true" || el.getAttribute(name) === "1";
      input.addEventListener("change", () => {
        el.setAttribute(name, String(input.checked));
        this.changed();
      });
      label.append(input, caption);
      return label;
    }
    if (kind === "premise" || kind === "response") {
      input = document.createElement("select");
      const list = this.quiz.child(el.parentNode.parentNode, kind === "premise" ? "premises" : "responses");
      for (const item of list ? Array.from(list.children) : []) {
        const text = this.quiz.child(item, "text");
        input.appendChild(new Option(text ? text.textContent : item.getAttribute("id"), item.getAttribute("id")));
      }
      input.value = el.getAttribute(name) || "";
      input.addEventListener("change", () => {
        el.setAttribute(name, input.value);
        this.changed();
      });
    } else {
      input = document.createElement("input");
      input.type = "text";
      input.value = el.getAttribute(name) ?? "";
      if (kind !== "line") input.inputMode = "decimal";
      input.addEventListener("input", () => {
        const value = kind === "line" ? input.value : input.value.trim();
        const fits = valueFits(kind, value) && !(kind !== "line" && value === "");
        input.classList.toggle("invalid", !fits);
        if (!fits) return;
        el.setAttribute(name, value);
        this.changed(false, input);
      });
    }
    label.append(caption, input);
    return label;
  }
}
