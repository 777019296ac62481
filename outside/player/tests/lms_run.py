#!/usr/bin/python3
"""Opens a published LMS package in headless Chromium inside a recording fake LMS and prints
what the LMS saw as JSON; or plays the editor's preview movie in a recording host page.

    lms_run.py RUFFLE_RUN.py RUFFLE_FOLDER PACKAGE_FOLDER [--size W,H] [--preset JSON]
               [--press NAME[+DX,DY] ...] [--type NAME=TEXT ...] [--until PREFIX] [--close] [--screenshot FILE.png]
    lms_run.py RUFFLE_RUN.py RUFFLE_FOLDER PREVIEW.swf --preview QUIZ_FILE [...]
    lms_run.py RUFFLE_RUN.py RUFFLE_FOLDER MOVIE.swf --movie [--parameters JSON] [...]
    lms_run.py RUFFLE_RUN.py RUFFLE_FOLDER OUTPUT_FOLDER --page [...]

The preview's host page answers "onApplicationLoaded" with the movie's "initialize" and the
quiz file's name, as the editor's preview window does, and records the movie's calls
("onApplicationLoaded", "finishQuiz", "ShowVideoPreview") in "calls"; the run ends at
"finishQuiz". With --movie the movie plays in that page by itself, given the movie
parameters of --parameters, and the run ends at --until. With --page the folder is a web
publish: its index.html plays as the LMS page's frame, and the run ends at --until. In every
mode "posts" holds the forms posted to the server (a movie sending its results posts them
there).

The LMS page holds the run-time API objects ("API" and "API_1484_11") and opens the
package's index.html in a frame, with the web player's script added to it so that it plays
the package's movie element. An AICC package is opened with "aicc_sid" and "aicc_url"
pointing at a recording HACP endpoint of the same server. --preset gives the LMS's values
(the learner, "cmi.entry", "cmi.suspend_data"). The --press, --type and --until steps work as
in ruffle_run.py. The run then waits for the package to finish; with --close the LMS closes
the frame instead, as a learner closing the page does.

The output holds "calls" (each API call with its arguments, its result and the error code
the API would give after it), "posts" (the HACP commands with their data), "traces",
"steps" and "warnings".
"""

import base64
import http.server
import importlib.util
import json
import os
import shutil
import socket
import sys
import tempfile
import threading
import time
import urllib.parse

LMS_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><style>body{margin:0}iframe{border:0;display:block}</style>
<script>
var preset = %(preset)s;
function recordingApi(names, codes, check) {
  var state = "new", values = {}, last = "0";
  for (var k in preset) values[k] = preset[k];
  function record(name, args, result) {
    console.log("lms-call:" + JSON.stringify({call: name, args: args, result: result, error: last}));
    return result;
  }
  var api = {};
  api[names.init] = function () {
    last = state === "new" ? "0" : codes.initAgain;
    if (state === "new") state = "running";
    return record(names.init, [].slice.call(arguments), last === "0" ? "true" : "false");
  };
  api[names.finish] = function () {
    last = state === "running" ? "0" : codes.notRunning;
    if (state === "running") state = "done";
    return record(names.finish, [].slice.call(arguments), last === "0" ? "true" : "false");
  };
  api[names.get] = function (name) {
    last = state !== "running" ? codes.notRunning : check(name, undefined) ? "0" : codes.undefinedElement;
    var result = last === "0" && values.hasOwnProperty(name) ? values[name] : "";
    return record(names.get, [name], result);
  };
  api[names.set] = function (name, value) {
    last = state !== "running" ? codes.notRunning : check(name, String(value)) ? "0" : codes.badValue;
    if (last === "0") values[name] = String(value);
    return record(names.set, [name, value], last === "0" ? "true" : "false");
  };
  api[names.commit] = function () {
    last = state === "running" ? "0" : codes.notRunning;
    return record(names.commit, [].slice.call(arguments), last === "0" ? "true" : "false");
  };
  api[names.error] = function () { return last; };
  api[names.errorString] = function () { return ""; };
  api[names.diagnostic] = function () { return ""; };
  return api;
}

