// The Settings page, offscreen, through the real bridge, the shell's shortcut commands and the
// store on a temporary home. The hot-key service stands in for the desktop's: it takes every
// combination and says which are held.

#include "view_fixture.h"

#include "client/cache/change_notice.h"
#include "client/settings/shortcut_settings.h"
#include "shell/shortcut_commands.h"
#include "views/settings/account_section.h"
#include "views/settings/git_section.h"
#include "views/settings/reminder_section.h"
#include "views/settings/settings_page.h"
#include "views/settings/shortcut_row.h"
#include "views/settings/shortcuts_section.h"
#include "views/settings/startup_section.h"
#include "views/sign_in/sign_in_prompt.h"
#include "views/widgets/key_caps.h"
#include "views/widgets/switch.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QUuid>

namespace wisp::testing {
namespace {

// Stands for the desktop's table of global shortcuts. Registering appends and never looks for
// duplicates, so held shows exactly what was registered since the last unregister_all. After a
// normal start it holds two keys; a resume that registered twice without clearing would show four.
class HeldKeys : public platform::HotkeyService {
public:
    // The handler is dropped, so no test can fire a shortcut through this service; only the act of
    // registering can be observed.
    Status register_hotkey(const platform::HotKey& key, Handler) override {
        held.push_back(key);
        return {};
    }
    // There is no way to drop a single key here: a pause empties the whole list, which is why
    // tests read an empty held as "paused".
    Status unregister_all() override {
        held.clear();
        return {};
    }
    std::vector<platform::HotKey> held;
};

// Row numbers on the page. The same number picks the row widget and its recorder, so both must
// keep this order.
constexpr int kQuick = 0;
constexpr int kMain = 1;

class SettingsTest : public ViewTest {
protected:
    // The variable is set before the base fixture starts, so whatever that creates already finds
    // it. The random name keeps credentials saved by one test apart from other tests and from runs
    // going on at the same time. The shortcut commands come after the base SetUp because they need
    // its dispatcher.
    void SetUp() override {
        qputenv("WISP_KEYCHAIN_SERVICE",
                "wisp-settings-test-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        ViewTest::SetUp();
        app_commands::add_shortcut_commands(*m_dispatcher, m_registry, m_host);
        // Default bindings are registered as at a normal start, so each test begins with two held
        // keys: Alt+Space for the quick stage and CommandOrControl+Shift+L for the main window.
        windows::register_saved(m_host, m_registry, shortcuts::Bindings{});
    }
    // Runs in the reverse order of SetUp: the base fixture is taken down while the variable is
    // still set, and only then is it removed.
    void TearDown() override {
        ViewTest::TearDown();
        qunsetenv("WISP_KEYCHAIN_SERVICE");
    }

    // Builds a new page and makes it the window's content. A second call in one test replaces
    // m_page, so pointers taken from the earlier page must be fetched again.
    void show_page() {
        m_page = new views::SettingsPage(context(windows::kMain));
        windows::set_content(windows::kMain, m_page);
        windows::show(windows::kMain);
        // The bindings may arrive after the page is on screen. Waiting for loaded() as well as for
        // visibility keeps the tests from reading rows that have not been filled yet. Only the
        // shortcuts section is waited for; the account tests do their own waiting.
        ASSERT_TRUE(wait_until([&] { return m_page->isVisible() && section()->settings().loaded(); }));
    }

    // New git repositories, each given Wisp's hook.
    void install_hooks(const QStringList& repos) {
        for (const QString& repo : repos) {
            // The repository must exist first, because the hook is a file inside its .git folder.
            // An ASSERT leaves only this helper, so a failure here skips the remaining
            // repositories but not the calling test.
            ASSERT_EQ(QProcess::execute("git", {"init", "-q", repo}), 0);
            ASSERT_TRUE(core().invoke("git_hook_install", Json{{"repo", repo.toStdString()}}));
        }
    }

    // This and the accessors below go through m_page, which is null until show_page has run.
    views::ShortcutsSection* section() const { return m_page->shortcuts(); }
    views::ShortcutRow* row(int index) const { return section()->row(index); }
    const client::ShortcutRecorder& recorder(int index) const {
        return section()->settings().recorder(index);
    }
    // Recording listens on the button that started it, so key events go to that button. It is
    // always the quick row's; a test that records the main row cannot use this.
    QWidget* target() const { return row(kQuick)->change_button(); }

    // Whether the quick binding is taken right now (not paused).
    bool quick_held() const {
        // Looks at the key alone, not at its modifiers. The answer is therefore meaningful only
        // while the quick binding is the default Alt+Space: with Ctrl+Alt+K bound it would be
        // false even though the binding is held.
        return std::any_of(m_keys.held.begin(), m_keys.held.end(),
                           [](const platform::HotKey& k) { return k.key == "Space"; });
    }

    // Must stay above m_host, which is constructed with a reference to it: members are initialised
    // in the order they are declared.
    HeldKeys m_keys;
    windows::ShortcutHost m_host{m_keys, [](const QString&) {}};
    windows::ShortcutRegistry m_registry;
    views::SettingsPage* m_page = nullptr;
};

TEST_F(SettingsTest, RowsShowTheBindingsAndTheRegistrationError) {
    // Set before the page opens, so the error has to arrive with the first load and not through a
    // later notice.
    m_registry.set_error(
        std::string("Alt+Space could not be registered; another app may be using it. (BadAccess)"));
    show_page();
    EXPECT_FALSE(section()->placeholder()->isVisible());
    EXPECT_TRUE(section()->error_line()->isVisible());
    EXPECT_EQ(section()->error_line()->text(),
              "Alt+Space could not be registered; another app may be using it. (BadAccess)");
    EXPECT_EQ(row(kQuick)->key_caps()->accelerator(), "Alt+Space");
    EXPECT_EQ(row(kMain)->key_caps()->accelerator(), "CommandOrControl+Shift+L");
    // The accessible names spell a binding differently from the stored form: Alt+Space is spoken
    // as "Alt + Space", and CommandOrControl+Shift+L as "Ctrl + Shift + L".
    EXPECT_EQ(row(kQuick)->change_button()->accessibleName(),
              "Change the Quick stage shortcut, now Alt + Space");
    EXPECT_EQ(row(kMain)->reset_button()->accessibleName(),
              "Reset the Open Wisp shortcut to Ctrl + Shift + L");
    // The quick binding equals its default, so there is nothing to reset.
    EXPECT_FALSE(row(kQuick)->reset_button()->isEnabled());
}

TEST_F(SettingsTest, RecordingRefusesAndCancelsAndPausesTheShortcuts) {
    show_page();
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool still_recording;
        QString message;
    };
    // Three outcomes are covered. A key that cannot be a shortcut ends the recording with a
    // reason. Plain Escape ends it with no message. A lock key, or Escape together with a
    // modifier, is passed over and the recording goes on, so only Escape pressed alone cancels.
    const Case cases[] = {
        {"A alone", Qt::Key_A, Qt::NoModifier, false,
         "Use a modifier (Cmd, Ctrl, Option or Alt) plus one key."},
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier, false,
         "Shift alone would block typing. Add Cmd, Ctrl, Option or Alt."},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false, ""},
        {"Caps Lock", Qt::Key_CapsLock, Qt::NoModifier, true, ""},
        {"Escape with Alt", Qt::Key_Escape, Qt::AltModifier, true, ""},
    };
    // Each turn starts a fresh recording and must leave the page as it found it: not recording,
    // shortcuts held, bindings at their defaults. The next case depends on that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row(kQuick)->change_button()->click();
        ASSERT_TRUE(recorder(kQuick).recording());
        EXPECT_FALSE(quick_held()); // paused while recording
        EXPECT_EQ(row(kQuick)->change_button()->text(), "Cancel");
        EXPECT_EQ(row(kQuick)->change_button()->accessibleName(),
                  "Cancel recording the Quick stage shortcut");
        EXPECT_EQ(row(kQuick)->key_display_text(), "Press the new keys");
        EXPECT_EQ(row(kQuick)->message_label()->text(),
                  "Hold Ctrl, Alt or Win and press a key. Esc cancels.");
        EXPECT_FALSE(row(kQuick)->reset_button()->isEnabled());
        QTest::keyClick(target(), c.key, c.modifiers);
        EXPECT_EQ(recorder(kQuick).recording(), c.still_recording);
        EXPECT_EQ(row(kQuick)->message_label()->text(),
                  c.still_recording ? "Hold Ctrl, Alt or Win and press a key. Esc cancels." : c.message);
        // The same button starts and cancels a recording. Without this click the next case's click
        // would cancel the old recording when it should start a new one.
        if (c.still_recording)
            row(kQuick)->change_button()->click(); // Cancel
        EXPECT_FALSE(recorder(kQuick).recording());
        EXPECT_TRUE(quick_held()); // resumed
        // Compares the whole pair, so neither a refused nor a cancelled recording may have changed
        // either binding.
        EXPECT_EQ(m_registry.bindings(), shortcuts::Bindings{});
    }
}

