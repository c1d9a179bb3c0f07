# The Settings page's Reminder section: off as it comes (17:30, Monday to Friday, greyed), and on
# at 09:15 on Monday, Wednesday and Friday. Sourced by scripts/screenshot once per scheme.

reminder_into_view() {
  wispctl show settings
  wait_window main
  settle
  # The section sits under Shortcuts and Startup: the wheel brings it up.
  xdotool mousemove --window "$(window_id main)" 500 400 click --repeat 4 --delay 20 5
  settle
}

scene_settings_reminder_off() {
  fresh_world sam
  start_app
  reminder_into_view
  shot settings-reminder-off main
  stop_app
}

scene_settings_reminder_on() {
  fresh_world sam
  wispctl invoke settings_set '{"key":"reminder.time","value":"09:15"}' >/dev/null
  wispctl invoke settings_set '{"key":"reminder.days","value":"mon,wed,fri"}' >/dev/null
  wispctl invoke settings_set '{"key":"reminder.enabled","value":"true"}' >/dev/null
  start_app
  reminder_into_view
  shot settings-reminder-on main
  stop_app
}
