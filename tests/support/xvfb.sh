# Sourced: start_xvfb DIR SCREEN — starts a private Xvfb, waits until it accepts connections and sets
# XVFB_DISPLAY (":N") and XVFB_PID. Returns 1, with Xvfb's log on stderr, when no try came up.
#
# Numbers are drawn at random from a high range, not taken lowest-first: a number that a test just
# gave back can still be torn down (the old server unlinking its socket after the new one made it),
# which leaves the new server unreachable. A taken number, a server that dies, or one that does not
# answer within a few seconds is given up and another number tried. -noreset: by default the server
# resets when its last client leaves (here the probe that saw it come up), and a client connecting
# during that reset, such as the window manager started next, is turned away.
start_xvfb() {
  local dir=$1 screen=$2 try n i
  XVFB_DISPLAY="" XVFB_PID=""
  for try in 1 2 3 4 5; do
    n=$(( (RANDOM % 30000) + 200 ))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    : >"$dir/display"
    Xvfb ":$n" -displayfd 5 -screen 0 "$screen" -nolisten tcp -noreset 5>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for ((i = 0; i < 200; i++)); do
      # Xvfb writes the number once it listens; the display is ours once a client gets through.
      if [ "$(wc -l <"$dir/display")" -ge 1 ] && xprop -display ":$n" -root >/dev/null 2>&1; then
        XVFB_DISPLAY=":$n"
        return 0
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    echo "xvfb: display :$n did not come up (try $try)" >&2
  done
  XVFB_PID=""
  cat "$dir/xvfb.log" >&2 2>/dev/null || true
  return 1
}
