// A small preview player: once the host hands it the data path it shows it and, when the
// path ends in "finish", reports the quiz finished.
"use strict";
bridge.addCallback("initialize", (path) => {
  document.getElementById("data").textContent = String(path);
  if (String(path).endsWith("finish")) setTimeout(() => bridge.call("finishQuiz"), 100);
});
bridge.call("onApplicationLoaded");
