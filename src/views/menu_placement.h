#pragma once

class QMenu;
class QWidget;

namespace wisp::views {

struct PlacementProfile;

enum class MenuAlign { Start, End };

// Opens `menu` at `trigger`: below it, or above it when the profile opens menus upwards, aligned
// to the trigger's start or end edge (mirrored in right-to-left layouts), kept on the screen.
void popup_menu(QMenu* menu, QWidget* trigger, const PlacementProfile& profile, MenuAlign align);

} // namespace wisp::views
