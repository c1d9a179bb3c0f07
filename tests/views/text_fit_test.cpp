// Every text of every screen fits the control that shows it: the quick bar, its link and GitHub
// dialogs, the main window's Home, History and Settings, in the pseudo-locale (every text 40 %
// longer), at 1.5 times the font and right to left. A text is measured with the control's own font
// (its icon and the style's padding included) against the room the control really has; screen
// readers are told the whole text, so only a check in the process sees the cut.

#include "view_fixture.h"

#include "client/cache/cache_keys.h"
#include "client/server/sync_controller.h"
#include "views/composer/composer.h"
#include "views/home/home_page.h"
#include "views/main/elided_label.h"
#include "views/main_window.h"
#include "views/menus/popup_menu.h"
#include "views/proofs/github_dialog.h"
#include "views/proofs/link_dialog.h"
#include "views/proofs/proof_controls.h"
#include "views/quick_bar.h"
#include "views/settings/texts.h"
#include "views/widgets/chip.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTimeEdit>
#include <QToolButton>
#include <QTranslator>
#include <QUuid>

#include <cmath>

namespace wisp::testing {
namespace {

// `needed` and `room` are pixels along the same axis, widths by default and heights when `height`
// is set. The checks only build a Cut when `needed` is greater than `room`.
struct Cut {
    QString who;
    QString text;
    int needed = 0;
    int room = 0;
    bool height = false; // a wrapped label too short for its lines
};

// A name set on the widget wins; otherwise the accessibility interface supplies one, often the
// control's own text. The result has the form QPushButton "planted", which
// AFixedWidthButtonIsCaught compares literally.
QString name_of(QWidget* widget) {
    QString name = widget->accessibleName();
    if (name.isEmpty()) {
        if (QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(widget))
            name = a11y->text(QAccessible::Name);
    }
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), name);
}

// The text as drawn: a mnemonic's ampersand is not shown.
QString drawn(QString text) {
    // A doubled ampersand is parked as character 1 before the single ones are removed, then put
    // back as one: "&Save && close" becomes "Save & close". Removing first would lose the
    // ampersand that is really shown.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

// Returns the widest line, not the sum of the lines, since a line break starts again at the left
// edge. An empty text gives 0.
int text_width(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : drawn(text).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int label_text_width(QLabel* label) {
    const QString text = label->text();
    // Measured as plain text, the tags of a rich text would count as width, so those labels are
    // laid out in a document instead. AutoText is resolved with the same guess QLabel makes.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text_width(label->font(), text);
    QTextDocument document;
    document.setDefaultFont(label->font());
    // A QTextDocument has a margin by default, which would be counted as part of the text's width.
    document.setDocumentMargin(0);
    document.setHtml(text);
    // The ideal width is fractional and is rounded up, so that a text 100.2 px wide needs 101 px
    // and not 100.
    return static_cast<int>(std::ceil(document.idealWidth()));
}

// An icon costs its width plus a gap of 4 px, so a 16 px icon needs 20. A null icon costs nothing.
int icon_room(const QIcon& icon, const QSize& size) {
    return icon.isNull() ? 0 : size.width() + 4;
}

std::optional<Cut> check_label(QLabel* label) {
    if (label->text().isEmpty() || qobject_cast<views::ElidedLabel*>(label))
        return std::nullopt;
    // A wrapping label breaks its text to the width it has, so what can run out is the height: the
    // lines needed at the present width against the label's height.
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            return Cut{name_of(label), label->text(), needed, label->height(), true};
        return std::nullopt;
    }
    // A negative indent tells QLabel to choose: half the width of an "x" when it has a frame,
    // otherwise none. The same choice is made here, or a framed label would seem to have more room
    // than it does.
    int indent = label->indent();
    if (indent < 0)
        indent =
            label->frameWidth() > 0 ? QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // The margin lies on both sides, the indent on one. Contents 200 px wide with a margin of 4
    // and an indent of 3 leave 189.
    const int room = label->contentsRect().width() - 2 * label->margin() - indent;
    const int needed = label_text_width(label);
    if (needed > room)
        return Cut{name_of(label), label->text(), needed, room};
    return std::nullopt;
}

// Push buttons, check boxes and radio buttons compare the text and icon with the contents
// rectangle their style reports. Other buttons compare their size hint with their width and return
// from their own branch.
std::optional<Cut> check_button(QAbstractButton* button) {
    if (button->text().isEmpty())
        return std::nullopt;
    const int text =
        text_width(button->font(), button->text()) + icon_room(button->icon(), button->iconSize());
    int room = 0;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        // initStyleOption() is protected in QPushButton, so the option is filled by hand. Whatever
        // changes the style's padding or contents has to be set here, or the room comes out wrong.
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->menu())
            option.features |= QStyleOptionButton::HasMenu;
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        // The arrow of a button with a menu is drawn beside the text, so its width is taken off
        // the room.
        if (push->menu())
            room -= push->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, push);
    } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // The contents rectangle of a check box or radio button leaves out the indicator, so only
        // the part that holds the icon and text counts as room.
        const auto element =
            qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        room = button->style()->subElementRect(element, &option, button).width();
    } else {
        // Tool buttons and buttons that paint themselves: the style (or the button) asks for its
        // text's room in its size hint.
        auto* tool = qobject_cast<QToolButton*>(button);
        // An icon-only tool button may carry a text but does not draw it, so nothing can be cut.
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return std::nullopt;
        // Both numbers are widths of the whole button here, padding included, unlike the text
        // widths reported for push buttons.
        if (button->sizeHint().width() > button->width())
            return Cut{name_of(button), button->text(), button->sizeHint().width(), button->width()};
        return std::nullopt;
    }
    if (text > room)
        return Cut{name_of(button), button->text(), text, room};
    return std::nullopt;
}

