// The player of a quiz package: embeds the movie, keeps the time limit and hands the movie's
// calls (through the global LmsBridge, by ExternalInterface) to the AICC session.
var Player = (function () {
  var timer = null;
  return {
    start: function (settings) {
      Lms.start();
      SwfObject.embed(document.getElementById("content"), settings);
      if (settings.timeLimit > 0) {
        timer = window.setTimeout(function () {
          if (settings.timeLimitShowMessage) window.alert("The time for this course is over.");
          if (settings.timeLimitExit) Lms.finish();
        }, settings.timeLimit * 1000);
      }
    },
    stop: function () {
      if (timer !== null) window.clearTimeout(timer);
      Lms.finish();
    }
  };
})();

var LmsBridge = {
  isConnected: function () { return Lms.isConnected(); },
  // The package's LMS version ("1.2", "2004", "aicc") and its report options, for the movie.
  version: function () { return packageSettings.version; },
  reportOptions: function () { return packageSettings.reportOptions; },
  getValue: function (name) { return Lms.getValue(name); },
  setValue: function (name, value) { return Lms.setValue(name, value); },
  commit: function () { return Lms.commit(); },
  finish: function () { Player.stop(); },
  slidePackage: function () { return null; }
};
