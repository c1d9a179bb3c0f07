#pragma once

namespace wisp::client {

class CoreApi;

// Whether this desktop session lets the app take keyboard shortcuts that work everywhere. A core
// that cannot tell (no shell answering) counts as able: the recorder is offered, and a refused
// binding reports its own error.
bool global_shortcuts_available(CoreApi& core);

// Whether a tray shows the app's icon in this session; a core that cannot tell counts as yes.
bool tray_available(CoreApi& core);

} // namespace wisp::client
