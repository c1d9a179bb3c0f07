// Proof attachments in the quick bar's composer, offscreen, through the real bridge and store on a
// temporary home; the GitHub dialog against the real stand-in server, signed in through a private
// keyring.

#include "view_fixture.h"

#include "client/composer/composer_state.h"
#include "views/composer/busy_button.h"
#include "views/composer/commit_controls.h"
#include "views/composer/composer.h"
#include "views/proofs/github_dialog.h"
#include "views/proofs/link_dialog.h"
#include "views/proofs/proof_chips.h"
#include "views/proofs/proof_controls.h"
#include "views/quick_bar.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <set>

namespace wisp::testing {
namespace {

using views::ProofControls;

// Drives proof attachment as a user would, through the menu, chooser, dialogs and drops, and
// compares the chips and the composer's state with what should result. SetUp puts a quick bar view
// in its window and shows it. The accessors then reach down from that one view to the composer,
// its state and its proof controls, so a test sees one set of objects. Uploads finish later than
// the call that starts them, so the tests wait for files_handled before they look. The GitHub
// tests build on the same fixture and need a signed-in account before the dialog opens.
class ProofsTest : public ViewTest {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use m_view and the
    // bar without checking them again.
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_TRUE(m_files.isValid());
        m_view = new views::QuickBarView(context(windows::kQuick));
        windows::set_content(windows::kQuick, m_view);
        windows::show(windows::kQuick);
        ASSERT_TRUE(wait_until([&] { return bar()->isVisible(); }));
        settle();
    }

    QWidget* bar() const { return windows::window(windows::kQuick); }
    views::Composer* composer() const { return m_view->composer(); }
    client::ComposerState& state() const { return composer()->state(); }
    ProofControls* proofs() const { return composer()->proofs(); }

    // Keeps the order of the strip, so comparing with an expected vector checks the order of the
    // chips as well as their texts.
    std::vector<QString> chips() const {
        std::vector<QString> out;
        for (auto* tag : proofs()->chips()->tags())
            out.push_back(tag->text());
        return out;
    }

