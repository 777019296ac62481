// A small editor movie: it reports its start and notes every call of the host, which the test
// reads back with "recorded".
"use strict";
const seen = [];
for (const name of ["InitSettings", "LoadQuiz", "ChangeWorkDirectory", "ClipboardContentTypeChanged"]) {
  bridge.addCallback(name, (first) => {
    seen.push(name + " " + first);
  });
}
bridge.addCallback("GetDefaultReportTemplate", () => {
  seen.push("GetDefaultReportTemplate");
  return "<template>\\n</template>";
});
bridge.addCallback("recorded", () => seen.join("|"));
bridge.call("OnApplicationLoaded");
