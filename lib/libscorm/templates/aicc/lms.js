// The AICC session over HACP: the LMS starts the page with the launch parameters "aicc_sid"
// (the session) and "aicc_url" (where to post), and the page posts its commands there as
// form fields. Values the movie sets are kept and sent by "PutParam" on commit and finish;
// the answers it records ("cmi.interactions.<n>.*", as in SCORM 1.2) go by "PutInteractions"
// first, each once.
var Lms = (function () {
  var sid = "";
  var url = "";
  var started = false;
  var finished = false;
  var values = {};   // "cmi.core.lesson_status" and the like, as the movie names them
  var startTime = 0;
  var interactions = [];  // by number: the fields set, and when the first was
  var interactionsSent = 0;
  // The AU of a quiz package (course.au).
  var lessonId = "A1";
  var typeCodes = {"true-false": "T", "choice": "C", "fill-in": "F", "matching": "M", "performance": "P",
                   "sequencing": "S", "likert": "L", "numeric": "N"};
  var resultCodes = {"correct": "C", "wrong": "W", "unanticipated": "U", "neutral": "N"};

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
    return two(Math.floor(seconds / 3600)) + ":" + two(Math.floor(seconds / 60) % 60) + ":" + two(seconds % 60);
  }

  function two(n) { return (n < 10 ? "0" : "") + n; }

  // A field of the interactions file: quoted, a quote in it doubled, no line break.
  function field(value) {
    return '"' + String(value === undefined ? "" : value).replace(/[\r\n]+/g, " ").replace(/"/g, '""') + '"';
  }

  // "cmi.interactions.<n>.<name>": kept by number; false for any other name.
  function keepInteraction(name, value) {
    var match = /^cmi\.interactions\.(\d+)\.(id|type|student_response|result|weighting|latency|correct_responses\.0\.pattern)$/.exec(name);
    if (!match) return false;
    var n = Number(match[1]);
    if (!interactions[n]) {
      var now = new Date();
      interactions[n] = {
        date: now.getFullYear() + "/" + two(now.getMonth() + 1) + "/" + two(now.getDate()),
        time: two(now.getHours()) + ":" + two(now.getMinutes()) + ":" + two(now.getSeconds())
      };
    }
    interactions[n][match[2]] = value;
    return true;
  }

  // The interactions not sent yet, as an AICC interactions file with its header line.
  function putInteractions() {
    if (interactionsSent >= interactions.length) return true;
    var lines = ['"course_id","student_id","lesson_id","date","time","interaction_id","objective_id",' +
                 '"type_interaction","correct_response","student_response","result","weighting","latency"'];
    for (var n = interactionsSent; n < interactions.length; ++n) {
      var record = interactions[n];
      if (!record) continue;
      var result = record.result === undefined ? "" :
          (resultCodes.hasOwnProperty(record.result) ? resultCodes[record.result] : record.result);
      lines.push([field(""), field(values["cmi.core.student_id"]), field(lessonId), field(record.date),
                  field(record.time), field(record.id), field(""),
                  field(typeCodes.hasOwnProperty(record.type) ? typeCodes[record.type] : ""),
                  field(record["correct_responses.0.pattern"]), field(record.student_response), field(result),
                  field(record.weighting), field(record.latency)].join(","));
    }
    if (post("PutInteractions", lines.join("\r\n") + "\r\n") === "") return false;
    interactionsSent = interactions.length;
    return true;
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
      if (!keepInteraction(name, String(value))) values[name] = String(value);
      return true;
    },
    commit: function () { return started && !finished && putInteractions() && putParam() !== ""; },
    lastError: function () { return ""; },
    finish: function () {
      if (!started || finished) return;
      finished = true;
      putInteractions();
      putParam();
      post("ExitAU", "");
    }
  };
})();
