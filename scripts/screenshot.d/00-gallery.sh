# The shared controls in one window (WISP_GALLERY=1 puts them into the main window).
scene_gallery() {
  fresh_world
  start_app WISP_GALLERY=1
  wispctl show main
  wait_window main
  shot gallery main
}
