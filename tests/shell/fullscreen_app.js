// gjs fullscreen_app.js TITLE: a full-screen GTK window on Wayland, as a game or a presentation
// runs; prints "shown" once it is mapped and runs until it is killed.
imports.gi.versions.Gtk = '4.0';
const { Gtk, GLib } = imports.gi;
Gtk.init();
const loop = new GLib.MainLoop(null, false);
const window = new Gtk.Window({ title: ARGV[0] || 'Full screen' });
window.connect('map', () => { print('shown'); });
window.fullscreen();
window.present();
loop.run();
