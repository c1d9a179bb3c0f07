// The shared controls: icons, key caps, chips, loading placeholders, toasts, the overlay shadow and
// the two kinds of menu as a screen reader meets them.
#include "a11y_probe.h"

#include "views/menus/popup_menu.h"
#include "views/theme/shadow.h"
#include "views/theme/theme.h"
#include "views/widgets/chip.h"
#include "views/widgets/icons.h"
#include "views/widgets/key_caps.h"
#include "views/widgets/menu_section.h"
#include "views/widgets/skeleton.h"
#include "views/widgets/toast.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string_view>

namespace wisp::views {
namespace {

// Taken from the last enumerator, so the loop below covers the whole enum only while Clock stays
// last and the values run from 0 without gaps.
constexpr int kIconCount = static_cast<int>(Icon::Clock) + 1;

// The colours an image holds where it is not transparent, ignoring antialiased edge pixels.
QSet<QRgb> solid_colours(const QImage& image) {
    // A set, so an icon drawn in one ink yields exactly one entry however many pixels it fills.
    // The callers compare it with a one-element set. Only full alpha counts, because a partly
    // covered pixel can come back as a slightly different colour after premultiplying.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                colours.insert(image.pixel(x, y) | 0xff000000);
    return colours;
}

TEST(Icons, EveryRoleHasItsOwn16PxDrawing) {
    // Two icons with identical pixels collapse into one entry, so the final size falls below
    // kIconCount when a drawing is used twice.
    QSet<QByteArray> drawings;
    for (int i = 0; i < kIconCount; ++i) {
        // Everything is drawn in the same black at the same size and ratio, so the bytes can
        // differ only through the shape.
        const QImage image = icon(static_cast<Icon>(i), Qt::black).pixmap(QSize(16, 16), 1.0).toImage();
        ASSERT_EQ(image.size(), QSize(16, 16)) << i;
        // This constructor copies the pixels, so the entry stays valid after the image goes out of
        // scope at the end of the pass.
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_FALSE(solid_colours(image).isEmpty()) << "icon " << i << " draws nothing";
        drawings.insert(bytes);
    }
    EXPECT_EQ(drawings.size(), kIconCount);
}

// Crisp at 1x and 2x: drawn at device pixels, not scaled up from 16 px.
TEST(Icons, RenderAtTheDevicePixelRatio) {
    const QColor red(200, 0, 0);
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap pixmap = icon(Icon::Commit, red).pixmap(QSize(16, 16), ratio);
        // A pixmap's size counts device pixels: at ratio 2 the 16 x 16 request must give 32 x 32,
        // with the ratio recorded on the pixmap so that it still paints at 16 logical pixels.
        EXPECT_EQ(pixmap.size(), QSize(16, 16) * ratio);
        EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
        EXPECT_EQ(solid_colours(pixmap.toImage()), QSet<QRgb>{red.rgb()});
    }
    // The 2x ring is thinner in device pixels relative to its size than an upscaled 1x one would be:
    // its vertical line through the centre has more transparent pixels than 2 x the 1x count.
    const QImage one = icon(Icon::Commit, red).pixmap(QSize(16, 16), 1.0).toImage();
    const QImage two = icon(Icon::Commit, red).pixmap(QSize(16, 16), 2.0).toImage();
    // Counts the fully transparent pixels in one column. Antialiased pixels have some alpha and
    // are not counted, so blurred edges lower the result.
    const auto clear = [](const QImage& image, int x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += qAlpha(image.pixel(x, y)) == 0;
        return n;
    };
    // Column 8 of 16 and column 16 of 32 are the same place in the drawing. If the 1x column had 6
    // clear pixels, the 2x column would need at least 12.
    EXPECT_GE(clear(two, 16), 2 * clear(one, 8));
}

// An icon takes the text colour of the widget that paints it, at paint time.
class IconUser : public QWidget {
public:
    // Keeps the icon's own pixels for the test to read. The grabbed widget would also contain its
    // background, which solid_colours would count as a further colour.
    QImage drawn;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // No colour is passed, and a painter is already open on this widget, so the ink has to
        // come from the widget being painted.
        drawn = icon(Icon::Check).pixmap(QSize(16, 16), 1.0).toImage();
        p.drawImage(0, 0, drawn);
    }
};

