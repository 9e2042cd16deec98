#!/usr/bin/env bash
# A real window under Xvfb: level 10's solution typed at 10 presses a second
# wins it. The solution is the level's hint in the shipped list, read now, so
# a new level pack needs no change here.
# usage: typed_solution.sh QUILLFEN LEVELS_FILE WORK_DIR
set -euo pipefail
game=$1 levels=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
data="$work/data"

hint=$(sed -n 10p "$levels" | cut -d'#' -f1)
[ -n "$hint" ] || { echo "level 10 has no hint in $levels"; exit 1; }

# A player at level 10 with hearts, no sound to wait for.
cat > "$work/before.qfs" <<SCRIPT
pref set Version int 181
pref set Heart int 5
pref set Level int 10
pref set TempLevel int 10
pref set Sound int 0
pref set Music int 0
SCRIPT
"$game" --headless --script "$work/before.qfs" --data-dir "$data" >/dev/null

keys=()
for ((i = 0; i < ${#hint}; ++i)); do
  case ${hint:i:1} in
    L) keys+=(Left) ;; R) keys+=(Right) ;; U) keys+=(Up) ;; D) keys+=(Down) ;;
    *) echo "hint letter ${hint:i:1} is no direction"; exit 1 ;;
  esac
done

cat > "$work/play.sh" <<SCRIPT
set -euo pipefail
"$game" --data-dir "$data" --ads none >"$work/game.log" 2>&1 &
pid=\$!
win=\$(xdotool search --sync --name '^Quillfen\$' | head -n1)
xdotool windowfocus --sync "\$win"
sleep 1
xdotool key Return          # PLAY
sleep 1.5
for k in ${keys[*]}; do     # ten presses a second, faster than the figures slide
  xdotool key "\$k"
  sleep 0.1
done
sleep 6
kill -TERM "\$pid"   # SDL turns it into a quit
wait "\$pid" || true
SCRIPT
xvfb-run -a -s '-screen 0 1280x1024x24' bash "$work/play.sh"

cat > "$work/after.qfs" <<SCRIPT
expect prefs Level == 11
SCRIPT
if ! "$game" --headless --script "$work/after.qfs" --data-dir "$data" >"$work/after.jsonl"; then
  echo "the typed solution ($hint) did not win level 10:"
  cat "$work/after.jsonl" "$work/game.log"
  exit 1
fi
