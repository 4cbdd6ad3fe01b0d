#!/usr/bin/env bash
# The command line as a newcomer meets it: the exit codes, the one-line errors of bad arguments,
# folders and settings, what a run prints by default, signals and closed pipes ending a run
# with the saves written, a scripted run's own data folder and first-line flags, and the display
# going away under the window. (The examples of docs/scripts.md run as tests of their own.)
# Usage: tests/app/cli_test.sh AXLE SOURCE_DIR (the window cases need DISPLAY).
set -uo pipefail
axle="$1"
root="$2"
scratch="$(mktemp -d)"
chmod 755 "$scratch"
trap 'chmod -R u+rwx "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
unset AXLE_DATA_DIR
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Permissions do not bind root: the read-only cases run as nobody then.
as_player() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    "$@"
  fi
}

# run NAME CODE TEXT [ARG...]: axle ARG... exits with CODE and its stderr holds TEXT. Errors
# (codes other than 0 and 1) must be one line.
run() {
  local name="$1" code="$2" text="$3"
  shift 3
  "$@" >"$name.out" 2>"$name.err"
  local got=$?
  [ "$got" -eq "$code" ] || fail "$name: exit $got, expected $code: $(cat "$name.err")"
  [ -z "$text" ] || grep -qF -- "$text" "$name.err" || fail "$name: stderr lacks \"$text\": $(cat "$name.err")"
  if [ "$code" -ge 2 ] && [ "$(wc -l <"$name.err")" -ne 1 ]; then
    fail "$name: not one line: $(cat "$name.err")"
  fi
}

# until_true COMMAND...: COMMAND again every 50 ms until it succeeds, for 30 s at most.
until_true() {
  local tries=0
  until "$@" 2>/dev/null || [ $tries -ge 600 ]; do
    sleep 0.05
    tries=$((tries + 1))
  done
}

ended() { ! kill -0 "$1" 2>/dev/null; }

# stop NAME SIGNAL CODE ARG...: starts axle, waits until its script has begun (or it has loaded
# its first scene), sends SIGNAL and expects exit CODE.
stop() {
  local name="$1" signal="$2" code="$3"
  shift 3
  "$@" >"$name.out" 2>"$name.err" &
  local pid=$!
  until_true grep -q "Controls on screen\|Scene 0 Splash loaded" "$name.err"
  kill "-$signal" "$pid"
  until_true ended "$pid"
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$name: still running 30 s after SIG$signal"
  fi
  wait "$pid"
  local got=$?
  [ "$got" -eq "$code" ] || fail "$name: exit $got after SIG$signal, expected $code: $(cat "$name.err")"
}

# --- Arguments -------------------------------------------------------------------------------
run frames_negative 2 "a count of frames is 1 or more, not -5" "$axle" --headless --frames -5
run frames_zero 2 "a count of frames is 1 or more" "$axle" --headless --frames 0
run frames_text 2 "--frames" "$axle" --headless --frames x
run frames_missing 2 "--frames" "$axle" --headless --frames
run unknown_flag 2 "--bogus" "$axle" --bogus
run stray_argument 2 "extra" "$axle" --headless extra
run missing_script 2 "nope.axs" "$axle" --headless --script nope.axs
run missing_settings 2 "nope.json" "$axle" --headless --settings nope.json
run no_display 2 "no display" env -u DISPLAY "$axle" --frames 1 --data-dir data
run autopilot_alone 2 "--autopilot drives a level" "$axle" --headless --frames 1 --autopilot --data-dir data
run help 0 "" "$axle" --help
grep -q -- "--list-controls" help.out || fail "help: --list-controls not listed"
# A value the game cannot use is one line and exit 2, never a run on some other value.
printf 'frames 1\n' >one.axs
run level_fraction 2 "--level rain 2.9: no such level" "$axle" --headless --frames 1 --level rain 2.9
run level_trailing 2 "--level rain 1abc: no such level" "$axle" --headless --frames 1 --level rain 1abc
run level_short 2 "--level: At least 2 required" "$axle" --headless --frames 1 --level night --autopilot
run screenshot_empty 2 "--screenshot: wants the path of a PNG, found an empty word" "$axle" --frames 1 --screenshot ""
run data_dir_empty 2 "--data-dir: wants a folder, found an empty word" "$axle" --headless --frames 1 --data-dir ""
run script_from_zero 2 "--script-from: a line number is 1 or more, not 0 (" "$axle" --headless --script one.axs \
  --script-from 0
