# Sourced by the tests that start the real program with XDG_RUNTIME_DIR=$work: the
# speech-dispatcher the game started for itself, and the output modules it started in turn, carry
# that folder in their environment (the modules nowhere else).
speech_processes() {
  local dir exe
  for dir in /proc/[0-9]*; do
    exe=$(readlink "$dir/exe" 2>/dev/null) || continue
    [[ $exe == */speech-dispatcher || $exe == */speech-dispatcher-modules/* ]] || continue
    tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qxF "XDG_RUNTIME_DIR=$work" && echo "${dir#/proc/}"
  done
  return 0
}

# Ends them; a server hung without audio ignores SIGTERM.
end_own_speech_servers() {
  local pids
  for _ in 1 2 3; do
    pids=$(speech_processes)
    [[ -z $pids ]] && break
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    sleep 0.2
  done
}