TEST(Icons, TakeTheTextColourOfTheWidgetBeingPainted) {
    // A dark and then a light colour: an icon cached in the first colour would fail the second
    // pass.
    for (const QColor& colour : {QColor(10, 120, 30), QColor(240, 240, 240)}) {
        IconUser user;
        QPalette palette = user.palette();
        palette.setColor(QPalette::WindowText, colour);
        user.setPalette(palette);
        user.resize(20, 20);
        // Renders the widget synchronously through paintEvent without showing it, so the drawn
        // image is filled in when the call returns. The palette and size must be set before it.
        user.grab();
        EXPECT_EQ(solid_colours(user.drawn), QSet<QRgb>{colour.rgb()});
    }
}

TEST(KeyCaps, NameTheGroupBySpokenFormAndKeepTheirHeights) {
    KeyCaps caps(QStringLiteral("CommandOrControl+Shift+L"));
    EXPECT_EQ(caps.accessibleName(), QStringLiteral("Ctrl + Shift + L"));
    ASSERT_EQ(caps.caps().size(), 3u);
    // Words on this system's caps, glyphs on macOS.
    EXPECT_EQ(caps.caps()[0].text, client::is_mac() ? QStringLiteral("⌘") : QStringLiteral("Ctrl"));
    EXPECT_EQ(caps.caps()[1].text, client::is_mac() ? QStringLiteral("⇧") : QStringLiteral("Shift"));
    EXPECT_EQ(caps.sizeHint().height(), 24);
    const int wide = caps.sizeHint().width();
    caps.set_accelerator(QStringLiteral("Alt+L"));
    EXPECT_EQ(caps.accessibleName(), QStringLiteral("Alt + L"));
    // Two caps in place of three must narrow the size hint, which shows that the new accelerator
    // replaces the old caps instead of adding to them.
    EXPECT_LT(caps.sizeHint().width(), wide);
    KeyCaps compact(QStringLiteral("Enter"), KeyCaps::Size::Compact);
    EXPECT_EQ(compact.sizeHint().height(), 16);
    EXPECT_EQ(compact.accessibleName(), QStringLiteral("Enter"));
}

TEST(Chip, IsNamedByItsTextAndPaintsItsRoleTint) {
    Chip chip(Role::Danger);
    chip.set_text(QStringLiteral("Sync error"));
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("Sync error"));
    const int narrow = chip.sizeHint().width();
    chip.set_icon(Icon::Link);
    EXPECT_GT(chip.sizeHint().width(), narrow);
    // The chip is in no layout, so it is given its preferred size by hand before being grabbed.
    chip.resize(chip.sizeHint());
    const QImage image = chip.grab().toImage();
    // Past the corner radius, the danger tint over the window's background.
    const QColor tint = soft_colors(Role::Danger, Theme::instance().scheme()).background;
    const QColor under = chip.palette().color(QPalette::Window);
    const QColor seen = image.pixelColor(12, 1);
    // Plain source-over blending of one channel, from 0..1 floats to a 0..255 value. With a tint
    // alpha of 0.2, a top of 1 and a bottom of 0 it gives 51.
    const auto over = [&](float top, float bottom) {
        return 255 * (top * tint.alphaF() + bottom * (1 - tint.alphaF()));
    };
    // The tolerance of 2 absorbs the rounding of 8-bit blending, where exact equality would be
    // brittle.
    EXPECT_NEAR(seen.red(), over(tint.redF(), under.redF()), 2);
    EXPECT_NEAR(seen.green(), over(tint.greenF(), under.greenF()), 2);
    EXPECT_NEAR(seen.blue(), over(tint.blueF(), under.blueF()), 2);
}

// Asks the event dispatcher for timers registered to the object itself. A QTimer child registers
// under its own address and would not be counted here, so this suits only objects that receive
// their timer events directly. The calling thread needs a dispatcher, which the application
// provides.
int timers_of(QObject* object) {
    return static_cast<int>(QAbstractEventDispatcher::instance()->registeredTimers(object).size());
}