function matches(rules, name, value) {
  for (var i = 0; i < rules.length; ++i) {
    if (rules[i][0].test(name)) return value === undefined || rules[i][1].test(value);
  }
  return false;
}
var any = /^/, decimal = /^-?\\d+(\\.\\d+)?$/;
// The elements the package may touch, with the values each takes.
var rules12 = [
  [/^cmi\\.core\\.(student_name|student_id|entry|lesson_location)$/, any],
  [/^cmi\\.core\\.lesson_status$/, /^(passed|completed|failed|incomplete|browsed|not attempted)$/],
  [/^cmi\\.core\\.score\\.(raw|min|max)$/, decimal],
  [/^cmi\\.core\\.session_time$/, /^\\d{2,4}:\\d\\d:\\d\\d(\\.\\d{1,2})?$/],
  [/^cmi\\.core\\.exit$/, /^(time-out|suspend|logout|)$/],
  [/^cmi\\.suspend_data$/, /^[\\s\\S]{0,4096}$/],
  [/^cmi\\.interactions\\._count$/, any],
  [/^cmi\\.interactions\\.\\d+\\.(id|student_response|weighting)$/, any],
  [/^cmi\\.interactions\\.\\d+\\.type$/, /^(true-false|choice|fill-in|matching|performance|sequencing|likert|numeric)$/],
  [/^cmi\\.interactions\\.\\d+\\.result$/, /^(correct|wrong|unanticipated|neutral|-?\\d+(\\.\\d+)?)$/]];
var rules2004 = [
  [/^cmi\\.(learner_name|learner_id|entry|location|suspend_data)$/, any],
  [/^cmi\\.completion_status$/, /^(completed|incomplete|not attempted|unknown)$/],
  [/^cmi\\.success_status$/, /^(passed|failed|unknown)$/],
  [/^cmi\\.score\\.(raw|min|max)$/, decimal],
  [/^cmi\\.score\\.scaled$/, /^(-?0(\\.\\d+)?|-?1(\\.0+)?)$/],
  [/^cmi\\.session_time$/, /^P(\\d+Y)?(\\d+M)?(\\d+D)?(T(\\d+H)?(\\d+M)?(\\d+(\\.\\d{1,2})?S)?)?$/],
  [/^cmi\\.exit$/, /^(time-out|suspend|logout|normal|)$/],
  [/^cmi\\.interactions\\._count$/, any],
  [/^cmi\\.interactions\\.\\d+\\.(id|learner_response|weighting|description)$/, any],
  [/^cmi\\.interactions\\.\\d+\\.type$/, /^(true-false|choice|fill-in|long-fill-in|matching|performance|sequencing|likert|numeric|other)$/],
  [/^cmi\\.interactions\\.\\d+\\.result$/, /^(correct|incorrect|unanticipated|neutral|-?\\d+(\\.\\d+)?)$/]];
window.API = recordingApi(
    {init: "LMSInitialize", finish: "LMSFinish", get: "LMSGetValue", set: "LMSSetValue", commit: "LMSCommit",
     error: "LMSGetLastError", errorString: "LMSGetErrorString", diagnostic: "LMSGetDiagnostic"},
    {initAgain: "101", notRunning: "301", undefinedElement: "401", badValue: "405"},
    function (name, value) { return matches(rules12, name, value); });
window.API_1484_11 = recordingApi(
    {init: "Initialize", finish: "Terminate", get: "GetValue", set: "SetValue", commit: "Commit",
     error: "GetLastError", errorString: "GetErrorString", diagnostic: "GetDiagnostic"},
    {initAgain: "103", notRunning: "132", undefinedElement: "401", badValue: "406"},
    function (name, value) { return matches(rules2004, name, value); });
</script></head>
<body><iframe id="course" width="%(width)d" height="%(height)d" src="%(start)s"></iframe></body></html>
"""

PREVIEW_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><style>body{margin:0}</style>
<script>
window.RufflePlayer = {config: {autoplay: "on", unmuteOverlay: "hidden", splashScreen: false, letterbox: "off",
                                logLevel: "warn", contextMenu: "off", allowScriptAccess: true}};
var player = null;
function record(name, args) {
  console.log("lms-call:" + JSON.stringify({call: name, args: [].slice.call(args), result: "", error: "0"}));
}
// The host's side of the preview: the movie asks, the host answers with the quiz to play.
function traceLine(line) { console.log("velloc-trace:" + line); }
function onApplicationLoaded() {
  record("onApplicationLoaded", arguments);
  // The movie runs: its traces from here on reach the page, before the quiz is given.
  player.traceObserver = traceLine;
  setTimeout(function () { player.initialize(%(quiz)s); }, 0);
}
function finishQuiz() { record("finishQuiz", arguments); }
function ShowVideoPreview() { record("ShowVideoPreview", arguments); }
</script>
<script src="%(ruffle)s"></script>
<script>
window.addEventListener("load", function () {
  player = window.RufflePlayer.newest().createPlayer();
  player.style.width = "%(width)dpx";
  player.style.height = "%(height)dpx";
  document.body.appendChild(player);
  setInterval(function () {
    var notice = player.shadowRoot && player.shadowRoot.getElementById("hardware-acceleration-modal");
    if (notice) notice.remove();
  }, 20);
  player.load({url: "preview.swf", allowScriptAccess: true, parameters: %(parameters)s}).then(function () {
    player.traceObserver = traceLine;
  });
});
</script></head><body></body></html>
"""

