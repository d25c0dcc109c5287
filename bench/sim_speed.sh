#!/usr/bin/env bash
# The simulator's speed in play: long play scripts (minutes of walking, turning and attacking
# through a level, from the first key to the last tick) run through two builds of tinbrawl-sim,
# in turns, several times each; prints each script's median wall time on both, their ratio, and
# whether the two transcripts are the same bytes.
# Usage: sim_speed.sh NEW_SIM OLD [ROUNDS [MINUTES]]  (7 rounds, 10 minutes of play a script)
#   OLD is another build's tinbrawl-sim, or a commit: that commit's tinbrawl-sim is then built
#   with the bench preset in a worktree of its own under target/sim-speed/ (kept for the next
#   run; `git worktree remove` it when done).
# Build: cmake --preset bench && cmake --build --preset bench --target tinbrawl-sim
#        bash bench/sim_speed.sh target/bench/bin/tinbrawl-sim bd18f04
# A ratio is the new build's time over the old one's; "same" means byte-identical transcripts,
# which holds only where the two commits play alike (a commit that prints more kinds of lines
# differs, and the line counts say by how much).
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
new_sim=$(realpath "$1")
rounds=${3:-7}
minutes=${4:-10}

if [[ -f $2 && -x $2 ]]; then
  old_sim=$(realpath "$2")
else
  revision=$(git -C "$root" rev-parse --short "$2^{commit}")
  tree="$root/target/sim-speed/$revision"
  if [[ ! -d $tree ]]; then
    git -C "$root" worktree add --detach "$tree" "$revision" >/dev/null
  fi
  echo "building tinbrawl-sim of $revision in $tree" >&2
  (cd "$tree" && cmake --preset bench >/dev/null &&
    cmake --build --preset bench -j6 --target tinbrawl-sim >/dev/null)
  old_sim="$tree/target/bench/bin/tinbrawl-sim"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# play_script SEED MINUTES: a player who walks in bursts with the arrow keys held, turns, attacks
# with Control held or tapped, jumps, sweeps the radar, uses pickups and switches weapons, from a seeded generator so
# that every run of this script plays the same.
play_script() {
  awk -v seed="$1" -v minutes="$2" 'BEGIN {
    state = seed
    split("Up Down Left Right", arrows, " ")
    split("r Space Tab Enter 1 2", taps, " ")
    ticks = 0
    while (ticks < minutes * 3000) {
      state = (state * 1103515245 + 12345) % 2147483648
      pick = state % 100
      if (pick < 55) {
        arrow = arrows[int(state / 100) % 4 + 1]
        hold = 5 + int(state / 400) % 60
        print "press " arrow
        printf "wait %.2f\n", hold * 0.02
        print "release " arrow
        ticks += hold
      } else if (pick < 75) {
        hold = 5 + int(state / 100) % 40
        print "press Control"
        printf "wait %.2f\n", hold * 0.02
        print "release Control"
        ticks += hold
      } else if (pick < 85) {
        print "tap Control"
      } else if (pick < 92) {
        print "tap " taps[int(state / 100) % 6 + 1]
      } else {
        rest = 10 + int(state / 100) % 100
        printf "wait %.2f\n", rest * 0.02
        ticks += rest
      }
    }
  }'
}

# The scripts: each computer and a few difficulties, each on its own program seed.
scripts=("amd,normal:11" "intel,easy:22" "apple,hard:33" "amd,insane:44" "intel,normal:55")
for entry in "${scripts[@]}"; do
  seed=${entry#*:}
  play_script "$seed" "$minutes" >"$work/$seed.sim"
done

# run SIM GAME SEED OUT: one run in a fresh saves folder; prints its wall time in seconds.
run() {
  local saves
  saves=$(mktemp -d "$work/saves.XXXXXX")
  local start end
  start=$(date +%s%N)
  "$1" --seed "$3" --game "$2" --saves "$saves" "$work/$3.sim" >"$4"
  end=$(date +%s%N)
  rm -rf "$saves"
  awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-14s %10s %10s %7s  %s\n' script new_s old_s ratio transcripts
all_new=0
all_old=0
for entry in "${scripts[@]}"; do
  game=${entry%:*}
  seed=${entry#*:}
  : >"$work/new.times"
  : >"$work/old.times"
  for ((round = 0; round < rounds; round++)); do
    # Alternate which build goes first, so that neither always runs on a warmer machine.
    if ((round % 2 == 0)); then
      run "$new_sim" "$game" "$seed" "$work/new.out" >>"$work/new.times"
      run "$old_sim" "$game" "$seed" "$work/old.out" >>"$work/old.times"
    else
      run "$old_sim" "$game" "$seed" "$work/old.out" >>"$work/old.times"
      run "$new_sim" "$game" "$seed" "$work/new.out" >>"$work/new.times"
    fi
  done
  new_time=$(median <"$work/new.times")
  old_time=$(median <"$work/old.times")
  if cmp -s "$work/new.out" "$work/old.out"; then
    same="same ($(wc -l <"$work/new.out") lines)"
  else
    same="differ ($(wc -l <"$work/new.out") lines against $(wc -l <"$work/old.out"))"
  fi
  printf '%-14s %10.4f %10.4f %7.2f  %s\n' "$game:$seed" "$new_time" "$old_time" \
    "$(awk -v a="$new_time" -v b="$old_time" 'BEGIN { print a / b }')" "$same"
  all_new=$(awk -v a="$all_new" -v b="$new_time" 'BEGIN { print a + b }')
  all_old=$(awk -v a="$all_old" -v b="$old_time" 'BEGIN { print a + b }')
done
printf '%-14s %10.4f %10.4f %7.2f\n' "all" "$all_new" "$all_old" \
  "$(awk -v a="$all_new" -v b="$all_old" 'BEGIN { print a / b }')"
