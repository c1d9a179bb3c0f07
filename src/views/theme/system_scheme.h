#pragma once

#include "views/theme/tokens.h"

#include <QObject>

#include <optional>

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace wisp::views {

// The desktop's light or dark preference from the freedesktop portal's appearance setting
// ("org.freedesktop.appearance" / "color-scheme") on the session bus, followed through the
// portal's change signal. Reports nothing when there is no portal or it states no preference.
class SystemScheme : public QObject {
    Q_OBJECT
public:
    explicit SystemScheme(QObject* parent = nullptr);

    // Connects to the change signal and asks for the current value; the answer comes later,
    // through changed(), so that start-up never waits on the bus.
    void start();

    std::optional<Scheme> preference() const { return m_preference; }

    // The portal's value: 1 prefers dark, 2 prefers light, anything else states no preference.
    static std::optional<Scheme> from_portal_value(uint value);

signals:
    void changed(std::optional<wisp::views::Scheme> preference);

private slots:
    // SettingChanged(namespace, key, value); taken whole, as its value arrives as a variant.
    void on_setting_changed(const QDBusMessage& message);

private:
    void on_read(QDBusPendingCallWatcher* call);
    void set(std::optional<Scheme> preference);

    std::optional<Scheme> m_preference;
    bool m_heard_change = false; // a change signal beats an older answer to Read
};

} // namespace wisp::views