run script_from_alone 2 "--script-from requires --script" "$axle" --headless --frames 1 --script-from 3
run course_then_flag 2 "--course: wants a course file, found the flag --headless" "$axle" --course --headless \
  --frames 1
run flag_misspelt 2 "--frame: no such flag; did you mean --frames?" "$axle" --headless --frame 400
run flag_begun 2 "--list: no such flag; did you mean --list-controls?" "$axle" --headless --frames 1 --list

# --- Data folders ----------------------------------------------------------------------------
echo "not a folder" >a_file
run data_dir_file 2 "it is a file, not a folder" "$axle" --headless --frames 1 --data-dir a_file
run data_dir_uncreatable 2 "cannot create it" "$axle" --headless --frames 1 --data-dir a_file/saves
mkdir locked && chmod 555 locked
run data_dir_read_only 2 "cannot write in it" as_player "$axle" --headless --frames 1 --data-dir locked
# The default folder under a home that cannot hold one: the game plays, and says so once.
stop default_unusable INT 130 env -u XDG_DATA_HOME HOME="$scratch/a_file" "$axle" --headless
[ "$(grep -c "Progress will not be kept" default_unusable.err)" -eq 1 ] ||
  fail "default_unusable: not said once: $(cat default_unusable.err)"

# A healthy store that is only read-only keeps the player's progress and is left in place.
mkdir store && chmod 777 store
printf 'set pref int TotalScore 40\n' >earn.axs
run earn 0 "Script passed" as_player "$axle" --headless --data-dir store --script earn.axs
chmod 444 store/prefs.sqlite
printf 'expect pref int TotalScore 40\nset pref int TotalScore 41\n' >read_only.axs
run read_only_store 0 "is read-only" as_player "$axle" --headless --data-dir store --script read_only.axs
[ "$(grep -c "read-only" read_only_store.err)" -eq 1 ] || fail "read_only_store: said more than once"
ls store | grep -q corrupt && fail "read_only_store: the store was moved aside"
chmod 644 store/prefs.sqlite
printf 'expect pref int TotalScore 40\n' >still.axs
run read_only_kept 0 "Script passed" as_player "$axle" --headless --data-dir store --script still.axs
# A read-only folder that holds saves plays with them, named or the per-user one, and says so in
# one line, the same for both: nothing else (the analytics events, the clock) tries to write.
mkdir -p home/axle && chmod 777 home home/axle
run read_only_seed 0 "Script passed" as_player "$axle" --headless --data-dir home/axle --script earn.axs
chmod 555 home/axle
printf 'expect pref int TotalScore 40\nset pref int TotalScore 41\nwait 7\nclock advance 1\n' >read_only_play.axs
run read_only_named 0 "is read-only" as_player "$axle" --headless --data-dir "$scratch/home/axle" --script read_only_play.axs
# A script never plays on the per-user folder (it has a folder of its own): play does, until
# stopped once the menu is up and the analytics service has had its say.
player=()
[ "$(id -u)" -eq 0 ] && player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${player[@]}" env XDG_DATA_HOME="$scratch/home" "$axle" --headless >read_only_default.out 2>read_only_default.err &
pid=$!
until_true grep -q "Scene 1 MainMenu loaded" read_only_default.err
sleep 0.5
kill -INT "$pid"
wait "$pid"
code=$?
[ "$code" -eq 130 ] || fail "read_only_default: exit $code, expected 130: $(cat read_only_default.err)"
grep -q "is read-only" read_only_default.err || fail "read_only_default: $(cat read_only_default.err)"
for name in read_only_named read_only_default; do
  [ "$(grep -c '^\[[WE]\]' "$name.err")" -eq 1 ] || fail "$name: not one line: $(grep '^\[[WE]\]' "$name.err")"
