#!/bin/sh
# A script that uses only tessaly-automation, as a user would write it: it makes a new quiz,
# gives it a title, keeps a JPEG quality and an MP3 bit rate in a settings file, publishes the
# quiz as AS2 with them, and reads the settings and the skins back as JSON (python3 checks
# what the command printed). It runs on a session bus of its own, without a display, where
# the bus finds the program through the staging tree's service file.
#   automation_script.sh STAGE      (STAGE: the staging tree, build/<config>/stage)
set -eu

fail() {
  echo "automation_script.sh: $*" >&2
  exit 1
}

[ $# -eq 1 ] || fail "usage: automation_script.sh STAGE"
stage=$1
[ -x "$stage/bin/tessaly-automation" ] || fail "no tessaly-automation in $stage/bin"
[ -x /usr/bin/dbus-run-session ] || fail "dbus-run-session is not installed"

if [ -z "${AUTOMATION_SCRIPT_SCRATCH:-}" ]; then
  # A user with nothing of the program but the stage's share on the bus's path: the bus, and
  # the server it starts, take this environment.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS TESSALY_MACHINE_HIVE
  export AUTOMATION_SCRIPT_SCRATCH="$scratch" XDG_DATA_HOME="$scratch/data" XDG_DATA_DIRS="$stage/share" \
    XDG_CONFIG_HOME="$scratch/config" TESSALY_USER_HIVE="$scratch/user.db" TMPDIR="$scratch"
  status=0
  /usr/bin/dbus-run-session -- /bin/sh "$0" "$stage" || status=$?
  exit $status
fi

cd "$AUTOMATION_SCRIPT_SCRATCH"
PATH="$stage/bin:$PATH"

tessaly-automation new week3.quiz --json >new.json
tessaly-automation open week3.quiz --title "Week 3 check" >open.txt
grep -qx "Saved $PWD/week3.quiz" open.txt || fail "open --title did not save: $(cat open.txt)"
tessaly-automation open week3.quiz --json >reopened.json

tessaly-automation settings --jpeg-compression-quality 70 --audio-bitrate 64 --save-to-file light.xml >/dev/null
mkdir out
tessaly-automation generate-as2 week3.quiz out/week3.swf --settings-file light.xml >generate.txt
tail -n 1 generate.txt | grep -qx "Wrote $PWD/out/week3.swf" || fail "no movie: $(cat generate.txt)"
head -n 1 generate.txt | grep -qx OnFlashGenerationStart || fail "no start event: $(cat generate.txt)"

tessaly-automation settings --settings-file light.xml --json >settings.json
tessaly-automation skins --json >skins.json

# A refused value is a line and status 1, and the file keeps what it had.
if tessaly-automation settings --load-from-file light.xml --jpeg-compression-quality 101 \
  --save-to-file light.xml 2>refused.txt; then
  fail "a JPEG quality of 101 was taken"
else
  [ $? -eq 1 ] || fail "a refused value did not exit 1"
fi
grep -qx "tessaly-automation: com.torvane.Tessaly6.Error.InvalidArg: Jpeg compression quality is out of range" \
  refused.txt || fail "the refusal said: $(cat refused.txt)"
tessaly-automation settings --settings-file light.xml --json >settings-after.json

/usr/bin/python3 - <<'EOF'
import json, sys

def read(name):
    with open(name) as f:
        return json.load(f)

new, reopened = read("new.json"), read("reopened.json")
settings, after, skins = read("settings.json"), read("settings-after.json"), read("skins.json")
checks = [
    (new["title"] == "" and new["quizType"] == "graded", "the new quiz: %r" % new),
    (reopened["title"] == "Week 3 check", "the saved title: %r" % reopened),
    (settings["jpegCompressionQuality"] == 70 and settings["audioBitrate"] == 64, "the settings: %r" % settings),
    (after == settings, "the refused value changed the file: %r" % after),
    (isinstance(skins, list) and skins and all(set(s) == {"id", "name", "factoryName"} for s in skins),
     "the skins: %r" % skins),
    (reopened["currentSkinId"] in [s["id"] for s in skins], "the quiz's skin %r is not listed" % reopened["currentSkinId"]),
]
with open("out/week3.swf", "rb") as movie:
    checks.append((movie.read(3) in (b"FWS", b"CWS"), "out/week3.swf is no SWF movie"))
failed = [why for ok, why in checks if not ok]
for why in failed:
    print("automation_script.sh: " + why, file=sys.stderr)
sys.exit(1 if failed else 0)
EOF
echo "automation_script.sh: every step did what it says"