    // The label must match exactly. Callers trigger the result straight away, so renaming a menu
    // item means changing the tests that look it up here.
    QAction* menu_item(const QString& text) const {
        for (QAction* action : proofs()->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    void type_into(QLineEdit* field, const QString& text) {
        field->setFocus();
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    // Makes a file of exactly `size` bytes by writing a single byte at the last position, so even
    // a 25 MB file costs one small write: for 26214401 it seeks to 26214400 and writes there. Size
    // 0 skips the write and leaves an empty file. The file is closed by the time the caller has
    // the address.
    QUrl file(const QString& name, qint64 size) {
        const QString path = QDir(m_files.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        if (size > 0) {
            f.seek(size - 1);
            f.write("x", 1);
        }
        return QUrl::fromLocalFile(path);
    }

    // Adds a batch as a drop would and waits until it has been handled.
    void add_files(const QList<QUrl>& urls) {
        // The spy has to exist before the batch is added, or a signal sent during the call would
        // be missed. A timeout ends only this helper, and the test goes on to its own checks.
        QSignalSpy handled(proofs(), &ProofControls::files_handled);
        proofs()->add_files(urls);
        ASSERT_TRUE(wait_until([&] { return handled.count() > 0; }));
    }

    // Holds the source files the tests attach; the directory is deleted together with the fixture
    // object.
    QTemporaryDir m_files;
    views::QuickBarView* m_view = nullptr;
};

TEST_F(ProofsTest, ProofMenuHasItsThreeItemsAndOpensUpwards) {
    proofs()->open_menu();
    ASSERT_TRUE(wait_until([&] { return proofs()->menu()->isVisible(); }));
    EXPECT_TRUE(composer()->context().open_popups().menu);
    EXPECT_EQ(proofs()->menu()->accessibleName(), "Attach proof");
    QStringList items;
    for (QAction* action : proofs()->menu()->actions())
        items << action->text();
    // Compares whole lists, so an extra item, a missing one or a changed order fails too.
    EXPECT_EQ(items, (QStringList{"Link to the work", "From GitHub", "Upload files"}));
    // In the quick bar the menu opens above its trigger.
    const QWidget* button = proofs()->menu_button();
    // The menu is a window of its own and its geometry is in screen coordinates, so the button's
    // top edge is mapped to the screen before the two are compared.
    EXPECT_LE(proofs()->menu()->geometry().bottom(), button->mapToGlobal(QPoint(0, 0)).y());
    proofs()->menu()->close();
}

TEST_F(ProofsTest, FileChooserOffersTheAcceptedTypesAndKeepsTheBarUp) {
    // No desktop portal on the test's bus: Qt's own chooser, once the bus has said so.
    menu_item(QStringLiteral("Upload files"))->trigger();
    // The chooser does not exist yet when trigger() returns, so the test waits first for the
    // pointer and then for the window to show.
    ASSERT_TRUE(wait_until([&] { return proofs()->file_chooser() != nullptr; }));
    QFileDialog* chooser = proofs()->file_chooser();
    ASSERT_TRUE(wait_until([&] { return chooser->isVisible(); }));
    const QStringList filters = chooser->nameFilters();
    ASSERT_EQ(filters.size(), 2);
    // Both spellings of the pdf pattern are wanted because name patterns can be matched by letter
    // case; the next test attaches a file ending in ".PDF".
    for (const char* pattern : {"*.pdf", "*.PDF", "*.ipynb", "*.zip"})
        EXPECT_TRUE(filters[0].contains(QLatin1String(pattern))) << pattern;
    EXPECT_FALSE(filters[0].contains(QLatin1String("*.exe")));
    EXPECT_EQ(filters[1], "All files (*)");
    EXPECT_EQ(chooser->directory().absolutePath(), QDir::home().absolutePath());
    // The list of types reads each once: the patterns are not shown.
    auto* types = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->itemText(0), QStringLiteral("Proof files"));
    // The chooser taking the focus must not hide the bar.
    settle(200);
    // Hiding on lost focus would come some time after the chooser appears, which is why this is
    // checked only after a pause.
    EXPECT_TRUE(bar()->isVisible());
    chooser->reject();
}

TEST_F(ProofsTest, FilesChosenInTheChooserAreAttachedAndProblemsShown) {
    // Qt's own dialog, as this desktop shows it: a name typed into its field and Return.
    const QString deck = file(QStringLiteral("Q3 deck.PDF"), 2048).toLocalFile();
    const QString empty = file(QStringLiteral("notes.txt"), 0).toLocalFile();
    // Round 0 picks a good file and an empty one together; round 1 picks the good one again alone.
    // After the loop there should be two proofs from one source file and no problem text left.
    for (int round = 0; round < 2; ++round) {
        menu_item(QStringLiteral("Upload files"))->trigger();
        ASSERT_TRUE(
            wait_until([&] { return proofs()->file_chooser() && proofs()->file_chooser()->isVisible(); }));
        // A QPointer turns null if the dialog is deleted on closing, so the check after Return can
        // accept either a deleted chooser or a hidden one.
        QPointer<QFileDialog> chooser = proofs()->file_chooser();
        ASSERT_TRUE(wait_until([&] { return chooser->isVisible(); }));
        // This is the object name Qt's own widget dialog gives its file name field; a native
        // dialog would have no such child.
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Made anew in each round, so its count starts at zero and the first round's signal cannot
        // satisfy the second wait.
        QSignalSpy handled(proofs(), &ProofControls::files_handled);
        // Two files at once, as the dialog writes them: each name in quotes.
        name->setText(round == 0 ? QStringLiteral("\"%1\" \"%2\"").arg(deck, empty) : deck);
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_TRUE(wait_until([&] { return handled.count() > 0; }));
        EXPECT_TRUE(!chooser || !chooser->isVisible());
        if (round == 0) {
            // One bad file does not hold back the rest of the batch: the deck is attached while
            // notes.txt is only reported.
            EXPECT_EQ(chips(), (std::vector<QString>{"File: Q3 deck.PDF"}));
            ASSERT_TRUE(proofs()->problems_line()->isVisible());
            EXPECT_EQ(static_cast<QLabel*>(proofs()->problems_line())->text(),
                      "notes.txt: the file is empty.");
        }
    }
    // The same file can be chosen again; its copy is in the proofs folder, and the problem line
    // tells of the last batch only.
    ASSERT_EQ(state().attached_proofs().size(), 2u);
    const auto& stored = state().attached_proofs()[0].proof;
    ASSERT_TRUE(stored.file_path.has_value());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(*stored.file_path)).isFile());
    // 2048 is the size the source was made with, so the stored copy is complete.
    EXPECT_EQ(QFileInfo(QString::fromStdString(*stored.file_path)).size(), 2048);
    EXPECT_FALSE(proofs()->problems_line()->isVisible());
    // The next chooser opens where these came from.
    menu_item(QStringLiteral("Upload files"))->trigger();
    ASSERT_TRUE(
        wait_until([&] { return proofs()->file_chooser() && proofs()->file_chooser()->isVisible(); }));
    EXPECT_EQ(proofs()->file_chooser()->directory().absolutePath(), QFileInfo(deck).absolutePath());
    proofs()->file_chooser()->reject();
}

TEST_F(ProofsTest, LinkDialogRefusesKeepsTextAndAttachesOnce) {
    menu_item(QStringLiteral("Link to the work"))->trigger();
    views::LinkDialog* dialog = proofs()->link_dialog();
    ASSERT_TRUE(dialog->is_open());
    EXPECT_TRUE(composer()->context().open_popups().dialog);
    // Inside the bar's window, at its top, at most 400 px high.
    const QRect panel = dialog->panel()->geometry();
    // The dialog widget covers the whole bar, and the visible panel is a smaller rectangle inside
    // it. Size limits are therefore checked on the panel and not on the dialog.
    EXPECT_EQ(dialog->geometry(), bar()->rect());
    EXPECT_EQ(panel.top(), 16);
    EXPECT_LE(panel.height(), 400);
    EXPECT_LE(panel.width(), 448);
    EXPECT_TRUE(bar()->rect().contains(panel));

    EXPECT_FALSE(dialog->add_button()->isEnabled());
    type_into(dialog->field(), QStringLiteral("   "));
    // Blanks alone do not count as input, so the button stays disabled.
    EXPECT_FALSE(dialog->add_button()->isEnabled());
    dialog->field()->clear();
    type_into(dialog->field(), QStringLiteral("http://example.com"));
    // The button is enabled for any text that is not blank, and the address is judged only on the
    // click. Plain http is refused, and the dialog stays open with the message.
    dialog->add_button()->click();
    EXPECT_TRUE(dialog->is_open());
    EXPECT_TRUE(dialog->error_label()->isVisible());
    EXPECT_EQ(dialog->error_label()->text(), "Paste a full https:// link.");
    type_into(dialog->field(), QStringLiteral("/"));
    EXPECT_FALSE(dialog->error_label()->isVisible());

    // Escape closes without adding; the typed text is there at the next opening.
    QTest::keyClick(dialog->field(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->is_open());
    EXPECT_TRUE(bar()->isVisible());
    proofs()->open_link_dialog();
    EXPECT_EQ(dialog->field()->text(), "http://example.com/");

    dialog->field()->clear();
    type_into(dialog->field(), QStringLiteral("https://github.com/octo/app/commit/1A2B3C4D5E6F"));
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    EXPECT_FALSE(dialog->is_open());
    // Unlike Escape, a successful add empties the field, so the next opening starts blank.
    EXPECT_EQ(dialog->field()->text(), "");
    ASSERT_EQ(state().attached_proofs().size(), 1u);
    EXPECT_EQ(state().attached_proofs()[0].proof.kind, "link");
    // The label is made from the address: owner and repository, then the first seven digits of the
    // commit in lower case, so 1A2B3C4D5E6F is shown as 1a2b3c4.
    EXPECT_EQ(chips(), (std::vector<QString>{"Link: octo/app@1a2b3c4"}));

    // The same link again keeps one chip.
    proofs()->open_link_dialog();
    type_into(dialog->field(), QStringLiteral("https://github.com/octo/app/commit/1A2B3C4D5E6F"));
    dialog->add_button()->click();
    // A repeated link is treated as done and not as an error: the dialog closes as after a first
    // add, though nothing is added.
    EXPECT_FALSE(dialog->is_open());
    EXPECT_EQ(chips().size(), 1u);
    EXPECT_EQ(static_cast<QPushButton*>(proofs()->menu_button())->text(),
              QString::fromUtf8("Proof \u00B7 1"));
    EXPECT_TRUE(proofs()->chips()->isVisible());
    EXPECT_EQ(proofs()->chips()->accessibleName(), "Attached proof");
}

TEST_F(ProofsTest, FilesAreCheckedCopiedOneByOneAndBlockTheCommitMeanwhile) {
    composer()->text_area()->setPlainText(QStringLiteral("Shipped the quarterly report"));
    auto* commit = composer()->findChild<views::CommitControls*>()->commit_button();
    // The commit button must be enabled before any upload begins, or finding it disabled during
    // the copying would prove nothing.
    ASSERT_TRUE(commit->isEnabled());
    std::vector<bool> enabled_while_copying;
    // Looks at the button on each state change that happens while an upload is listed. The copying
    // is over by the time add_files() returns, so this cannot be looked at afterwards.
    QObject::connect(&state(), &client::ComposerState::changed, commit, [&] {
        if (!state().uploads().empty())
            enabled_while_copying.push_back(commit->isEnabled());
    });
    // Each uploading chip as shown, then as named and described to a screen reader, and the name
    // of its remove control.
    std::set<QString> uploading_chips;
    // The same chip can be seen on several changes; a set keeps each distinct description once, so
    // the result does not depend on how often the signal comes.
    QObject::connect(&state(), &client::ComposerState::changed, commit, [&] {
        for (auto* tag : proofs()->chips()->tags())
            if (tag->text().startsWith(QLatin1String("Uploading")))
                uploading_chips.insert(tag->text() + u'|' + tag->accessibleName() + u'|' +
                                       tag->accessibleDescription() + u'|' +
                                       tag->remove_button()->accessibleName());
    });

    // One file for each outcome: empty, without an extension, exactly at the limit (25 * 1024 *
    // 1024 = 26214400 bytes), one byte over it, and a name with accents, blanks and brackets. The
    // limit itself is still accepted.
    add_files({file(QStringLiteral("empty.pdf"), 0), file(QStringLiteral("README"), 4),
               file(QStringLiteral("exact.pdf"), 26214400), file(QStringLiteral("over.pdf"), 26214401),
               file(QString::fromUtf8("Q3 résumé (final).pdf"), 5)});

    auto* problems = qobject_cast<QLabel*>(composer()->problems_line());
    ASSERT_NE(problems, nullptr);
    EXPECT_TRUE(problems->isVisibleTo(bar()));
    // Problems are listed in the order of the batch, joined into one line, and the accepted files
    // between them leave no gap.
    EXPECT_EQ(problems->text(),
              "empty.pdf: the file is empty. README: this file type is not accepted as proof. "
              "over.pdf: larger than 25 MB.");
    EXPECT_EQ(chips(),
              (std::vector<QString>{"File: exact.pdf", QString::fromUtf8("File: Q3 résumé (final).pdf")}));
    // Without this check the next one could pass for the wrong reason, since none_of is true for
    // an empty list.
    EXPECT_FALSE(enabled_while_copying.empty());
    EXPECT_TRUE(
        std::none_of(enabled_while_copying.begin(), enabled_while_copying.end(), [](bool b) { return b; }));
    // The visible text stays general and the file's name is in the description. Only the two
    // accepted files appear, so the refused ones never showed an uploading chip.
    EXPECT_EQ(uploading_chips,
              (std::set<QString>{"Uploading file|Uploading file|exact.pdf|Remove Uploading file",
                                 QString::fromUtf8("Uploading file|Uploading file|Q3 résumé (final).pdf|"
                                                   "Remove Uploading file")}));
    EXPECT_TRUE(commit->isEnabled());

    // The name travelled encoded and arrived whole: the stored copy is named after it.
    const auto& proof = state().attached_proofs()[1].proof;
    EXPECT_EQ(proof.file_name, "Q3 résumé (final).pdf");
    const QFileInfo stored(QString::fromStdString(*proof.file_path));
    // The proof's id comes first, then the name with each blank, bracket and accented letter
    // turned into one underscore. "é", a blank and "(" in a row give the three underscores before
    // "final"; the dot of the extension stays.
    EXPECT_EQ(stored.fileName().toStdString(), proof.id + "-Q3_r_sum___final_.pdf");
    EXPECT_EQ(stored.dir().absolutePath(), QDir(home()).filePath(QStringLiteral("proofs")));
    EXPECT_TRUE(stored.exists());

    // Removing its chip removes the proof and its stored copy.
    auto tags = proofs()->chips()->tags();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[1]->remove_button()->accessibleName(),
              QString::fromUtf8("Remove File: Q3 résumé (final).pdf"));
    // Removal takes effect within the click, so no wait follows. The entry that `proof` refers to
    // is gone afterwards; only `stored`, which is a value of its own, may still be used.
    tags[1]->remove_button()->click();
    EXPECT_EQ(chips(), (std::vector<QString>{"File: exact.pdf"}));
    // Asks the disk again through the static function, because a QFileInfo may answer from what it
    // remembered earlier.
    EXPECT_FALSE(QFile::exists(stored.absoluteFilePath()));

    // A batch without problems clears the line.
    add_files({file(QStringLiteral("notes.md"), 3)});
    EXPECT_FALSE(problems->isVisibleTo(bar()));
}

// Sends a drag over `target` and drops it there, as the window system would deliver it.
bool drag_and_drop(QWidget* target, QMimeData* data) {
    const QPoint at = target->rect().center();
    // The enter event comes first because a widget that refuses it gets no move or drop from the
    // window system; the helper then reports false without sending them. The data stays the
    // caller's and need only live through this call, since sendEvent() delivers at once.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // The result is the drop's own acceptance; whether the move was accepted is not looked at.
    return drop.isAccepted();
}

TEST_F(ProofsTest, FilesDroppedOnTheTextAreaOrTheToolbarAreAttached) {
    composer()->text_area()->setPlainText(QStringLiteral("Shipped the report"));
    QSignalSpy handled(proofs(), &ProofControls::files_handled);
    // A file manager's drag: file addresses, their text beside them, a folder and a web address.
    QMimeData on_text;
    on_text.setUrls({file(QStringLiteral("report.pdf"), 4), QUrl::fromLocalFile(m_files.path()),
                     QUrl(QStringLiteral("https://example.com/a"))});
    on_text.setText(on_text.urls().first().toString());
    // The viewport is the target because a scroll area such as QPlainTextEdit receives its drops
    // there and not on its outer widget.
    EXPECT_TRUE(drag_and_drop(composer()->text_area()->viewport(), &on_text));
    ASSERT_TRUE(wait_until([&] { return handled.count() == 1; }));
    // The drag also carries text, which the edit would insert by default; files have to win over
    // it.
    EXPECT_EQ(composer()->text_area()->toPlainText(), "Shipped the report");
    // The folder and the web address in the same drag are passed over, and the real file beside
    // them is still attached.
    EXPECT_EQ(chips(), (std::vector<QString>{"File: report.pdf"}));

    // Anywhere else on the composer (its buttons take no drops of their own).
    QMimeData on_toolbar;
    on_toolbar.setUrls({file(QStringLiteral("chart.png"), 4), file(QStringLiteral("notes"), 2)});
    EXPECT_TRUE(drag_and_drop(composer(), &on_toolbar));
    // The signal counts batches and not files, so two drops give 2 although the second one held
    // two files.
    ASSERT_TRUE(wait_until([&] { return handled.count() == 2; }));
    EXPECT_EQ(chips(), (std::vector<QString>{"File: report.pdf", "File: chart.png"}));
    EXPECT_EQ(state().proof_problems(), QStringLiteral("notes: this file type is not accepted as proof."));
    EXPECT_EQ(composer()->text_area()->toPlainText(), "Shipped the report");
}

TEST_F(ProofsTest, DroppedTextGoesIntoTheTextAndNothingElseIsTaken) {
    QPlainTextEdit* text = composer()->text_area();
    text->setFocus();
    QMimeData words;
    words.setText(QStringLiteral("Reviewed the rollout"));
    EXPECT_TRUE(drag_and_drop(text->viewport(), &words));
    EXPECT_EQ(text->toPlainText(), "Reviewed the rollout");
    // Checks the state beside the widget, as text inserted by a drop must reach the state just
    // like typed text.
    EXPECT_EQ(state().text(), "Reviewed the rollout");

    // A web address alone, or a folder, is no proof file: the composer refuses it outside the text.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.com/a"))});
    // Sent to the composer itself, because the text area could take the address as plain text.
    EXPECT_FALSE(drag_and_drop(composer(), &web));
    QMimeData folder;
    folder.setUrls({QUrl::fromLocalFile(m_files.path())});
    EXPECT_FALSE(drag_and_drop(composer(), &folder));
    settle();
    // Looked at after settling, so that an upload started late by a refused drop would be noticed.
    EXPECT_TRUE(state().attached_proofs().empty());
    EXPECT_TRUE(state().uploads().empty());
}

// --- The GitHub dialog against the stand-in server ---------------------------------------------

class GithubDialogTest : public ProofsTest {
protected:
    void SetUp() override {
        // Set before the base SetUp builds the view, so nothing there reads credentials under
        // another name. A new id for each test keeps tests from seeing each other's sign-in.
        qputenv("WISP_KEYCHAIN_SERVICE",
                "wisp-proofs-test-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        ProofsTest::SetUp();
        ASSERT_FALSE(m_standin.base().empty());
    }
    void TearDown() override {
        auto api = core();
        (void)api.credentials_clear();
        ProofsTest::TearDown();
        qunsetenv("WISP_KEYCHAIN_SERVICE");
    }

    void sign_in(const std::string& handle) {
        auto api = core();
        const std::string key = m_standin.mint_key(handle).value("apiKey", std::string());
        ASSERT_FALSE(key.empty());
        ASSERT_TRUE(api.credentials_save({m_standin.base(), key, handle}).ok());
    }

    views::GithubDialog* open_dialog() {
        menu_item(QStringLiteral("From GitHub"))->trigger();
        views::GithubDialog* dialog = proofs()->github_dialog();
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(dialog->is_open());
        return dialog;
    }

    // Clicks the row whose title is `title` in the work table.
    bool tick(views::GithubDialog* dialog, const QString& title) {
        QTableView* table = dialog->table();
        // Takes the first row with that title, so a second row of the same name would not be
        // reached. False means no row matched and nothing was clicked.
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex index = table->model()->index(row, 0);
            if (index.data().toString() != title)
                continue;
            // Scrolling comes before the position is worked out, since a row outside the viewport
            // could not be hit by the click.
            table->scrollTo(index);
            const QPoint at = table->visualRect(index).center();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            return true;
        }
        return false;
    }