done
[ "$(grep '^\[W\]' read_only_named.err)" = "$(grep '^\[W\]' read_only_default.err)" ] ||
  fail "read_only: the named and the per-user folder say different things"
chmod 777 home/axle
run read_only_unchanged 0 "Script passed" as_player "$axle" --headless --data-dir home/axle --script still.axs

# One game per data folder: a second copy says which folder is taken and exits 2; once the first
# has ended, the folder is free again (and a script's relaunch takes it over from itself).
"$axle" --headless --data-dir shared >first_copy.err 2>&1 &
first_copy=$!
tries=0
until grep -q "Scene 0 Splash loaded" first_copy.err || [ $tries -ge 600 ]; do
  sleep 0.05
  tries=$((tries + 1))
done
run second_copy 2 "the data folder shared is in use by another running copy of the game (process $first_copy)" \
  "$axle" --headless --frames 1 --data-dir shared
kill -TERM "$first_copy"
wait "$first_copy"
printf 'set pref int Marker 5\nrelaunch\nexpect pref int Marker 5\n' >relaunch.axs
run relaunch_keeps_folder 0 "Script passed" "$axle" --headless --data-dir shared --script relaunch.axs

# A full disk: a sound store that cannot be written is read and kept, never set aside, with one
# line. On a tmpfs of our own, filled to its last byte (where a mount namespace can be had).
if unshare -rm true 2>/dev/null; then
  run full_seed 0 "Script passed" "$axle" --headless --data-dir full --script earn.axs
  unshare -rm bash -c '
    mkdir -p disk && mount -t tmpfs -o size=64k tmpfs disk || exit 9
    cp full/prefs.sqlite disk/
    dd if=/dev/zero of=disk/fill bs=1k count=256 2>/dev/null
    "$1" --headless --data-dir disk --script read_only_play.axs >full_disk.out 2>full_disk.err
    echo $? >full_disk.status
    ls disk >full_disk.files
    rm disk/fill
    "$1" --headless --data-dir disk --script still.axs >full_after.out 2>full_after.err
    echo $? >full_after.status' _ "$axle"
  [ "$(cat full_disk.status 2>/dev/null)" = 0 ] || fail "full_disk: exit $(cat full_disk.status 2>/dev/null): $(cat full_disk.err)"
  grep -q "cannot be written (disk I/O error: No space left on device)" full_disk.err ||
    fail "full_disk: $(cat full_disk.err)"
  [ "$(grep -c '^\[[WE]\]' full_disk.err)" -eq 1 ] || fail "full_disk: not one line: $(cat full_disk.err)"
  grep -q corrupt full_disk.files && fail "full_disk: the store was set aside: $(cat full_disk.files)"
  [ "$(cat full_after.status 2>/dev/null)" = 0 ] || fail "full_after: the progress is gone: $(cat full_after.err)"
fi

# --- A run on the virtual clock without a data folder ------------------------------------------
# It plays on a fresh folder of its own, says which, and removes it at its end (a relaunch goes
# on in it): the player's saves under HOME are never touched, and the same script passes twice.
mkdir -p newcomer/home newcomer/tmp
printf '%s\n' 'expect pref int TotalScore 0' 'set pref int TotalScore 5000' 'relaunch' \
  'expect pref int TotalScore 5000' >try.axs
for round in 1 2; do
  run "scratch_$round" 0 "Saves of this run go to a fresh folder, removed when it ends: $scratch/newcomer/tmp/axle-run-" \
    env -u XDG_DATA_HOME HOME="$scratch/newcomer/home" TMPDIR="$scratch/newcomer/tmp" "$axle" --headless --script try.axs
