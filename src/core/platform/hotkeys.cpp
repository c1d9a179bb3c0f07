/*
 * Chooses the hotkey service for the session. It finds out whether the session is Wayland, whether
 * the portal answers and whether X11 grabs can be had, lets choose_hotkey_backend() decide, and
 * builds the result. Where neither backend fits, the caller still gets an object, whose
 * registrations fail with a reason, so no null check is needed for that case.
 */
#include "platform/hotkeys.h"
#include "platform/desktop_session.h"
#include "platform/hotkeys_portal.h"
#include "platform/hotkeys_x11.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <utility>

namespace wisp::platform {
namespace {

class UnavailableHotkeyService final : public HotkeyService {
public:
    explicit UnavailableHotkeyService(std::string reason) : m_reason(std::move(reason)) {}

    Status register_hotkey(const HotKey&, Handler) override { return fail(m_reason); }
    Status unregister_all() override { return {}; }
    bool reaches_whole_desktop() const override { return false; }

private:
    std::string m_reason;
};

} // namespace

std::unique_ptr<HotkeyService> make_unavailable_hotkey_service(std::string reason) {
    return std::make_unique<UnavailableHotkeyService>(std::move(reason));
}

std::unique_ptr<HotkeyService> make_hotkey_service() {
    // The portal is asked only in a Wayland session; it usually answers within milliseconds.
    constexpr int kPortalProbeMs = 3000;
    const bool wayland = is_wayland_session();
    // Outside Wayland the && skips the D-Bus call, which can hold up the caller for the whole
    // probe time.
    const bool portal =
        wayland && portal_offers_global_shortcuts(QDBusConnection::sessionBus(), kPortalProbeMs);
    // Not attempted when the portal will be used. A null pointer here is what tells the choice
    // below that X11 is unavailable.
    std::unique_ptr<HotkeyService> x11 = portal ? nullptr : make_x11_hotkey_service();
    switch (choose_hotkey_backend(wayland, portal, x11 != nullptr)) {
    case HotkeyBackend::Portal:
        return make_portal_hotkey_service(QDBusConnection::sessionBus(), QGuiApplication::desktopFileName());
    case HotkeyBackend::X11:
        return x11;
    case HotkeyBackend::None:
        break;
    }
    // Qt's platform name goes into the reason, to show what the app really runs on.
    const QString platform = QGuiApplication::platformName();
    if (wayland)
        return make_unavailable_hotkey_service(
            "this Wayland desktop offers no global shortcuts through its portal, and the app runs on \"" +
            platform.toStdString() + "\"");
    return make_unavailable_hotkey_service("global shortcuts need an X11 session; this one runs on \"" +
                                           platform.toStdString() + "\"");
}

} // namespace wisp::platform