    Standin m_standin;
};

TEST_F(GithubDialogTest, TicksSurviveTheKindSwitchAndAllAreAttached) {
    sign_in("sam");
    views::GithubDialog* dialog = open_dialog();
    ASSERT_TRUE(wait_until([&] { return dialog->body_state() == QLatin1String("table"); }))
        << dialog->body_state().toStdString();
    const QRect panel = dialog->panel()->geometry();
    EXPECT_EQ(panel.top(), 16);
    EXPECT_LE(panel.height(), 400);
    EXPECT_TRUE(bar()->rect().contains(panel));
    EXPECT_EQ(dialog->table()->accessibleName(), "pull requests");
    EXPECT_EQ(dialog->header_check()->accessibleName(), "Select all pull requests");
    ASSERT_EQ(dialog->table()->model()->rowCount(), 3);
    EXPECT_FALSE(dialog->attach_button()->isEnabled());
    const QModelIndex first = dialog->table()->model()->index(0, 0);
    EXPECT_EQ(first.data(Qt::AccessibleTextRole).toString(), "Select " + first.data().toString());

    // The repository picker lists every repository after "All repositories".
    QStringList repos;
    for (int i = 0; i < dialog->repository_picker()->count(); ++i)
        repos << dialog->repository_picker()->itemText(i);
    EXPECT_EQ(repos.first(), "All repositories");
    EXPECT_TRUE(repos.contains(QStringLiteral("northwind/api-gateway")));

    const QString pr1 = dialog->table()->model()->index(0, 0).data().toString();
    const QString pr2 = dialog->table()->model()->index(1, 0).data().toString();
    ASSERT_TRUE(tick(dialog, pr1));
    ASSERT_TRUE(tick(dialog, pr2));
    EXPECT_EQ(dialog->selected_label()->text(), "2 selected");
    // No wait follows the switch: the commits have to be there already when the kind changes.
    dialog->kind_button(client::GithubPicker::Kind::Commits)->click();
    EXPECT_EQ(dialog->table()->accessibleName(), "commits");
    ASSERT_GT(dialog->table()->model()->rowCount(), 0);
    ASSERT_TRUE(tick(dialog, dialog->table()->model()->index(0, 0).data().toString()));
    // The count covers both kinds: the two pull requests no longer shown and the commit just
    // ticked.
    EXPECT_EQ(dialog->selected_label()->text(), "3 selected");

    dialog->attach_button()->click();
    EXPECT_FALSE(dialog->is_open());
    const auto shown = chips();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("PR: northwind/")) ||
                shown[0].startsWith(QLatin1String("PR: sam/")));
    EXPECT_TRUE(shown[1].startsWith(QLatin1String("PR: ")));
    // A commit is attached as a link, and the "@" before its short id tells it from other links.
    EXPECT_TRUE(shown[2].startsWith(QLatin1String("Link: ")) && shown[2].contains(QLatin1Char('@')));