done
[ "$(grep -c "fresh folder" scratch_1.err)" -eq 1 ] || fail "scratch: not said once: $(cat scratch_1.err)"
run scratch_frames 0 "fresh folder" env -u XDG_DATA_HOME HOME="$scratch/newcomer/home" TMPDIR="$scratch/newcomer/tmp" \
  "$axle" --headless --frames 2
[ -z "$(ls -A newcomer/home)" ] || fail "scratch: the per-user folder was written: $(find newcomer/home)"
[ -z "$(ls -A newcomer/tmp)" ] || fail "scratch: a run's folder was left behind: $(ls newcomer/tmp)"
# A folder named in AXLE_DATA_DIR is the run's, as --data-dir is.
run scratch_named 0 "Script passed" env AXLE_DATA_DIR="$scratch/named" "$axle" --headless --script try.axs
grep -q "fresh folder" scratch_named.err && fail "scratch_named: AXLE_DATA_DIR was not used"
[ -f named/prefs.sqlite ] || fail "scratch_named: nothing saved in AXLE_DATA_DIR"

# --- A script's own flags --------------------------------------------------------------------
# The first line's flags apply when a person runs the script; the command line's win.
printf '%s\n' '# flags: --level career 2' 'frames 2' 'expect text GameplayHud/Level/Number 2' >own_flags.axs
run own_flags 0 "Script passed" "$axle" --headless --script own_flags.axs
sed 's/Number 2/Number 3/' own_flags.axs >flags_overruled.axs
run flags_overruled 0 "Script passed" "$axle" --headless --level career 3 --script flags_overruled.axs
printf '# flags: --levle career 2\n' >bad_flags.axs
run bad_flags 2 "bad_flags.axs:1: # flags: --levle: no such flag; did you mean --level?" \
  "$axle" --headless --script bad_flags.axs

# --- Settings --------------------------------------------------------------------------------
run settings_typo 0 'the nearest known one is "ads.fill_rate"' "$axle" --headless --frames 1 \
  --data-dir data --set ads.fill_rat=0.5
[ "$(grep -c "ads.fill_rat" settings_typo.err)" -eq 1 ] || fail "settings_typo: not one warning"
run settings_range 2 '"ads.fill_rate" is 7, not a number from 0 to 1' "$axle" --headless --frames 1 \
  --data-dir data --set ads.fill_rate=7
echo '{"ads": {"latency_s": 1e400}}' >huge.json
run settings_overflow 2 "huge.json" "$axle" --headless --frames 1 --data-dir data --settings huge.json
run settings_null 2 '"ads" is a section of settings, not null' "$axle" --headless --frames 1 --data-dir data --set ads=null
# Only regular files are read: a FIFO that nobody writes to and a device that never ends are
# refused at once, naming the file (the timeouts only keep a waiting run from hanging the test).
mkdir fifo_data && mkfifo fifo_data/settings.json fifo.json
run settings_fifo 2 "fifo_data/settings.json is a FIFO, not a regular file" \
  timeout -k 5 30 "$axle" --headless --frames 1 --data-dir fifo_data
run settings_device 2 "Settings file /dev/zero is a character device, not a regular file" \
  timeout -k 5 30 "$axle" --headless --frames 1 --data-dir data --settings /dev/zero
run course_fifo 2 "--course: fifo.json: (file): is a FIFO, not a regular file" \
  timeout -k 5 30 "$axle" --headless --frames 1 --data-dir data --course fifo.json
run course_device 2 "--course: /dev/zero: (file): is a character device, not a regular file" \
  timeout -k 5 30 "$axle" --headless --frames 1 --data-dir data --course /dev/zero
head -c 1100000 /dev/zero | tr '\0' ' ' >big.json
run settings_big 2 "Settings file big.json is larger than 1 MB" "$axle" --headless --frames 1 --data-dir data --settings big.json

