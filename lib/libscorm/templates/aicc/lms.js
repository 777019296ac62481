// The AICC session over HACP: the LMS starts the page with the launch parameters "aicc_sid"
// (the session) and "aicc_url" (where to post), and the page posts its commands there as
// form fields. Values the movie sets are kept and sent by "PutParam" on commit and finish.
var Lms = (function () {
  var sid = "";
  var url = "";
  var started = false;
  var finished = false;
  var values = {};   // "cmi.core.lesson_status" and the like, as the movie names them
  var startTime = 0;

  function launchParameter(name) {
    var query = window.location.search.substring(1).split("&");
    for (var i = 0; i < query.length; ++i) {
      var pair = query[i].split("=");
      // Parameter names are case-insensitive in HACP.
      if (decodeURIComponent(pair[0]).toLowerCase() === name) {
        return decodeURIComponent((pair[1] || "").replace(/\+/g, " "));
      }
    }
    return "";
  }

  function post(command, data) {
    if (!url) return "";
    var request = new XMLHttpRequest();
    try {
      request.open("POST", url, false);
      request.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
      request.send("command=" + encodeURIComponent(command) + "&version=3.4&session_id=" +
                   encodeURIComponent(sid) + "&aicc_data=" + encodeURIComponent(data || ""));
      return request.status === 200 ? request.responseText : "";
    } catch (e) {
      return "";
    }
  }

  // "error=0" and the "[Core]" keys of a GetParam answer.
  function parse(answer) {
    var result = {};
    var section = "";
    var lines = answer.split(/\r\n|\r|\n/);
    for (var i = 0; i < lines.length; ++i) {
      var line = lines[i].replace(/^\s+|\s+$/g, "");
      // The data block starts on the "aicc_data=" line: "aicc_data=[Core]".
      if (/^aicc_data\s*=\s*\[/i.test(line)) line = line.substring(line.indexOf("[")).replace(/^\s+/, "");
      if (line.charAt(0) === "[") {
        section = line.substring(1, line.indexOf("]")).toLowerCase();
        continue;
      }
      var equals = line.indexOf("=");
      if (equals < 0) continue;
      var key = line.substring(0, equals).replace(/\s+$/, "").toLowerCase();
      var value = line.substring(equals + 1).replace(/^\s+/, "");
      result[section ? section + "." + key : key] = value;
    }
    return result;
  }

  function duration(seconds) {
    function two(n) { return (n < 10 ? "0" : "") + n; }
    return two(Math.floor(seconds / 3600)) + ":" + two(Math.floor(seconds / 60) % 60) + ":" + two(seconds % 60);
  }

  function putParam() {
    var status = values["cmi.core.lesson_status"] || "incomplete";
    // A survey sets no score: the block then has no score line.
    var score = values.hasOwnProperty("cmi.core.score.raw") ? "\r\nScore=" + values["cmi.core.score.raw"] : "";
    var seconds = Math.round((new Date().getTime() - startTime) / 1000);
    return post("PutParam", "[Core]\r\nLesson_Status=" + status + score + "\r\nTime=" + duration(seconds) + "\r\n");
  }

  return {
    start: function () {
      sid = launchParameter("aicc_sid");
      url = launchParameter("aicc_url");
      if (!sid || !url) return false;
      var answer = parse(post("GetParam", ""));
      started = answer["error"] === "0";
      if (started) {
        startTime = new Date().getTime();
        if (answer["core.lesson_status"]) values["cmi.core.lesson_status"] = answer["core.lesson_status"].split(",")[0];
        if (answer["core.student_name"]) values["cmi.core.student_name"] = answer["core.student_name"];
        if (answer["core.student_id"]) values["cmi.core.student_id"] = answer["core.student_id"];
      }
      return started;
    },
    isConnected: function () { return started && !finished; },
    getValue: function (name) { return values.hasOwnProperty(name) ? values[name] : ""; },
    setValue: function (name, value) {
      if (!started || finished) return false;
      values[name] = String(value);
      return true;
    },
    commit: function () { return started && !finished && putParam() !== ""; },
    lastError: function () { return ""; },
    finish: function () {
      if (!started || finished) return;
      finished = true;
      putParam();
      post("ExitAU", "");
    }
  };
})();
