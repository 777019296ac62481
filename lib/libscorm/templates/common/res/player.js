// Puts the movie into the page and connects it to the LMS. The movie reaches the LMS through
// the functions of the global LmsBridge, which it calls by ExternalInterface.
var Player = (function () {
  var timer = null;

  function embed(settings) {
    var movie = document.createElement("object");
    movie.id = "movie";
    movie.type = "application/x-shockwave-flash";
    movie.data = settings.movie;
    movie.width = settings.width;
    movie.height = settings.height;
    var parameters = { movie: settings.movie, quality: "high", allowScriptAccess: "sameDomain",
                       bgcolor: document.body.style.background };
    for (var name in parameters) {
      var parameter = document.createElement("param");
      parameter.name = name;
      parameter.value = parameters[name];
      movie.appendChild(parameter);
    }
    var content = document.getElementById("content");
    content.innerHTML = "";
    content.appendChild(movie);
  }

  function startTimeLimit(settings) {
    if (!(settings.timeLimit > 0)) return;
    timer = window.setTimeout(function () {
      if (settings.timeLimitShowMessage) window.alert("The time for this course is over.");
      if (settings.timeLimitExit) Lms.finish();
    }, settings.timeLimit * 1000);
  }

  return {
    start: function (settings) {
      Lms.start(settings.version);
      embed(settings);
      startTimeLimit(settings);
    },
    stop: function () {
      if (timer !== null) window.clearTimeout(timer);
      Lms.finish();
    }
  };
})();

// The calls the movie makes.
var LmsBridge = {
  isConnected: function () { return Lms.isConnected(); },
  // The package's LMS version ("1.2", "2004", "aicc") and its report options, for the movie.
  version: function () { return packageSettings.version; },
  reportOptions: function () { return packageSettings.reportOptions; },
  getValue: function (name) { return Lms.getValue(name); },
  setValue: function (name, value) { return Lms.setValue(name, value); },
  commit: function () { return Lms.commit(); },
  finish: function () { Player.stop(); },
  slidePackage: function () { return typeof SlidePackage === "undefined" ? null : SlidePackage; }
};
