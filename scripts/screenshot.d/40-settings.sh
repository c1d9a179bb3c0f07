# The Settings page: signed out (the sign-in prompt, no Sign out); signed in with one shortcut row
# showing a refusal and the other recording while Ctrl and Shift are held. AT-SPI presses the
# Change buttons. Sourced by scripts/screenshot once per scheme.

atspi() { /usr/bin/python3 "$root/tests/views/atspi_tool.py" "$@"; }

open_settings() {
  wispctl show settings
  wait_window main
  settle
}

scene_settings_signed_out() {
  atspi start
  fresh_world
  start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  open_settings
  shot settings-signed-out main
  stop_app
}

scene_settings_recording() {
  fresh_world sam
  start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  open_settings
  # Open Wisp: A alone is refused with its message.
  atspi press Wisp "Change the Open Wisp shortcut, now Ctrl + Shift + L"
  press a
  # Quick stage: recording, Ctrl and Shift held.
  atspi press Wisp "Change the Quick stage shortcut, now Alt + Space"
  xdotool keydown ctrl keydown shift
  settle
  shot settings-recording main
  xdotool keyup shift keyup ctrl
  press Escape
  stop_app
}

# Capture from git: two repositories with the hook, one of them deleted since.
scene_settings_git() {
  fresh_world sam
  rm -rf "$tmp/repos"
  for repo in api-gateway billing; do
    git init -q "$tmp/repos/$repo"
    wispctl git-hook install "$tmp/repos/$repo" >/dev/null
  done
  rm -rf "$tmp/repos/billing"
  start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  open_settings
  # The section is below the fold: the wheel brings it into view.
  xdotool mousemove --window "$(window_id main)" 500 400 click --repeat 15 --delay 20 5
  settle
  shot settings-git main
  stop_app
  # A git that takes its time: the rows say so until it answers.
  mkdir -p "$tmp/slow-git"
  printf '#!/bin/sh\nsleep 20\nexec /usr/bin/git "$@"\n' >"$tmp/slow-git/git"
  chmod 755 "$tmp/slow-git/git"
  start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 PATH="$tmp/slow-git:$PATH"
  open_settings
  xdotool mousemove --window "$(window_id main)" 500 400 click --repeat 15 --delay 20 5
  settle
  shot settings-git-checking main
  stop_app
}