# --- What a run prints -----------------------------------------------------------------------
run quiet_default 0 "Scene 1 MainMenu loaded" "$axle" --headless --frames 400 --data-dir data
grep -q "Rewarded ad loaded" quiet_default.err && fail "quiet_default: the ad service's messages are shown"
run verbose 0 "Rewarded ad loaded with response" "$axle" --headless --frames 400 --data-dir data --verbose
run list_controls 0 "" "$axle" --headless --frames 400 --data-dir fresh --list-controls
grep -q "^  NameEntry$" list_controls.out || fail "list_controls: no tree on stdout: $(head -5 list_controls.out)"

# --- Scripts ---------------------------------------------------------------------------------
printf 'wait 5.1\nclick MainMenu/Vehicles\n' >missing_path.axs
run missing_path 1 '"MainMenu" holds: MainPanel' "$axle" --headless --data-dir fresh2 --script missing_path.axs
printf 'expect text "MainMenu/TopBar/Coins 0\n' >quote.axs
run unterminated_quote 1 "quote.axs:1:" "$axle" --headless --data-dir fresh3 --script quote.axs
grep -q "never closed" unterminated_quote.err || fail "unterminated_quote: $(cat unterminated_quote.err)"
# The first level ever holds the game behind its card: a wait that runs out says so.
printf 'wait until active GameplayHud/Complete 60\n' >first_level.axs
run first_level_held 1 "still not active after 60.0 s; the game is held (time scale 0); a click reaches only GameplayHud/Objective/Card/OK" \
  "$axle" --headless --level night 1 --autopilot --script first_level.axs

# --- Signals and pipes -----------------------------------------------------------------------
printf 'set pref int Marker 7\nlist controls\nwait 1000000\n' >long.axs
printf 'expect pref int Marker 7\n' >marker.axs
stop script_term TERM 143 "$axle" --headless --data-dir long --script long.axs
[ -e long/prefs.sqlite-wal ] && fail "script_term: the store was not flushed and closed"
run script_term_kept 0 "Script passed" "$axle" --headless --data-dir long --script marker.axs
stop frames_int INT 130 "$axle" --headless --data-dir long --frames 100000000
stop paced_int INT 130 "$axle" --headless --data-dir long
# While the game is still loading (here reading its script from a pipe that nobody writes to),
# a signal ends the run at once.
mkfifo fifo.axs
stop load_term TERM 143 "$axle" --headless --data-dir long --script fifo.axs
grep -q "axle: stopped by SIGTERM" load_term.err || fail "load_term: $(cat load_term.err)"
printf '# A wait the test course never ends by itself (once its vehicle is out).\nframes 2\nwait until finished 1000000\n' >drive.axs
stop drive_term TERM 143 "$axle" --headless --data-dir long --test-course --script drive.axs
if [ -n "${DISPLAY:-}" ]; then
  rm -rf long
  stop window_script_term TERM 143 "$axle" --data-dir long --script long.axs
  [ -e long/prefs.sqlite-wal ] && fail "window_script_term: the store was not flushed and closed"
  run window_kept 0 "Script passed" "$axle" --headless --data-dir long --script marker.axs
  stop window_play_int INT 130 "$axle" --data-dir long
