#include "platform/hotkeys.h"
#include "platform/hotkeys_x11.h"

#include <QGuiApplication>

#include <utility>

namespace wisp::platform {
namespace {

class UnavailableHotkeyService final : public HotkeyService {
public:
    explicit UnavailableHotkeyService(std::string reason) : m_reason(std::move(reason)) {}

    Status register_hotkey(const HotKey&, Handler) override { return fail(m_reason); }
    Status unregister_all() override { return {}; }

private:
    std::string m_reason;
};

} // namespace

std::unique_ptr<HotkeyService> make_unavailable_hotkey_service(std::string reason) {
    return std::make_unique<UnavailableHotkeyService>(std::move(reason));
}

std::unique_ptr<HotkeyService> make_hotkey_service() {
    if (auto x11 = make_x11_hotkey_service())
        return x11;
    const QString platform = QGuiApplication::platformName();
    return make_unavailable_hotkey_service("global shortcuts need an X11 session; this one runs on \"" +
                                           platform.toStdString() + "\"");
}

} // namespace wisp::platform