// The room a line edit gives its text: its contents less the text margins, the actions beside the
// text and the edit's own margin of 2 px on each side.
int line_edit_room(QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // Without a frame the line width is 0, so the style does not take off room for a border that
    // is not drawn.
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    room = room.marginsRemoved(edit->textMargins());
    int width = room.width() - 2 * 2;
    for (QToolButton* side : edit->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        // Each visible side button costs its width and a quarter more, in whole pixels: contents
        // of 200 px with one 24 px button leave 200 - 4 - 30 = 166. Hidden buttons take no room.
        if (side->isVisible())
            width -= side->width() + side->width() / 4;
    }
    return width;
}

// Only the placeholder is checked, and only while the edit is empty and so shows it. Typed text
// scrolls inside the edit and need not fit.
std::optional<Cut> check_line_edit(QLineEdit* edit) {
    if (!edit->text().isEmpty() || edit->placeholderText().isEmpty())
        return std::nullopt;
    const int needed = text_width(edit->font(), edit->placeholderText());
    const int room = line_edit_room(edit);
    if (needed > room)
        return Cut{name_of(edit), edit->placeholderText(), needed, room};
    return std::nullopt;
}

// Checks the current entry only; the other entries of the list are not measured.
std::optional<Cut> check_combo(QComboBox* combo) {
    const QString text = combo->currentText();
    if (text.isEmpty())
        return std::nullopt;
    const int needed = text_width(combo->font(), text) +
                       icon_room(combo->itemIcon(combo->currentIndex()), combo->iconSize());
    int room = 0;
    // In an editable combo the inner line edit draws the text, so its room counts. Otherwise the
    // style's edit field does, which leaves out the arrow and the frame.
    if (QLineEdit* edit = combo->lineEdit()) {
        room = line_edit_room(edit);
    } else {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        option.currentText = text;
        room = combo->style()
                   ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                   .width();
    }
    if (needed > room)
        return Cut{name_of(combo), text, needed, room};
    return std::nullopt;
}

// The controls that draw their own text ask for its room in their size hint.
std::optional<Cut> check_painted(QWidget* widget, const QString& text) {
    // The numbers reported are widths of the whole control, not of the text alone.
    if (widget->sizeHint().width() > widget->width())
        return Cut{name_of(widget), text, widget->sizeHint().width(), widget->width()};
    return std::nullopt;
}