TEST(Skeleton, ShimmersOnlyWhileVisible) {
    QWidget window;
    auto* skeleton = new Skeleton({{0, 16}, {120, 16}}, &window);
    // The two 16 px heights take 32, and the remaining 8 px is spacing.
    EXPECT_EQ(skeleton->sizeHint().height(), 40);
    EXPECT_EQ(timers_of(skeleton), 0);
    window.show();
    EXPECT_EQ(timers_of(skeleton), 1);
    window.hide();
    EXPECT_EQ(timers_of(skeleton), 0);
    window.show();
    // Hides the skeleton alone while its window stays visible. The earlier step stopped the timer
    // through the parent, and this one checks the widget's own route.
    skeleton->hide();
    EXPECT_EQ(timers_of(skeleton), 0);
}

// Returns toasts in the window's child order, where later or raised children come last, so the
// tests can index them by age. Hidden ones are left out: a dismissed toast leaves the list whether
// or not its object has been deleted yet.
QList<QWidget*> toasts_of(QWidget& window) {
    QList<QWidget*> out;
    for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("wisp-toast"), Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            out << w;
    return out;
}

// A toast's card: its widget holds the room for the card's shadow too.
QRect card_of(const QWidget* toast) {
    return toast->geometry().marginsRemoved(toast->contentsMargins());
}

TEST(Toast, StacksAtTheBottomEndAndAnnouncesItself) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    show_toast(&window, ToastKind::Success, QStringLiteral("Committed on this device"),
               QStringLiteral("1 items will be sent for scoring."));
    auto* inner = new QLabel(&window); // any widget of the window will do
    // The toast is asked for through a child widget, yet must appear among the window's direct
    // children and stack with the first one.
    show_toast(inner, ToastKind::Danger, QStringLiteral("Could not stage item"),
               QStringLiteral("Try again."));

    const auto toasts = toasts_of(window);
    ASSERT_EQ(toasts.size(), 2);
    const QRect first = card_of(toasts[0]), second = card_of(toasts[1]);
    // QRect's right and bottom are inclusive, hence the extra 1: a 16 px gap in an 800 px window
    // puts the last card column at 783, and the last row at 583 of 600.
    EXPECT_EQ(second.right(), 800 - 16 - 1);
    EXPECT_EQ(second.bottom(), 600 - 16 - 1);
    EXPECT_LT(first.bottom(), second.top()); // the newest at the bottom
    EXPECT_EQ(toasts[1]->accessibleName(), QStringLiteral("Could not stage item"));
    EXPECT_EQ(toasts[1]->accessibleDescription(), QStringLiteral("Try again."));
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(toasts[1]);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->role(), QAccessible::AlertMessage);
    // A screen reader finds it where the card is, inside the window, not where its shadow reaches.
    EXPECT_EQ(a11y->rect(), QRect(window.mapToGlobal(second.topLeft()), second.size()));
    EXPECT_TRUE(QRect(window.mapToGlobal(QPoint()), window.size()).contains(a11y->rect()));

    // Stays while the pointer is on it, goes when its time is up.
    QTimer* timer = toasts[1]->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // The events are made by hand, so the test doesn't depend on the real pointer. sendEvent
    // delivers them before returning, which lets the timer be checked at once.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(toasts[1], &enter);
    EXPECT_FALSE(timer->isActive());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(toasts[1], &leave);
    EXPECT_TRUE(timer->isActive());
    // Restarting with a zero interval makes the timeout due at the next turn of the event loop, so
    // the test needn't sit through the real display time.
    timer->start(0);
    // The wait runs the event loop, without which the timer could not fire. It asserts because the
    // next line indexes the remaining toast.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts_of(window).size() == 1; }));
    EXPECT_EQ(toasts_of(window)[0]->accessibleName(), QStringLiteral("Committed on this device"));
    // The survivor moves down into the freed place.
    EXPECT_EQ(card_of(toasts_of(window)[0]).bottom(), 600 - 16 - 1);
}