TEST_F(SettingsTest, HeldModifiersShowAsCapsAndReleasesDropThem) {
    show_page();
    row(kQuick)->change_button()->click();
    // As X11 reports them: a press does not count its own key yet, a release still does.
    const auto send = [&](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // The events are built by hand because QTest::keyClick sends a press and its release
        // together, which would leave no moment with the modifier held. sendEvent returns after
        // the event is handled, so the caps can be read straight away.
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(target(), &event);
    };
    // The page has to add the pressed key itself to the reported modifiers. Control arrives with
    // none, giving Ctrl; Shift arrives with Control, giving Ctrl and Shift. The trailing "..."
    // holds the place of the key still to come.
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_EQ(row(kQuick)->key_caps()->accelerator(), "CommandOrControl+Shift+...");
    EXPECT_EQ(row(kQuick)->key_display_text(), "CommandOrControl+Shift+...");
    // The release still reports Control and Shift, so the released key has to be taken away:
    // Control and Shift without Shift leaves Control. Showing the reported modifiers as they are
    // would keep a Shift cap that is no longer held.
    send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(row(kQuick)->key_caps()->accelerator(), "CommandOrControl+...");
    EXPECT_TRUE(recorder(kQuick).recording());
    // Control without Control leaves nothing, so the row goes back to its prompt and the recording
    // still waits for keys.
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(row(kQuick)->key_display_text(), "Press the new keys");
    // The recording is still running, so this click cancels it.
    row(kQuick)->change_button()->click();
}