# Added to the package's start page: the web player, playing the page's movie element.
PLAYER_HOOK = """<script>
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {autoplay: "on", unmuteOverlay: "hidden", splashScreen: false, letterbox: "off",
                              logLevel: "warn", contextMenu: "off", allowScriptAccess: true};
// The element the player puts in place of the movie gets the trace observer as soon as it can
// take it, before the movie runs.
setInterval(function () {
  var players = document.querySelectorAll("ruffle-object, ruffle-embed");
  for (var i = 0; i < players.length; ++i) {
    players[i].traceObserver = function (line) { console.log("velloc-trace:" + line); };
    var notice = players[i].shadowRoot && players[i].shadowRoot.getElementById("hardware-acceleration-modal");
    if (notice) notice.remove();
  }
}, 2);
</script>
<script src="%(ruffle)s"></script>
"""


def load_ruffle_run(path):
    spec = importlib.util.spec_from_file_location("ruffle_run", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    args = sys.argv[1:]
    ruffle_run, ruffle, package = load_ruffle_run(args[0]), args[1], args[2]
    width, height, preset, steps, until, close, shot, preview = 720, 540, {}, [], None, False, None, None
    movie_only, parameters, offsets, page_only = False, {}, {}, False
    i = 3
    while i < len(args):
        if args[i] == "--size":
            width, height = [int(v) for v in args[i + 1].split(",")]
        elif args[i] == "--preset":
            preset = json.loads(args[i + 1])
        elif args[i] == "--press":
            name, _, offset = args[i + 1].partition("+")
            if offset:
                offsets[len(steps)] = tuple(int(v) for v in offset.split(","))
            steps.append((name, None))
        elif args[i] == "--type":
            name, _, text = args[i + 1].partition("=")
            steps.append((name, text))
        elif args[i] == "--until":
            until = args[i + 1]
        elif args[i] == "--movie":
            movie_only = True
            i -= 1
        elif args[i] == "--page":
            page_only = True
            i -= 1
        elif args[i] == "--parameters":
            parameters = json.loads(args[i + 1])
        elif args[i] == "--preview":
            preview = args[i + 1]
        elif args[i] == "--screenshot":
            shot = args[i + 1]
        elif args[i] == "--close":
            close = True
            i -= 1
        i += 2

    work = tempfile.mkdtemp(prefix="lms_run")
    browser = None
    posts = []
    try:
        site = os.path.join(work, "site")
        script = ruffle_run.player_script(ruffle)
        if script.startswith("/"):
            shutil.copytree(ruffle, os.path.join(site, "ruffle"))
        else:
            os.makedirs(site)
        hosted = preview or movie_only
        if hosted:
            shutil.copyfile(package, os.path.join(site, "preview.swf"))
            if preview:
                shutil.copyfile(preview, os.path.join(site, os.path.basename(preview)))
        else:
            shutil.copytree(package, os.path.join(site, "pkg"))
            start = os.path.join(site, "pkg", "index.html")
            with open(start, encoding="utf-8") as page:
                text = page.read()
            with open(start, "w", encoding="utf-8") as page:
                page.write(text.replace("<head>", "<head>\n" + PLAYER_HOOK % {"ruffle": script}, 1))
        aicc = not hosted and os.path.exists(os.path.join(site, "pkg", "course.au"))

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *a):
                pass

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0))).decode()
                form = {k: v[0] for k, v in urllib.parse.parse_qs(body, keep_blank_values=True).items()}
                posts.append(form)
                answer = "error=0\r\nerror_text=Successful\r\n"
                if form.get("command", "").lower() == "getparam":
                    answer += "aicc_data=[Core]\r\nStudent_ID=%s\r\nStudent_Name=%s\r\nLesson_Status=not attempted\r\n" % (
                        preset.get("cmi.core.student_id", ""), preset.get("cmi.core.student_name", ""))
                data = answer.encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), lambda *a, **k: Handler(*a, directory=site, **k))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d" % server.server_address[1]
        entry = "pkg/index.html"
        if aicc:
            entry += "?aicc_sid=S1&aicc_url=" + urllib.parse.quote(base + "/hacp", safe="")
        with open(os.path.join(site, "lms.html"), "w") as page:
            if hosted:
                page.write(PREVIEW_PAGE % {"quiz": json.dumps(os.path.basename(preview or "")), "width": width, "height": height,
                                           "parameters": json.dumps(parameters), "ruffle": script})
            else:
                page.write(LMS_PAGE % {"preset": json.dumps(preset), "width": width, "height": height, "start": entry})

        browser, page_url = ruffle_run.open_page(os.path.join(work, "profile"), width, height)
        ws = ruffle_run.WebSocket(page_url)
        ws.sock.settimeout(0.5)
        ids = [0]

        def call(method, params=None):
            ids[0] += 1
            ws.send(json.dumps({"id": ids[0], "method": method, "params": params or {}}))

        def click(x, y):
            ruffle_run.click_at(call, x, y)

        call("Runtime.enable")
        call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        call("Page.navigate", {"url": base + "/lms.html"})
        # Positions count once the drawing that reports them is over (at the next trace line that
        # is not a position, or a moment of quiet): a drawing still under way may be one the last
        # click has made stale.
        traces, calls, warnings, fresh, pending = [], [], [], {}, {}
        done, reached, closed, ended = 0, until is None, False, None
        clicked, target, retries, heard_since_click = None, None, 0, False
        # A long walk on a busy machine goes on while the page keeps talking.
        begin = heard = time.time()
        while time.time() - heard < 90 and time.time() - begin < 600:
            finished = any(c["call"] in ("LMSFinish", "Terminate", "finishQuiz") for c in calls) or any(
                p.get("command", "").lower() == "exitau" for p in posts)
            # A preview ends at its last trace; a package when it has finished its session and
            # shown the line the run waits for (the learner may go on after the session ends).
            if reached and (finished or ((hosted or page_only) and until is not None)):
                # A moment for calls that follow the end (there should be none).
                ended = ended or time.time()
                if time.time() - ended > 1:
                    break
            if done < len(steps) and steps[done][0] in fresh:
                time.sleep(0.05)
                name, text = steps[done]
                if text is None:
                    # "name+dx,dy": a point that far into the control.
                    dx, dy = offsets.get(done, (0, 0))
                    target = (fresh[name][0] + dx, fresh[name][1] + dy)
                    click(*target)
                    clicked, retries, fresh, pending, heard_since_click = time.time(), 0, {}, {}, False
                else:
                    # A click gives the field the focus; the keys then go to it and nothing is drawn again.
                    click(*fresh[name])
                    time.sleep(0.2)
                    ruffle_run.type_keys(call, text)
                    time.sleep(0.1)
                    clicked = None
                done += 1
            # Made again only when the player traced nothing since (see ruffle_run).
            elif (clicked is not None and not heard_since_click and not fresh and not pending
                  and time.time() - clicked > 3 and retries < 2):
                click(*target)
                clicked, retries = time.time(), retries + 1
            if close and reached and done == len(steps) and not closed:
                time.sleep(0.3)
                call("Runtime.evaluate", {"expression": "document.getElementById('course').src = 'about:blank'"})
                closed = True
            try:
                message = json.loads(ws.receive())
                heard = time.time()
            except socket.timeout:
                fresh.update(pending)
                pending = {}
                continue
            if message.get("method") == "Runtime.exceptionThrown":
                warnings.append(json.dumps(message["params"].get("exceptionDetails", {}))[:400])
                continue
            if message.get("method") != "Runtime.consoleAPICalled":
                continue
            values = message["params"].get("args", [])
            text = values[0].get("value") if values else None
            if message["params"].get("type") in ("warning", "error"):
                warnings.append(" ".join(str(v.get("value", v.get("description", ""))) for v in values)[:400])
            if not isinstance(text, str):
                continue
            if text.startswith("lms-call:"):
                calls.append(json.loads(text[len("lms-call:"):]))
            elif text.startswith("velloc-trace:"):
                line = text[len("velloc-trace:"):]
                traces.append(line)
                heard_since_click = True
                words = line.split(" ")
                if len(words) == 4 and words[0] == "at":
                    pending[words[1]] = (int(words[2]), int(words[3]))
                    clicked = None
                else:
                    fresh.update(pending)
                    pending = {}
                if until is not None and done == len(steps) and line.startswith(until):
                    reached = True
        if shot:
            call("Page.captureScreenshot", {"format": "png"})
            wanted = ids[0]
            ws.sock.settimeout(30)
            while True:
                message = json.loads(ws.receive())
                if message.get("id") == wanted:
                    break
            with open(shot, "wb") as out:
                out.write(base64.b64decode(message["result"]["data"]))
        json.dump({"calls": calls, "posts": posts, "traces": traces, "steps": done, "warnings": warnings}, sys.stdout)
        server.shutdown()
    finally:
        if browser is not None:
            ruffle_run.close_page(browser)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