TEST(Toast, InASeeThroughWindowSitsAboveTheCard) {
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(672, 600);
    auto* card = new QWidget(&window);
    card->setGeometry(16, 440, 640, 144);
    // Registered before any toast exists, so the first one is already placed relative to this card
    // and not to the window's bottom edge.
    keep_toasts_above(card);
    window.show();
    show_toast(&window, ToastKind::Success, QStringLiteral("Staged"));
    const auto toasts = toasts_of(window);
    ASSERT_EQ(toasts.size(), 1);
    // An 8 px gap above a card starting at y = 440 makes 431 the last row of the toast's card.
    EXPECT_EQ(card_of(toasts[0]).bottom(), 440 - 8 - 1);
    // Follows the card when it grows (chips, a problem line).
    card->setGeometry(16, 380, 640, 204);
    // No event loop runs between the resize and this check, so the toast has to move within the
    // setGeometry call itself.
    EXPECT_EQ(card_of(toasts[0]).bottom(), 380 - 8 - 1);
}

TEST(Toast, InAWindowWithARoomOpensItAndCoversNothing) {
    QWidget window;
    window.resize(800, 600);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* content = new QWidget(&window);
    // The stretch of 1 gives the content whatever height the room does not take: all 600 px while
    // the room is hidden, since a layout reserves no space for hidden widgets.
    layout->addWidget(content, 1);
    QWidget* room = make_toast_room(&window);
    layout->addWidget(room);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(content->height(), 600);
    EXPECT_FALSE(room->isVisible());

    show_toast(content, ToastKind::Success, QStringLiteral("Committed on this device"),
               QStringLiteral("1 items will be sent for scoring."));
    auto toasts = toasts_of(window);
    ASSERT_EQ(toasts.size(), 1);
    const QRect card = card_of(toasts[0]);
    EXPECT_TRUE(room->isVisible());
    // The room holds 8 px above the card and 16 px below it, so a card 60 px high would open a
    // room of 84.
    EXPECT_EQ(room->height(), 8 + card.height() + 16);
    EXPECT_EQ(content->geometry().bottom() + 1, room->y());
    EXPECT_GT(card.top(), content->geometry().bottom()); // over the room alone
    EXPECT_EQ(card.bottom(), 600 - 16 - 1);
    EXPECT_EQ(card.right(), 800 - 16 - 1);

    toasts[0]->findChild<QTimer*>()->start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts_of(window).isEmpty(); }));
    EXPECT_FALSE(room->isVisible());
    // Hiding the room only posts a layout request. The content regains its height when the event
    // loop handles it, so this is waited for and not checked directly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->height() == 600; }));
}

