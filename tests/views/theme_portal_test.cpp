// Following the desktop's light or dark setting without a restart: a stand-in for the desktop
// portal's Settings interface on a private session bus answers Read and sends SettingChanged.
#include "views/theme/palette.h"
#include "views/theme/system_scheme.h"
#include "views/theme/theme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace wisp::views {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint value = 0;

public slots:
    // As the real portal: the value inside a variant inside a variant.
    QDBusVariant Read(const QString& name_space, const QString& key) {
        if (name_space != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }
};

class PortalTheme : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "theme_portal_test";
        static char* argv[] = {name, nullptr};
        qunsetenv("WISP_COLOR_SCHEME");
        s_app = new QApplication(argc, argv);
        s_bus = new QDBusConnection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "portal"));
        ASSERT_TRUE(s_bus->isConnected());
        s_portal = new FakePortal;
        s_portal->value = 1; // the desktop prefers dark
        ASSERT_TRUE(s_bus->registerObject(kPath, s_portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(s_bus->registerService(kService));
    }
    static void TearDownTestSuite() {
        delete s_portal;
        QDBusConnection::disconnectFromBus("portal");
        delete s_bus;
        delete s_app;
    }

    static void send_change(uint value, const QString& key = QStringLiteral("color-scheme")) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << key
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
        ASSERT_TRUE(s_bus->send(signal));
    }

    static bool shows(Scheme scheme, const QWidget& widget) {
        const QColor expected = tokens(scheme).background;
        return Theme::instance().scheme() == scheme &&
               QApplication::palette().color(QPalette::Window) == expected &&
               widget.palette().color(QPalette::Window) == expected;
    }

    static inline QApplication* s_app = nullptr;
    static inline QDBusConnection* s_bus = nullptr;
    static inline FakePortal* s_portal = nullptr;
};

TEST_F(PortalTheme, FollowsTheDesktopSettingAtOnce) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Commit"), &window);
    set_variant(button, Variant::Primary);
    window.show();
    QSignalSpy changes(&Theme::instance(), &Theme::changed);

    Theme::instance().install();
    // The offscreen platform's palette is light; the portal's answer (dark) follows without a wait
    // of the start-up for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(Scheme::Dark, window); }));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText).rgb(),
              tokens(Scheme::Dark).accent_foreground.rgb());

    send_change(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(Scheme::Light, window); }));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText).rgb(),
              tokens(Scheme::Light).accent_foreground.rgb());

    // Another key of the namespace changes nothing.
    send_change(1, QStringLiteral("accent-color"));
    send_change(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(Scheme::Dark, window); }));

    // No preference: back to what the platform's palette says (light here).
    send_change(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(Scheme::Light, window); }));
    EXPECT_EQ(changes.count(), 4);
}

TEST(SystemSchemeValues, MapThePortalsNumbers) {
    EXPECT_EQ(SystemScheme::from_portal_value(0), std::nullopt);
    EXPECT_EQ(SystemScheme::from_portal_value(1), Scheme::Dark);
    EXPECT_EQ(SystemScheme::from_portal_value(2), Scheme::Light);
    EXPECT_EQ(SystemScheme::from_portal_value(7), std::nullopt);
}

} // namespace
} // namespace wisp::views

#include "theme_portal_test.moc"
