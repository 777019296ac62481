// The start page's side of the host's bridge: it asks for its texts and recent quizzes once
// loaded, tells the host its size, and reports each link by its id.
"use strict";

function fill(texts) {
  for (const element of document.querySelectorAll("[data-text]")) {
    const key = element.getAttribute("data-text");
    if (typeof texts[key] === "string") element.textContent = texts[key];
  }
  if (typeof texts.QUIZ_QUICKSTART_LANGUAGE_ID === "string")
    document.documentElement.lang = texts.QUIZ_QUICKSTART_LANGUAGE_ID;
}

function showRecent(items) {
  const list = document.getElementById("recent");
  list.replaceChildren();
  items.forEach((text, index) => {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.className = "link";
    button.textContent = String(text);
    // The host numbers the recent quizzes in the order it listed them.
    button.setAttribute("data-link", "recent_" + index);
    item.appendChild(button);
    list.appendChild(item);
  });
}

bridge.addCallback("init", (texts, items) => {
  fill(texts && typeof texts === "object" ? texts : {});
  showRecent(Array.isArray(items) ? items : []);
  return null;
});

bridge.addCallback("getSize", () => {
  const page = document.getElementById("page");
  return { w: page.offsetWidth, h: page.offsetHeight };
});

document.addEventListener("click", (event) => {
  const target = event.target instanceof Element ? event.target.closest("[data-link]") : null;
  if (target) bridge.call("OnLinkClick", target.getAttribute("data-link"));
});

bridge.call("OnInitializationRequest");