TEST(Shadow, LightLayersSurroundTheCardAndDarkIsAHairline) {
    EXPECT_EQ(overlay_shadow_margins(Scheme::Light), QMargins(28, 18, 28, 42));
    // The dark hairline is painted inside the card's edge, so it needs no extra room around it.
    EXPECT_EQ(overlay_shadow_margins(Scheme::Dark), QMargins());
    for (qreal ratio : {1.0, 2.0}) {
        QImage image(QSize(400, 200) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        // The card spans x 40 to 340 and y 30 to 130. With the light margins its shadow can reach
        // x 12 to 368 and y 12 to 172, so the probes at x = 2 and y = 199 lie outside it, while y
        // = 25, 140 and 165 lie within.
        const QRectF card(40, 30, 300, 100);
        {
            // The inner scope ends the painter before the image's pixels are read.
            QPainter p(&image);
            paint_overlay_shadow(p, card, 12, Scheme::Light);
        }
        // Takes logical coordinates and reads the device pixel: (190, 140) becomes (380, 280) at
        // ratio 2, so the same probes serve both passes.
        const auto alpha_at = [&](qreal x, qreal y) {
            return qAlpha(image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
        };
        EXPECT_EQ(alpha_at(190, 80), 0) << "no shadow under the card itself";
        EXPECT_GT(alpha_at(190, 140), alpha_at(190, 165)) << "fades below the card";
        EXPECT_GT(alpha_at(190, 140), alpha_at(190, 25)) << "falls mostly below";
        EXPECT_EQ(alpha_at(190, 199), 0);
        EXPECT_EQ(alpha_at(2, 80), 0);
    }
    QImage dark(200, 100, QImage::Format_ARGB32_Premultiplied);
    // On opaque black, the red channel alone shows how much the hairline lightens a pixel.
    dark.fill(Qt::black);
    {
        QPainter p(&dark);
        paint_overlay_shadow(p, QRectF(10, 10, 180, 80), 12, Scheme::Dark);
    }
    EXPECT_GT(qRed(dark.pixel(100, 10)), 40); // the hairline along the inside of the top edge
    EXPECT_EQ(qRed(dark.pixel(100, 50)), 0);
    EXPECT_EQ(qRed(dark.pixel(100, 5)), 0);
}

TEST(Menus, SectionHeadingsReadAsHeadingsAndTheArrowsPassOverThem) {
    QWidget anchor;
    anchor.resize(200, 40);
    anchor.show();
    QMenu menu(&anchor);
    menu.setAccessibleName(QStringLiteral("Commit type and domain"));
    add_menu_section(&menu, QStringLiteral("Type"));
    auto* group = new QActionGroup(&menu);
    QAction* output = menu.addAction(QStringLiteral("Output"));
    // In action text "&&" stands for a literal ampersand, and the accessible name must have it as
    // one. The section heading below is given a single "&", which must survive unchanged.
    QAction* insight = menu.addAction(QStringLiteral("Insight (R&&D)"));
    menu.addSeparator();
    add_menu_section(&menu, QStringLiteral("Finance & Legal"));
    menu.addAction(QStringLiteral("Operations"));
    for (QAction* action : {output, insight}) {
        action->setCheckable(true);
        // An action group is exclusive by default, so checking one of the two leaves the other
        // unchecked.
        group->addAction(action);
    }
    insight->setChecked(true);

    EXPECT_EQ(testing::spoken_menu(&menu),
              (QStringList{"heading: Type", "item: Output [unchecked]", "item: Insight (R&D) [checked]",
                           "separator", "heading: Finance & Legal", "item: Operations"}));
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(&menu)->child(0);
    ASSERT_NE(heading, nullptr);
    EXPECT_FALSE(heading->state().focusable);
    EXPECT_EQ(heading->parent(), QAccessible::queryAccessibleInterface(&menu));

    // popup() returns at once, unlike exec(), so the test can go on to send keys to the open menu.
    menu.popup(anchor.mapToGlobal(QPoint(0, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // From the top the arrows land on the items only, past the separator and the second heading.
    QStringList visited;
    // There are three items, so the fourth press shows that the selection wraps round to the
    // first.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(&menu, Qt::Key_Down);
        visited << (menu.activeAction() ? menu.activeAction()->text() : QStringLiteral("nothing"));
    }
    EXPECT_EQ(visited, (QStringList{"Output", "Insight (R&&D)", "Operations", "Output"}));
    menu.close();
}

TEST(Menus, PopupMenuIsNamedWithHeadingsAndCheckedItems) {
    QWidget anchor;
    anchor.resize(200, 40);
    anchor.show();
    PopupMenu menu(QStringLiteral("Switch project"), &anchor);
    int chosen = 0;
    for (const char* team : {"Platform", "Research"}) {
        menu.add_heading(QString::fromLatin1(team));
        for (int i = 0; i < 2; ++i) {
            MenuItem::Look look;
            look.checkable = true;
            // The string_view makes this compare characters; two plain char pointers would compare
            // addresses. Only Research 2 ends up checked.
            look.checked = team == std::string_view("Research") && i == 1;
            menu.add_item(QStringLiteral("%1 %2").arg(QLatin1String(team)).arg(i + 1), QString(), look,
                          [&chosen] { ++chosen; });
        }
    }
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(&menu);
    EXPECT_EQ(popup->role(), QAccessible::PopupMenu);
    EXPECT_EQ(popup->text(QAccessible::Name), "Switch project");
    EXPECT_EQ(
        testing::spoken_menu(&menu),
        (QStringList{"heading: Platform", "item: Platform 1 [unchecked]", "item: Platform 2 [unchecked]",
                     "heading: Research", "item: Research 1 [unchecked]", "item: Research 2 [checked]"}));

    menu.popup(&anchor, PopupMenu::Placement::BelowStart);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // The checked item has the focus first; the arrows then pass over the headings.
    ASSERT_EQ(QApplication::focusWidget(), menu.items()[3]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Down from the last item wraps to the first, past the Platform heading.
    EXPECT_EQ(QApplication::focusWidget(), menu.items()[0]);
    // The focus widget is looked up again for each key because every press moves it. These two go
    // from item 0 to 1 and then over the Research heading to 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), menu.items()[2]);
    menu.hide();
}

} // namespace
} // namespace wisp::views