    // Opening again: nothing ticked, the kind kept.
    open_dialog();
    // The dialog object is the same one as before, so this shows that attaching emptied the
    // selection rather than that a new picker started empty.
    EXPECT_TRUE(dialog->picker().selected().empty());
    EXPECT_EQ(dialog->picker().kind(), client::GithubPicker::Kind::Commits);
    EXPECT_EQ(dialog->selected_label()->text(), "");
    QTest::keyClick(dialog->filter_field(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->is_open());
}

TEST_F(GithubDialogTest, HeaderTicksExactlyTheRowsShown) {
    sign_in("sam");
    views::GithubDialog* dialog = open_dialog();
    ASSERT_TRUE(wait_until([&] { return dialog->body_state() == QLatin1String("table"); }));
    ASSERT_TRUE(tick(dialog, dialog->table()->model()->index(0, 0).data().toString()));
    const QString title = dialog->table()->model()->index(2, 0).data().toString();
    type_into(dialog->filter_field(), title.left(6));
    // The filter comes from row 2's own title, so at least that row must remain. With no rows, the
    // comparison below would hold as 0 == 0.
    ASSERT_GE(dialog->table()->model()->rowCount(), 1);
    dialog->header_check()->click();
    // Row 0 was ticked before filtering. If the filter hides it, its tick must be dropped: with
    // only row 2 shown, the result is 1 and not 2.
    EXPECT_EQ(dialog->picker().selected().size(),
              static_cast<std::size_t>(dialog->table()->model()->rowCount()));
    dialog->header_check()->click();
    EXPECT_TRUE(dialog->picker().selected().empty());
    EXPECT_FALSE(dialog->attach_button()->isEnabled());
}

TEST_F(GithubDialogTest, NotConnectedSignedOutAndThePasteForm) {
    sign_in("robin"); // not connected to GitHub
    views::GithubDialog* dialog = open_dialog();
    ASSERT_TRUE(wait_until([&] { return dialog->body_state() == QLatin1String("not-connected"); }))
        << dialog->body_state().toStdString();
    // The message is checked by its accessible name, which holds the whole sentence in plain text.
    EXPECT_EQ(dialog->message_label()->accessibleName(), "GitHub is not connected. Connect it in Settings.");

    // The paste form works whatever GitHub's state; a commit with words around it is refused.
    type_into(dialog->paste_field(), QStringLiteral("fixed https://github.com/octo/app/commit/abcdef1"));
    QTest::keyClick(dialog->paste_field(), Qt::Key_Return);
    // The link inside the text is not picked out: the field must hold the address and nothing
    // else.
    EXPECT_TRUE(dialog->is_open());
    EXPECT_TRUE(dialog->paste_error()->isVisible());
    EXPECT_EQ(dialog->paste_error()->text(), "Paste a github.com pull request or commit link.");
    dialog->paste_field()->clear();
    type_into(dialog->paste_field(), QStringLiteral("https://github.com/octo/app/pull/12"));
    EXPECT_FALSE(dialog->paste_error()->isVisible());
    QTest::keyClick(dialog->paste_field(), Qt::Key_Return);
    EXPECT_FALSE(dialog->is_open());
    EXPECT_EQ(chips(), (std::vector<QString>{"PR: octo/app#12"}));

    // Signed out: GitHub cannot be read.
    auto api = core();
    ASSERT_TRUE(api.credentials_clear().ok());
    // The credentials were cleared directly through the core, so the composer's cached entry is
    // set to null by hand; otherwise the view could go on with the account it remembers.
    composer()->context().cache().set_data(client::cache_keys::credentials(), nullptr);
    open_dialog();
    ASSERT_TRUE(wait_until([&] { return dialog->body_state() == QLatin1String("unavailable"); }))
        << dialog->body_state().toStdString();
    EXPECT_EQ(dialog->paste_field()->text(), "");
}

TEST_F(GithubDialogTest, FourRowsFitInTheBarAndEachRowReadsAndTogglesAsItsBox) {
    sign_in("sam");
    const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    Json pulls = Json::array();
    // Six rows are more than the four that must fit, so the height check below is made on a table
    // that has to scroll.
    for (int i = 1; i <= 6; ++i)
        pulls.push_back({{"url", "https://github.com/octo/app/pull/" + std::to_string(i)},
                         {"title", "Change " + std::to_string(i)},
                         {"repoFullName", "octo/app"},
                         {"number", i},
                         {"draft", false},
                         {"state", "open"},
                         {"updatedAt", now}});
    m_standin.admin("POST", "/_admin/github", Json{{"handle", "sam"}, {"pullRequests", pulls}});
    views::GithubDialog* dialog = open_dialog();
    QTableView* table = dialog->table();
    ASSERT_TRUE(wait_until([&] { return table->model()->rowCount() == 6; }))
        << dialog->body_state().toStdString();
    settle();

    // The bar caps the dialog at 400 px; the table still shows four whole rows, and nothing below
    // it is cut off.
    QDialog* panel = dialog->panel();
    EXPECT_LE(panel->height(), 400);
    // The viewport leaves out the header, so its height is what the rows really get; row 0 stands
    // for the height of each row.
    EXPECT_GE(table->viewport()->height(), 4 * table->rowHeight(0));
    for (QWidget* part :
         {static_cast<QWidget*>(dialog->paste_field()), static_cast<QWidget*>(dialog->attach_button())}) {
        // The parts may sit in nested widgets, so their place is mapped to the panel's coordinates
        // before it is compared with the panel's rectangle.
        const QRect at(part->mapTo(panel, QPoint(0, 0)), part->size());
        EXPECT_TRUE(panel->rect().contains(at)) << part->accessibleName().toStdString();
    }

    // Every row is a cell named "Select <title>", checkable, whose toggle ticks it as a click does
    // (named "toggle", the name under which Orca looks for a cell's checked state).
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(iface->tableInterface(), nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "pull requests");
    // Six children for six rows: the header and the other columns are not children of their own,
    // and the child index equals the row.
    ASSERT_EQ(iface->childCount(), 6);
    for (int row = 0; row < 6; ++row) {
        QAccessibleInterface* cell = iface->child(row);
        EXPECT_EQ(cell->text(QAccessible::Name), "Select " + table->model()->index(row, 0).data().toString());
        EXPECT_TRUE(cell->state().checkable);
        EXPECT_FALSE(cell->state().checked);
        EXPECT_EQ(cell->actionInterface()->actionNames(), QStringList{QStringLiteral("toggle")});
    }
    // Acts as a screen reader would, without mouse or focus. The label and the attach button must
    // follow, which shows that the tick reached the picker and not just the cell.
    iface->child(0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(iface->child(0)->state().checked);
    EXPECT_EQ(dialog->selected_label()->text(), "1 selected");
    EXPECT_TRUE(dialog->attach_button()->isEnabled());

    // Keyboard: arrows move, Space ticks, Tab leaves the table instead of walking it.
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentIndex(table->model()->index(0, 0));
    // Starting from row 0, Down leads to row 1, and Space ticks that one. Row 0 is still ticked
    // from the toggle above, hence "2 selected".
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(dialog->selected_label()->text(), "2 selected");
    EXPECT_FALSE(table->tabKeyNavigation());
}

} // namespace
} // namespace wisp::testing