// Every shown text under `root` that does not fit its control.
std::vector<Cut> cut_texts(QWidget* root) {
    std::vector<Cut> cuts;
    // findChildren() searches all levels but leaves out the root itself, which is added so that a
    // root that draws text is checked too.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // A widget is not visible while one of its ancestors is hidden, so closed dialogs and
        // pages in the background are passed over. A screen must therefore be shown before it is
        // measured.
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        std::optional<Cut> cut;
        // The first type that matches decides, and a widget of none of these types is not checked.
        // A line edit inside a combo box is skipped because check_combo() already measures its
        // text.
        if (auto* label = qobject_cast<QLabel*>(widget))
            cut = check_label(label);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            cut = check_button(button);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            cut = check_combo(combo);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            cut = qobject_cast<QComboBox*>(edit->parentWidget()) ? std::nullopt : check_line_edit(edit);
        else if (auto* chip = qobject_cast<views::Chip*>(widget))
            cut = check_painted(chip, chip->text());
        else if (auto* item = qobject_cast<views::MenuItem*>(widget))
            cut = check_painted(item, item->title());
        if (cut)
            cuts.push_back(*cut);
    }
    return cuts;
}

// Gives one line for each cut, such as: Home: QPushButton "Change" (Change) needs 96 px wide, has
// 80. No cuts give an empty string.
std::string report(const QString& screen, const std::vector<Cut>& cuts) {
    std::string out;
    for (const Cut& cut : cuts) {
        out += QStringLiteral("%1: %2 (%3) needs %4 px %5, has %6\n")
                   .arg(screen, cut.who, cut.text)
                   .arg(cut.needed)
                   .arg(cut.height ? QStringLiteral("high") : QStringLiteral("wide"))
                   .arg(cut.room)
                   .toStdString();
    }
    return out;
}

// Each screen test sets a language, font or direction and then calls expect_every_screen_fits().
// These settings belong to the whole process, so TearDown() puts them back for the tests that
// follow.
class TextFitTest : public ViewTest {
protected:
    // The texts in `language` (en_XA, the pseudo-locale, or a catalogue's), English when empty.
    void use_language(const QString& language) {
        // The old catalogue goes first. With two installed, a text missing from the new one would
        // be looked up in the old one and appear in the wrong language.
        if (m_translator) {
            QCoreApplication::removeTranslator(m_translator.get());
            m_translator.reset();
        }
        if (language.isEmpty())
            return;
        m_translator = std::make_unique<QTranslator>();
        // A failed assertion here leaves only this method, not the test that called it, and the
        // translator is then not installed.
        ASSERT_TRUE(m_translator->load(QStringLiteral("wisp_") + language,
                                       QStringLiteral(WISP_BINARY_DIR "/share/wisp/translations")))
            << "the " << language.toStdString() << " catalogue was not built";
        QCoreApplication::installTranslator(m_translator.get());
    }