fi
# The display going away under the window ends the run with one line, its saves written; Ctrl+C
# on xvfb-run, which stops its X server as well, ends it as quitting does.
if command -v Xvfb >/dev/null && command -v xvfb-run >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>display.txt 2>/dev/null &
  xpid=$!
  until_true test -s display.txt
  rm -rf gone
  DISPLAY=":$(cat display.txt)" timeout 60 "$axle" --data-dir gone --script long.axs >gone.out 2>gone.err &
  apid=$!
  until_true grep -q "Controls on screen" gone.err
  kill "$xpid"
  wait "$xpid"
  wait "$apid"
  code=$?
  [ "$code" -eq 2 ] || fail "display_gone: exit $code, expected 2: $(cat gone.err)"
  grep -q "^axle: the display went away" gone.err || fail "display_gone: no line says so: $(cat gone.err)"
  [ "$(grep -c '^axle:' gone.err)" -eq 1 ] || fail "display_gone: not one line: $(cat gone.err)"
  grep -q "Script passed" gone.err && fail "display_gone: a script cut short passed"
  [ -e gone/prefs.sqlite-wal ] && fail "display_gone: the store was not flushed and closed"
  run display_gone_kept 0 "Script passed" "$axle" --headless --data-dir gone --script marker.axs

  rm -rf ctrlc
  setsid xvfb-run -a -s "-screen 0 1280x720x24" "$axle" --data-dir ctrlc --script long.axs >ctrlc.out 2>ctrlc.err &
  spid=$!
  until_true grep -q "Controls on screen" ctrlc.err
  kill -INT -- "-$spid"
  until_true ended "$spid"
  grep -q "stopped by SIGINT" ctrlc.err || fail "ctrl_c_xvfb: $(cat ctrlc.err)"
  grep -q "X connection\|XIO" ctrlc.err && fail "ctrl_c_xvfb: the X server's loss killed the game: $(cat ctrlc.err)"
  [ -e ctrlc/prefs.sqlite-wal ] && fail "ctrl_c_xvfb: the store was not flushed and closed"
  [ -f ctrlc/clock.txt ] || fail "ctrl_c_xvfb: the run's clock was not kept"
fi

# A reader that leaves: the run ends at its next line, without a word and without SIGPIPE.
timeout 60 "$axle" --headless --data-dir long --frames 100000000 2>&1 | head -1 >/dev/null
code=${PIPESTATUS[0]}
[ "$code" -eq 141 ] || fail "closed_pipe: exit $code, expected 141"

# --- Levels, and a designer's course draft from anywhere --------------------------------------
run level_unknown 2 "--level night 11: no such level" "$axle" --headless --frames 1 --level night 11
mkdir -p drafts/night
cp "$root/assets/courses/night/01.json" drafts/night/07.json
# A draft named like a shipped course stands in for that level, and the run says how long the
# autopilot took to reach its finish.
printf '%s\n' 'set pref int Obj 1' 'frames 2' 'expect text GameplayHud/Level/Number 7' 'expect active Moon true' \
  'wait until active GameplayHud/Complete 60' >draft.axs
run course_draft 0 "Course drafts/night/07.json: finish reached at" \
  "$axle" --headless --data-dir draft --course drafts/night/07.json --autopilot --script draft.axs
sed 's/"width": 9/"width": 0/' drafts/night/07.json >drafts/bad.json
run course_bad 2 "--course: drafts/bad.json: roads[0].width: must be from 4 to 40, found 0" \
  "$axle" --headless --frames 1 --course drafts/bad.json
run course_missing 2 "--course: drafts/none.json: (file): does not exist" \
  "$axle" --headless --frames 1 --course drafts/none.json --level rain 2
run test_course_and_course 2 "--test-course plays a course file of its own" \
  "$axle" --headless --frames 1 --test-course --course drafts/night/07.json

# --- scripts/play reads relative paths from the caller's folder --------------------------------
if [ "$axle" -ef "$root/build/dev/src/app/axle" ]; then
  mkdir -p caller
  (cd caller && printf 'set pref int Marker 3\n' >mine.axs &&
    "$root/scripts/play" --headless --data-dir saves --script mine.axs >../play.out 2>&1) ||
    fail "play_relative: $(cat play.out)"
  [ -f caller/saves/prefs.sqlite ] || fail "play_relative: the data folder is not in the caller's folder"
  # Without a display, a picture is taken on a virtual one.
  (cd caller && env -u DISPLAY -u WAYLAND_DISPLAY "$root/scripts/play" --screenshot shot.png --frames 2 \
    --data-dir saves >../play_shot.out 2>&1) || fail "play_screenshot: $(cat play_shot.out)"
  [ -s caller/shot.png ] || fail "play_screenshot: no picture: $(cat play_shot.out)"
fi

if [ "$failures" -ne 0 ]; then
  echo "cli_test: $failures failed"
  exit 1
fi
echo "cli_test: passed"
