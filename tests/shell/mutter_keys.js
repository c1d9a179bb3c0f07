// gjs keys.js KEYSYM... : presses the keysyms together (in order) and lets go in reverse, through
// mutter's remote-desktop virtual keyboard; a first key is sent and dropped, as mutter does.
const { Gio, GLib } = imports.gi;
const bus = Gio.DBus.session;
const call = (path, iface, method, args, type) => bus.call_sync('org.gnome.Mutter.RemoteDesktop', path, iface, method,
    args, type ? new GLib.VariantType(type) : null, Gio.DBusCallFlags.NONE, 5000, null);
const session = call('/org/gnome/Mutter/RemoteDesktop', 'org.gnome.Mutter.RemoteDesktop', 'CreateSession', null, '(o)').deepUnpack()[0];
const S = 'org.gnome.Mutter.RemoteDesktop.Session';
call(session, S, 'Start', null, null);
const key = (sym, down) => call(session, S, 'NotifyKeyboardKeysym', new GLib.Variant('(ub)', [sym, down]), null);
const wait = ms => { const loop = new GLib.MainLoop(null, false); GLib.timeout_add(GLib.PRIORITY_DEFAULT, ms, () => { loop.quit(); return false; }); loop.run(); };
key(0xffe1, true); key(0xffe1, false); wait(300);
const syms = ARGV.map(a => parseInt(a, 16));
for (const s of syms) key(s, true);
for (const s of syms.slice().reverse()) key(s, false);
wait(300);
call(session, S, 'Stop', null, null);