    void SetUp() override {
        // A fresh service name for each test keeps the credentials saved by sign_in() apart from
        // other entries. It is set before the base SetUp(), so that anything started there already
        // sees it.
        qputenv("WISP_KEYCHAIN_SERVICE",
                "wisp-fit-test-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        ViewTest::SetUp();
        use_language(QStringLiteral("en_XA"));
        ASSERT_FALSE(m_standin.base().empty());
        m_font = QApplication::font();
    }
    void TearDown() override {
        // MainWindowView was given a reference to the sync controller, so the window's content is
        // replaced while m_sync still exists, and m_sync is reset only later.
        if (m_main)
            windows::set_content(windows::kMain, new QWidget);
        m_main = nullptr;
        ViewTest::TearDown();
        m_sync.reset();
        // The credentials are cleared while the variable still names this test's service;
        // unsetting it first would point the call elsewhere.
        auto api = core();
        (void)api.credentials_clear();
        qunsetenv("WISP_KEYCHAIN_SERVICE");
        QApplication::setLayoutDirection(Qt::LeftToRight);
        use_language({});
        // Skipped when the font is unchanged, since set_font() switches the colour scheme twice.
        if (QApplication::font() != m_font)
            set_font(m_font);
    }

    // A larger application font, and the style sheet's sizes derived from it again.
    static void set_font(const QFont& font) {
        QApplication::setFont(font);
        auto& theme = views::Theme::instance();
        const views::Scheme scheme = theme.scheme();
        // Going to the other scheme and back ends where it began, for example Light, Dark, Light,
        // but has the theme applied again with the new font.
        theme.set_scheme(scheme == views::Scheme::Light ? views::Scheme::Dark : views::Scheme::Light);
        theme.set_scheme(scheme);
    }
    void enlarge_font() {
        QFont font = m_font;
        // QFontInfo gives the real pixel size even when the font was set in points, where
        // QFont::pixelSize() is -1. A 13 px font becomes 19.5, rounded to 20. The start is m_font,
        // so repeated calls do not add up.
        font.setPixelSize(static_cast<int>(std::lround(QFontInfo(m_font).pixelSize() * 1.5)));
        set_font(font);
    }

    void sign_in() {
        auto api = core();
        // An answer without a key gives an empty string, which the next assertion stops.
        const std::string key = m_standin.mint_key("sam").value("apiKey", std::string());
        ASSERT_FALSE(key.empty());
        ASSERT_TRUE(api.credentials_save({m_standin.base(), key, "sam"}).ok());
        // The two staged lines give the quick bar a count to show, so that its text is measured as
        // well.
        for (const char* line : {"Reviewed the onboarding copy", "Fixed the flaky export test"})
            ASSERT_TRUE(api.stage_micro_log(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(),
                                            line, std::nullopt)
                            .ok());
    }

    // Layouts have to settle first, or old sizes would be measured. A cut is an EXPECT failure, so
    // the screens after it are still checked and reported in the same run.
    void expect_fit(const QString& screen, QWidget* root) {
        settle();
        const auto cuts = cut_texts(root);
        EXPECT_TRUE(cuts.empty()) << report(screen, cuts);
    }

    // The link and GitHub dialogs of a composer, each checked open.
    void expect_dialogs_fit(const QString& where, views::ProofControls* proofs, QWidget* window) {
        proofs->open_link_dialog();
        ASSERT_TRUE(proofs->link_dialog()->is_open());
        expect_fit(where + QStringLiteral(" link dialog"), window);
        proofs->link_dialog()->close_dialog();
        proofs->open_github_dialog();
        views::GithubDialog* github = proofs->github_dialog();
        // The dialog is measured only once its table is there; earlier its body is in another
        // state with other texts. On a timeout the message names the state it stopped in.
        ASSERT_TRUE(wait_until([&] { return github->body_state() == QLatin1String("table"); }))
            << github->body_state().toStdString();
        expect_fit(where + QStringLiteral(" GitHub dialog, pull requests"), window);
        github->kind_button(client::GithubPicker::Kind::Commits)->click();
        expect_fit(where + QStringLiteral(" GitHub dialog, commits"), window);
        github->close_dialog();
    }

    // The order matters: the signed-out screen comes last because it clears the credentials that
    // the earlier screens are shown with.
    void expect_every_screen_fits() {
        sign_in();
        // The quick bar and its dialogs.
        auto* bar = new views::QuickBarView(context(windows::kQuick));
        windows::set_content(windows::kQuick, bar);
        windows::show(windows::kQuick);
        QWidget* quick = windows::window(windows::kQuick);
        ASSERT_TRUE(wait_until([&] { return quick->isVisible(); }));
        // The staged lines' count comes from a read of the store.
        settle(300);
        expect_fit(QStringLiteral("quick bar"), quick);
        expect_dialogs_fit(QStringLiteral("quick bar"), bar->composer()->proofs(), quick);
        windows::hide(windows::kQuick);

        // The main window's pages.
        views::WindowContext& main_context = context(windows::kMain);
        // The controller is made before the view that takes a reference to it, and kept in the
        // fixture so that it outlives this method.
        m_sync = views::make_sync_controller(main_context);
        m_main = new views::MainWindowView(main_context, *m_sync);
        windows::set_content(windows::kMain, m_main);
        windows::show(windows::kMain);
        QWidget* window = windows::window(windows::kMain);
        ASSERT_TRUE(wait_until([&] { return m_main->isVisible(); }));
        // The window can be visible before Home has its list, so the list is waited for
        // separately.
        ASSERT_TRUE(wait_until([&] { return m_main->home()->list_area()->isVisible(); }));
        expect_fit(QStringLiteral("Home"), window);
        expect_dialogs_fit(QStringLiteral("Home"), m_main->home()->composer()->proofs(), window);
        for (views::PopupMenu* menu : window->findChildren<views::PopupMenu*>()) {
            // A menu opens against its parent widget; one without a parent has no place to open
            // and is skipped.
            if (!menu->parentWidget())
                continue;
            menu->popup(menu->parentWidget(), views::PopupMenu::Placement::BelowStart);
            expect_fit(QStringLiteral("menu ") + menu->accessibleName(), menu);
            menu->close();
        }
        m_main->show_page(views::MainWindowView::Page::History);
        expect_fit(QStringLiteral("History"), window);
        m_main->show_page(views::MainWindowView::Page::Settings);
        expect_fit(QStringLiteral("Settings"), window);
        // A time reads left to right in every direction.
        auto* reminder_time = window->findChild<QTimeEdit*>();
        ASSERT_NE(reminder_time, nullptr);
        EXPECT_EQ(reminder_time->text(), QStringLiteral("17:30"));

        // Signed out: the sign-in prompt on Home.
        auto api = core();
        ASSERT_TRUE(api.credentials_clear().ok());
        // The credentials are cleared through the core, and the entry the views' cache holds is
        // set to null by hand, so that both say signed out before Home is measured.
        main_context.cache().set_data(client::cache_keys::credentials(), nullptr);
        m_main->show_page(views::MainWindowView::Page::Home);
        expect_fit(QStringLiteral("Home, signed out"), window);
    }

    Standin m_standin;
    std::unique_ptr<QTranslator> m_translator;
    QFont m_font;
    std::unique_ptr<client::SyncController> m_sync;
    // Not owned here. It stays null until the main window is filled, which tells TearDown()
    // whether there is content to replace.
    views::MainWindowView* m_main = nullptr;
};

// The check itself: a button held to 80 px cannot show the pseudo-locale's "Change".
TEST_F(TextFitTest, AFixedWidthButtonIsCaught) {
    QWidget window;
    auto* fixed = new QPushButton(ui_text(views::settings_texts::kChange), &window);
    fixed->setFixedWidth(80);
    fixed->setAccessibleName(QStringLiteral("planted"));
    // The same text in a button of its preferred size must not be reported, so the single cut
    // expected below also proves that the check raises no false alarm.
    auto* roomy = new QPushButton(ui_text(views::settings_texts::kChange), &window);
    roomy->move(0, 40);
    roomy->resize(roomy->sizeHint());
    window.show();
    settle();
    const auto cuts = cut_texts(&window);
    ASSERT_EQ(cuts.size(), 1u) << report(QStringLiteral("planted"), cuts);
    EXPECT_EQ(cuts[0].who, QStringLiteral("QPushButton \"planted\""));
    EXPECT_GT(cuts[0].needed, cuts[0].room);
    // Less than the fixed 80 px shows that the style's padding was taken off the room.
    EXPECT_LT(cuts[0].room, 80);
}

TEST_F(TextFitTest, EveryScreenInThePseudoLocale) {
    expect_every_screen_fits();
}

// A larger desktop font, in English and in German, a language of long words.
TEST_F(TextFitTest, EveryScreenAtOneAndAHalfTimesTheFont) {
    // Drops the pseudo-locale that SetUp() installed, so the larger font is tried with the English
    // source texts.
    use_language({});
    enlarge_font();
    expect_every_screen_fits();
}

TEST_F(TextFitTest, EveryScreenInGermanAtOneAndAHalfTimesTheFont) {
    use_language(QStringLiteral("de"));
    enlarge_font();
    expect_every_screen_fits();
}

TEST_F(TextFitTest, EveryScreenRightToLeft) {
    // Set before any screen is built. The pseudo-locale from SetUp() stays on, so the mirrored
    // layouts are measured with the long texts.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    expect_every_screen_fits();
}

} // namespace
} // namespace wisp::testing
