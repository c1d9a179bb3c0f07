# The main window while the system reports no network: the sync chip reads "Offline, 3 waiting",
# with Retry beside it, since the server is still tried. Sourced by scripts/screenshot once per
# scheme.

scene_main_offline() {
  fresh_world sam
  start_app WISP_FORCE_OFFLINE=1 BROWSER=true
  for text in "Reviewed the release notes" "Paired on the upload fix" "Wrote the terminator test"; do
    wispctl stage "$text" >/dev/null
  done
  wispctl show main
  wait_window main
  settle
  shot main-offline main
  stop_app
}