TEST_F(SettingsTest, LosingFocusOrLeavingThePageEndsRecordingAndResumes) {
    show_page();
    row(kMain)->change_button()->click();
    ASSERT_TRUE(recorder(kMain).recording());
    // Recording one row pauses both bindings; otherwise pressing the other row's keys would set
    // off its shortcut before the recorder saw them.
    EXPECT_TRUE(m_keys.held.empty());
    // The event is handed to the window directly, so the recording must have ended by the time
    // sendEvent returns and no wait is needed.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(m_page->window(), &deactivate);
    EXPECT_FALSE(recorder(kMain).recording());
    // Two means that the quick and the main binding were each registered once. Four would mean
    // that they were resumed without clearing or resumed twice.
    EXPECT_EQ(m_keys.held.size(), 2u);

    row(kMain)->change_button()->click();
    ASSERT_TRUE(m_keys.held.empty());
    // Only the page is hidden and the window stays, so this way out has to work without a
    // deactivate event from the test.
    m_page->hide();
    EXPECT_FALSE(recorder(kMain).recording());
    EXPECT_EQ(m_keys.held.size(), 2u);
}

TEST_F(SettingsTest, SavingChecksThePairAppliesAndFeedsTheCache) {
    show_page();
    // The other row's keys are refused and nothing changes.
    row(kQuick)->change_button()->click();
    // Ctrl+Shift+L is what the main row holds as CommandOrControl+Shift+L, so the check has to see
    // through the two spellings of Ctrl.
    QTest::keyClick(target(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(row(kQuick)->message_label()->text(), "Quick stage and Open Wisp need different shortcuts.");
    EXPECT_EQ(m_registry.bindings(), shortcuts::Bindings{});

    // Pressing Change again clears the message; new keys are saved, registered and stored.
    row(kQuick)->change_button()->click();
    EXPECT_EQ(row(kQuick)->message_label()->text(), "Hold Ctrl, Alt or Win and press a key. Esc cancels.");
    // The recorded keys become "CommandOrControl+Alt+K". Nothing is waited for after the key
    // press, so checking, registering, storing and updating the row must all be finished when it
    // returns.
    QTest::keyClick(target(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(recorder(kQuick).recording());
    EXPECT_EQ(row(kQuick)->message_label()->text(), "");
    EXPECT_EQ(m_registry.bindings().quick, "CommandOrControl+Alt+K");
    EXPECT_EQ(row(kQuick)->key_caps()->accelerator(), "CommandOrControl+Alt+K");
    auto api = core();
    // There are two layers here: value() opens the result of the call, and the optional inside it
    // says whether the setting was ever stored.
    EXPECT_EQ(api.settings_get("shortcut.quick").value(),
              std::optional<std::string>("CommandOrControl+Alt+K"));
    // Whoever reads the bindings through the cache (the quick-stage hint) sees them at once.
    const auto cached = section()->settings().bindings();
    // The snapshot is read without asking for a refresh, so saving itself must have put the new
    // pair into the cache.
    const auto snapshot = m_contexts.back()->cache().snapshot(client::cache_keys::shortcuts());
    ASSERT_TRUE(snapshot.data.has_value());
    EXPECT_EQ((*snapshot.data)["quick"], "CommandOrControl+Alt+K");
    // Ctrl+Alt+K differs from the default Alt+Space, so Reset is now offered. It goes off again
    // once the default is back.
    EXPECT_TRUE(row(kQuick)->reset_button()->isEnabled());

    // Reset saves the default as if it had been recorded.
    row(kQuick)->reset_button()->click();
    EXPECT_EQ(m_registry.bindings().quick, "Alt+Space");
    EXPECT_FALSE(row(kQuick)->reset_button()->isEnabled());
}

TEST_F(SettingsTest, ResetIsOffWhenOnlyTheModifierOrderDiffers) {
    // The first binding differs from its default only in upper and lower case; the second in
    // modifier order and in saying Ctrl for CommandOrControl. Both must count as the default, or
    // Reset would be offered with nothing to change. They are applied before the page opens, so
    // the first load already carries them.
    auto applied = app_commands::shortcuts_apply(m_host, m_registry, "alt+space", "Shift+Ctrl+L");
    ASSERT_TRUE(applied.ok()) << applied.error();
    show_page();
    EXPECT_FALSE(row(kQuick)->reset_button()->isEnabled());
    EXPECT_FALSE(row(kMain)->reset_button()->isEnabled());
}

TEST_F(SettingsTest, WithoutGlobalShortcutsTheCommandsToBindAreShown) {
    // Has to be set before the page is shown, since the page chooses between the rows and the
    // manual commands when it loads.
    m_host.available = false;
    show_page();
    EXPECT_TRUE(section()->manual_setup()->isVisible());
    EXPECT_FALSE(row(kQuick)->isVisible());
    for (const char* id : {"quick", "main"}) {
        // The id is wrapped in std::string because comparing two char pointers would compare
        // addresses and not letters.
        const QString label = QString::fromLatin1(id == std::string("quick") ? "Quick stage" : "Open Wisp");
        auto* command = find_named<QLineEdit>(section()->manual_setup(), label + QStringLiteral(" command"));
        ASSERT_NE(command, nullptr);
        // Only the end is compared, so the command may have something before wispctl, such as a
        // folder.
        EXPECT_TRUE(command->text().endsWith(QStringLiteral("wispctl toggle ") + QLatin1String(id)))
            << command->text().toStdString();
        auto* copy = find_named<QPushButton>(section()->manual_setup(), QStringLiteral("Copy the ") + label +
                                                                            QStringLiteral(" command"));
        ASSERT_NE(copy, nullptr);
        copy->click();
        // The clipboard is shared by both turns of the loop, so the second Copy has to replace
        // what the first one put there.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), command->text());
    }
}

TEST_F(SettingsTest, SignedOutAccountShowsTheDefaultServerAndNoSignOut) {
    show_page();
    views::AccountSection* account = m_page->account();
    // show_page waits for the shortcuts only; whether someone is signed in may become known later.
    ASSERT_TRUE(wait_until([&] { return account->sign_in_prompt()->isVisible(); }));
    EXPECT_EQ(account->server_field()->text().toStdString(), client::default_api_url());
    EXPECT_TRUE(account->server_field()->isReadOnly());
    EXPECT_FALSE(account->sign_out_button()->isVisible());
    EXPECT_EQ(account->description_label()->text(), "Staging works offline; sign in to sync it.");
    EXPECT_EQ(account->web_button()->text(), "Open Wisp on the web");
}

TEST_F(SettingsTest, SignedInAccountShowsWhoAndWhere) {
    auto api = core();
    // Saved before the page opens, so the page must find the account on its first load. The first
    // value comes back in the server field and the last one as the @name.
    ASSERT_TRUE(api.credentials_save({"https://api.example.com", "k", "sam"}).ok());
    show_page();
    views::AccountSection* account = m_page->account();
    ASSERT_TRUE(wait_until([&] { return account->signed_in(); }));
    EXPECT_EQ(account->description_label()->text(), "Signed in as @sam.");
    EXPECT_EQ(account->server_field()->text(), "https://api.example.com");
    EXPECT_TRUE(account->sign_out_button()->isVisible());
    EXPECT_FALSE(account->sign_in_prompt()->isVisible());
    // Removes the entry again, so nothing is left stored under this test's service name.
    ASSERT_TRUE(api.credentials_clear().ok());
}

TEST_F(SettingsTest, LoginSwitchWritesAndRemovesTheAutostartEntryAndSaysWhenItCannot) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // Sends the autostart entry to a temporary folder, not to the real login settings of whoever
    // runs the test. It must come before show_page, because the page reads the current state when
    // it loads.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString entry = config.filePath(QStringLiteral("autostart/io.wispapp.Wisp.desktop"));
    show_page();
    views::StartupSection* startup = m_page->startup();
    views::Switch* toggle = startup->login_switch();
    EXPECT_FALSE(toggle->isChecked()); // off by default
    EXPECT_EQ(toggle->accessibleName(), "Start Wisp when you log in");
    // Qt keeps this interface for as long as the widget lives, so it can be held across the
    // toggles below and must not be deleted here.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), "Start Wisp when you log in");

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(spoken->state().checked);
    // The keyboard has to do the same as the mouse: the switch goes off, and the entry is deleted
    // instead of being left there disabled.
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(QFile::exists(entry));

    // A file where the folder should be: the switch stays off and the reason is shown.
    ASSERT_TRUE(QDir(config.path()).rmdir(QStringLiteral("autostart")));
    // The folder has to be removed first, and that works only because the entry was the only thing
    // in it. A plain file under its name then makes creating the folder fail whatever rights the
    // user running the test has, which withdrawn write permission would not do for root.
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(startup->error_label()->isVisible());
    // Only the fixed beginning is compared; the rest is the reason, which can differ between
    // systems.
    EXPECT_TRUE(startup->error_label()->text().startsWith("Could not change the login setting: "));

    // Turned on elsewhere (wispctl autostart on): the page shows it when it is shown again.
    ASSERT_TRUE(QFile::remove(config.filePath(QStringLiteral("autostart"))));
    // Goes through the bridge and not through the switch, so the page has no click to learn from.
    // The blocking file must be gone by now, or this call would fail as the switch did.
    ASSERT_TRUE(core().invoke("autostart_set", Json{{"enabled", true}}));
    // Hiding and showing the window makes the same page read the state again. That also has to
    // clear the error left by the failed attempt.
    windows::hide(windows::kMain);
    windows::show(windows::kMain);
    ASSERT_TRUE(wait_until([&] { return toggle->isChecked(); }));
    EXPECT_FALSE(startup->error_label()->isVisible());
    // The environment belongs to the whole process. Left set, it would point later tests at a
    // folder that is deleted when this test ends.
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsTest, ReminderIsOffByDefaultAndEachChangeIsKept) {
    show_page();
    views::ReminderSection* reminder = m_page->reminder();
    views::Switch* toggle = reminder->enabled_switch();
    QTimeEdit* time = reminder->time_field();
    EXPECT_EQ(toggle->accessibleName(), "Remind me to log my work");
    EXPECT_EQ(time->accessibleName(), "Reminder time");
    // Days count from Monday as 0, so 5 is Saturday, and day < 5 below means Monday to Friday.
    EXPECT_EQ(reminder->day_button(5)->accessibleName(), "Remind on Saturday");
    // Off: 17:30, Monday to Friday shown but greyed until it is on.
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(time->time(), QTime(17, 30));
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(reminder->day_button(day)->isChecked(), day < 5) << day;
    EXPECT_FALSE(time->isEnabled());
    // The 17:30 and the weekdays shown above are therefore defaults, and merely opening the page
    // must not write them to the store.
    EXPECT_EQ(core().settings_get("reminder.enabled")->value_or("unset"), "unset") << "nothing stored yet";

    int notices = 0;
    QObject listening;
    EventBus::global().listen(windows::kMain, QString::fromLatin1(client::kLocalChangedEvent), &listening,
                              [&](const Json& payload) {
                                  // The comparison adds 0 or 1, so only notices whose scopes are
                                  // exactly ["reminder"] count; a payload without scopes adds
                                  // nothing.
                                  notices += payload.value("scopes", Json()) == Json::array({"reminder"});
                              });
    // By keyboard: the switch, an hour later, Saturday on, Monday off.
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(time->isEnabled());
    time->setFocus();
    // Up steps whichever part of the time is current. Choosing the hour makes 17:30 into 18:30;
    // with the minutes current it would change those instead.
    time->setCurrentSection(QDateTimeEdit::HourSection);
    QTest::keyClick(time, Qt::Key_Up);
    QTest::keyClick(reminder->day_button(5), Qt::Key_Space);
    QTest::keyClick(reminder->day_button(0), Qt::Key_Space);
    EXPECT_EQ(core().settings_get("reminder.enabled")->value_or(""), "true");
    EXPECT_EQ(core().settings_get("reminder.time")->value_or(""), "18:30");
    // Monday to Friday, plus Saturday, minus Monday, kept as one comma-separated value in the
    // order of the week.
    EXPECT_EQ(core().settings_get("reminder.days")->value_or(""), "tue,wed,thu,fri,sat");
    // Lets notices that are still on their way arrive before they are counted.
    settle();
    // Four changes give one notice each: the switch, the hour, Saturday and Monday.
    EXPECT_EQ(notices, 4) << "the running reminder is told of each change";

    // A new page (the app started again) shows what was kept.
    show_page();
    // show_page has replaced the page, so the section is fetched again; toggle and time still
    // point into the old page.
    reminder = m_page->reminder();
    EXPECT_TRUE(reminder->enabled_switch()->isChecked());
    EXPECT_EQ(reminder->time_field()->time(), QTime(18, 30));
    EXPECT_FALSE(reminder->day_button(0)->isChecked());
    EXPECT_TRUE(reminder->day_button(5)->isChecked());
    EXPECT_FALSE(reminder->error_label()->isVisible());
}

TEST_F(SettingsTest, GitSectionListsTheHookedRepositoriesAndRemovesAHook) {
    show_page();
    views::GitSection* git = m_page->git();
    auto visible_labels = [&] {
        QStringList texts;
        // isVisibleTo(git) asks whether a label would show inside the section, so a text that is
        // merely hidden does not count as present.
        for (auto* label : git->findChildren<QLabel*>())
            if (label->isVisibleTo(git) && !label->text().isEmpty())
                texts << label->text();
        return texts;
    };
    EXPECT_TRUE(visible_labels().contains("No repository yet. In one, run: wispctl git-hook install"));

    // Two repositories get the hook; one of them is deleted afterwards.
    QTemporaryDir repos;
    ASSERT_TRUE(repos.isValid());
    const QString kept = repos.filePath("api"), gone = repos.filePath("billing");
    install_hooks({kept, gone});
    // The folder goes after its hook was installed, so the list still names a repository that no
    // longer exists.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    windows::hide(windows::kMain);
    windows::show(windows::kMain);
    // A row is recognised by its button's accessible name, which carries the repository's path.
    // Null means that the repository has no row.
    auto remove_button = [&](const QString& repo) -> QAbstractButton* {
        for (auto* b : git->findChildren<QAbstractButton*>())
            if (b->accessibleName() == "Remove the hook from " + repo && b->isVisibleTo(git))
                return b;
        return nullptr;
    };
    ASSERT_TRUE(wait_until([&] { return remove_button(kept) && remove_button(gone); }));
    // Rows appear before their hooks have been checked. Counting messages without this wait could
    // read a list that is still being checked.
    ASSERT_TRUE(wait_until([&] { return !visible_labels().contains("Checking…"); }));
    // One, because only the deleted repository has lost its hook; the one that was kept shows no
    // such message.
    EXPECT_EQ(visible_labels().count("The hook is gone from this repository."), 1);
    EXPECT_FALSE(visible_labels().contains("No repository yet. In one, run: wispctl git-hook install"));

    // The keyboard removes the hook: the repository's hook file goes and so does its row.
    const QString hook = kept + "/.git/hooks/post-commit";
    // Makes sure the file is there beforehand, so that its absence further down proves the
    // removal.
    ASSERT_TRUE(QFile::exists(hook));
    QAbstractButton* remove = remove_button(kept);
    remove->setFocus();
    QTest::keyClick(remove, Qt::Key_Space);
    ASSERT_TRUE(wait_until([&] { return !remove_button(kept); }));
    EXPECT_FALSE(QFile::exists(hook));
    // The deleted repository only leaves the list.
    QTest::mouseClick(remove_button(gone), Qt::LeftButton);
    // There is no hook file left to delete for this repository. That must not count as a failure,
    // so the row goes and the error label stays hidden.
    ASSERT_TRUE(wait_until([&] { return !remove_button(gone); }));
    EXPECT_FALSE(git->error_label()->isVisible());
    EXPECT_TRUE(visible_labels().contains("No repository yet. In one, run: wispctl git-hook install"));
}

TEST_F(SettingsTest, GitSectionChecksTheHooksAwayFromTheWindow) {
    // A git that takes its time, as on a loaded machine or a network folder.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // A script named git in a folder of its own. It takes the place of the real one once that
    // folder stands first in PATH.
    QFile slow(bin.filePath("git"));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    // Waits one second and then runs the real git by its full path. Calling plain git would find
    // this script again through PATH and never end.
    slow.write("#!/bin/sh\nsleep 1\nexec /usr/bin/git \"$@\"\n");
    // Has to be closed before it is run: the text must be written out, and Linux refuses to
    // execute a file that is open for writing.
    slow.close();
    slow.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryDir repos;
    ASSERT_TRUE(repos.isValid());
    const QString hooked = repos.filePath("api"), gone = repos.filePath("billing");
    // Done before PATH changes, so preparing the repositories does not go through the slow script.
    install_hooks({hooked, gone});
    // Only the hook file goes and the repository stays, so this one is still a working repository
    // that git can answer for.
    ASSERT_TRUE(QFile::remove(gone + "/.git/hooks/post-commit"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + path);

    show_page();
    views::GitSection* git = m_page->git();
    auto state_of = [&](const QString& repo) {
        // The row's label has the path as its accessible name and the state as its description. An
        // empty description means the hook is in place, so a missing row must give a different
        // text or it would pass for that.
        for (auto* label : git->findChildren<QLabel*>())
            if (label->accessibleName() == repo)
                return label->accessibleDescription();
        return QString("(no row)");
    };
    // The rows are there at once, each checking; the window goes on answering meanwhile.
    EXPECT_EQ(state_of(hooked), "Checking…");
    EXPECT_EQ(state_of(gone), "Checking…");
    bool answered = false;
    // A timer of zero runs as soon as the event loop gets a turn. If the checks held up the
    // window's thread, it could not run until they were done.
    QTimer::singleShot(0, git, [&] { answered = true; });
    EXPECT_TRUE(wait_until([&] { return answered; }));
    // This is what gives the timer its meaning: the loop turned while git was still sleeping, not
    // after it had answered.
    EXPECT_EQ(state_of(gone), "Checking…");
    // Then git's answers.
    EXPECT_TRUE(wait_until([&] { return state_of(hooked).isEmpty() && state_of(gone) != "Checking…"; }));
    EXPECT_EQ(state_of(gone), "The hook is gone from this repository.");
    // Puts the old PATH back, since later tests in this process start git too.
    qputenv("PATH", path);
}

} // namespace
} // namespace wisp::testing
