// The LMS's run-time API, found in the frames and windows that opened this page: "API" for
// SCORM 1.2, "API_1484_11" for SCORM 2004. AICC packages talk to their LMS by HTTP and get
// their own script.
var Lms = (function () {
  var api = null;
  var version = "";
  var finished = false;

  var calls = {
    "1.2": { init: "LMSInitialize", get: "LMSGetValue", set: "LMSSetValue", commit: "LMSCommit",
             finish: "LMSFinish", error: "LMSGetLastError" },
    "2004": { init: "Initialize", get: "GetValue", set: "SetValue", commit: "Commit",
              finish: "Terminate", error: "GetLastError" }
  };

  function search(win, name) {
    // Parents first, at most a few levels, as the SCORM run-time documents advise.
    for (var level = 0; win && level < 10; ++level) {
      try {
        if (win[name]) return win[name];
      } catch (e) {
        return null;  // another origin's window
      }
      if (win.parent === win) break;
      win = win.parent;
    }
    return null;
  }

  function find(name) {
    var found = search(window, name);
    if (!found && window.opener) found = search(window.opener, name);
    return found;
  }

  function call(what, args) {
    if (!api) return "";
    var result = api[calls[version][what]].apply(api, args || [""]);
    return result === undefined || result === null ? "" : String(result);
  }

  return {
    // Finds the API of the package's SCORM version and opens the session; false without one.
    start: function (packageVersion) {
      version = packageVersion === "1.2" ? "1.2" : "2004";
      api = find(version === "1.2" ? "API" : "API_1484_11");
      if (!api) return false;
      return call("init") === "true";
    },
    isConnected: function () { return api !== null && !finished; },
    getValue: function (name) { return call("get", [name]); },
    setValue: function (name, value) { return call("set", [name, String(value)]) === "true"; },
    commit: function () { return call("commit") === "true"; },
    lastError: function () { return call("error", []); },
    finish: function () {
      if (!api || finished) return;
      finished = true;
      call("commit");
      call("finish");
    }
  };
})();
