# Sourced by the Windows test scripts: a scratch folder $work that goes when
# the script ends; start_sim, which starts the host's market-sim on a free
# loopback port and sets $base to its address; stop_sim; and write_service,
# a data folder's service file pointing at it.
# Usage: start_sim <market-sim> <its options without --port>
work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_sim() {
  "$@" --port 0 >"$work/sim.out" 2>"$work/sim.err" &
  sim_pid=$!
  # Until it says where it listens, or ends; a simulator that hangs is the
  # test's time-out.
  base=
  until base=$(sed -n 's/^listening on //p' "$work/sim.out") && [ -n "$base" ]; do
    if ! kill -0 "$sim_pid" 2>/dev/null; then
      echo "market-sim ended before it listened: $*" >&2
      cat "$work/sim.out" "$work/sim.err" >&2
      exit 1
    fi
    sleep 0.05
  done
}

# Stops the simulator; what it served is then in $work/sim.out.
stop_sim() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=
}

# write_service DATA_DIR [CA_FILE]: DATA_DIR/db/service.ini pointing the
# program at the simulator ($base): over HTTPS trusting CA_FILE (a file of
# this machine, seen on drive Z:), otherwise over plain HTTP.
write_service() {
  mkdir -p "$1/db"
  {
    printf '[Service]\nApiBase=%s\nCategoryPageBase=%s\n' "$base" "$base"
    if [ -n "${2:-}" ]; then
      printf 'CaFile=Z:%s\n' "$2"
    else
      printf 'AllowPlainHttp=1\n'
    fi
  } >"$1/db/service.ini"
}
