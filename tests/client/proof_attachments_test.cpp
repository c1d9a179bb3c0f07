// Attaching proofs without widgets: the link rules, the file rules and the batch of copies through
// the real bridge and store on a temporary home.
#include "bridge/dispatcher.h"
#include "client/proofs/file_portal.h"
#include "client/proofs/github_picker.h"
#include "client/proofs/proof_attachments.h"
#include "standin_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wisp;
using namespace wisp::client;

namespace {

// Flattens a proof into one string so that a table row can hold its expected kind and URL, or
// "refused", as a single value.
std::string describe(const std::optional<NewProof>& proof) {
    if (!proof)
        return "refused";
    return proof->kind + " " + proof->url.value_or("");
}

// The desktop portal's chooser: when it is asked, what it is asked for, and its answers.
TEST(PortalFileChooser, AskedOnlyWhereItIsAndForTheProofTypes) {
    // No value and 0 both mean that there is no portal chooser to use; 1 and 4 are enough to use
    // it.
    EXPECT_FALSE(use_portal_file_chooser(std::nullopt));
    EXPECT_FALSE(use_portal_file_chooser(0u));
    EXPECT_TRUE(use_portal_file_chooser(1u));
    EXPECT_TRUE(use_portal_file_chooser(4u));
    // An X11 window id is written in hexadecimal without 0x. A zero id or another platform gives
    // an empty string, and the chooser then opens without a parent window.
    EXPECT_EQ(portal_parent_window("xcb", 0x3a0000c), "x11:3a0000c");
    EXPECT_EQ(portal_parent_window("xcb", 0), "");
    EXPECT_EQ(portal_parent_window("wayland", 42), "");
    // The portal matches globs case-sensitively, so each type is listed in both cases. The second
    // filter lets the user pick any file, which is why a chosen file still has to pass
    // file_refusal.
    const auto filters = proof_file_filters("Proof files", "All files");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0].name, "Proof files");
    for (const char* glob : {"*.pdf", "*.PDF", "*.ipynb", "*.IPYNB", "*.zip"})
        EXPECT_TRUE(filters[0].globs.contains(QLatin1String(glob))) << glob;
    EXPECT_FALSE(filters[0].globs.contains("*.exe"));
    EXPECT_EQ(filters[1].globs, QStringList{"*"});
}

TEST(PortalFileChooser, ResponsesAreChoicesCancelsOrFailures) {
    using Outcome = PortalChoice::Outcome;
    const QVariantMap two{{"uris", QStringList{"file:///home/ana/Q3%20deck.pdf", "file:///tmp/notes.txt"}}};
    const QVariantMap remote{
        {"uris", QStringList{"https://example.com/a.pdf", "file:///tmp/a.png", "not a uri"}}};
    // The outcome depends on the code together with whether a chooser was shown: code 2 is a
    // cancel if it was and a failure if not. An empty list under "uris" is still a choice, of
    // nothing, while a missing "uris" entry is a failure. Files that come with a cancel or a
    // failure are ignored, as in the rows that pass two with codes 1 and 7.
    const struct {
        uint response;
        QVariantMap results;
        bool shown;
        Outcome outcome;
        QStringList files;
    } cases[] = {
        {0, two, true, Outcome::Chosen, {"/home/ana/Q3 deck.pdf", "/tmp/notes.txt"}},
        // What is not a local file is left out.
        {0, remote, true, Outcome::Chosen, {"/tmp/a.png"}},
        {0, {{"uris", QStringList{}}}, true, Outcome::Chosen, {}},
        // The user cancelled, or closed the chooser: nothing, and no other chooser.
        {1, two, true, Outcome::Cancelled, {}},
        {1, {}, false, Outcome::Cancelled, {}},
        {2, {}, true, Outcome::Cancelled, {}},
        // Ended before any chooser showed (the backend failed), or an answer without files: the
        // app's own chooser instead.
        {2, {}, false, Outcome::Failed, {}},
        {0, {}, false, Outcome::Failed, {}},
        {7, two, false, Outcome::Failed, {}},
    };
    for (const auto& c : cases) {
        const PortalChoice choice = read_portal_response(c.response, c.results, c.shown);
        EXPECT_EQ(choice.outcome, c.outcome) << c.response << " " << c.shown;
        QStringList files;
        // Compared as local paths, so the %20 in the URI has to come back as a space.
        for (const QUrl& url : choice.files)
            files << url.toLocalFile();
        EXPECT_EQ(files, c.files) << c.response;
    }
}

TEST(ProofLinks, KindsAndUrls) {
    const std::pair<const char*, std::string> cases[] = {
        {"  https://github.com/Octo/App/pull/7/files?x=1 ", "github_pr https://github.com/Octo/App/pull/7"},
        {"see https://github.com/octo/app/pull/12 please", "github_pr https://github.com/octo/app/pull/12"},
        // A commit is an ordinary link, kept as written back by the parser.
        {"https://github.com/octo/app/commit/1A2B3C4D", "link https://github.com/octo/app/commit/1A2B3C4D"},
        {"https://Example.com", "link https://example.com/"},
        {"http://example.com/", "refused"},
        {"example.com", "refused"},
        {"see https://example.com/", "refused"},
        {"", "refused"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(describe(link_proof(QString::fromUtf8(text))), expected) << text;
}

TEST(ProofLinks, SameUrlTwiceKeepsOneAndStillCountsAsAccepted) {
    ComposerState state;
    EXPECT_TRUE(add_link(state, QStringLiteral("https://example.com/a")));
    // The outer spaces are trimmed before the comparison, so this is the same URL. The answer is
    // true although nothing is added, because the caller reads false as a link that was refused.
    EXPECT_TRUE(add_link(state, QStringLiteral(" https://example.com/a ")));
    EXPECT_FALSE(add_link(state, QStringLiteral("ftp://example.com/a")));
    ASSERT_EQ(state.attached_proofs().size(), 1u);
    EXPECT_EQ(state.attached_proofs()[0].proof.id.size(), 36u);
}

TEST(ProofLinks, PasteFormTakesOnlyGithubWork) {
    ComposerState state;
    // The paste form is stricter than add_link, which takes this same address.
    EXPECT_FALSE(add_pasted_github_link(state, QStringLiteral("https://example.com/a")));
    // A commit URL has to stand alone; the word before it is enough for a refusal.
    EXPECT_FALSE(
        add_pasted_github_link(state, QStringLiteral("fixed https://github.com/o/r/commit/abcdef1")));
    EXPECT_TRUE(add_pasted_github_link(state, QStringLiteral("https://github.com/o/r/commit/abcdef1")));
    EXPECT_TRUE(add_pasted_github_link(state, QStringLiteral("https://github.com/o/r/pull/3")));
    ASSERT_EQ(state.attached_proofs().size(), 2u);
    // A commit passes the GitHub check but is stored as an ordinary link; only the pull request
    // gets its own kind.
    EXPECT_EQ(state.attached_proofs()[0].proof.kind, "link");
    EXPECT_EQ(state.attached_proofs()[1].proof.kind, "github_pr");
}

TEST(ProofChips, Labels) {
    // The fourth member stays empty because the labels are built from the kind, the URL and the
    // file name.
    const auto proof = [](std::string kind, std::optional<std::string> url, std::optional<std::string> name) {
        return NewProof{"id", std::move(kind), std::move(url), std::nullopt, std::move(name)};
    };
    EXPECT_EQ(proof_chip_text(proof("github_pr", "https://github.com/octo/app/pull/12", {})),
              "PR: octo/app#12");
    // The kind is "link", yet a commit URL is recognised and shortened: 1A2B3C4D5 becomes its
    // first seven characters in lower case, 1a2b3c4.
    EXPECT_EQ(proof_chip_text(proof("link", "https://github.com/octo/app/commit/1A2B3C4D5", {})),
              "Link: octo/app@1a2b3c4");
    // Other links show their host only. Text that is no URL is shown as it is, and a missing URL
    // or file name falls back to a fixed word, so a chip never lacks a label.
    EXPECT_EQ(proof_chip_text(proof("link", "https://www.example.com/x/y", {})), "Link: www.example.com");
    EXPECT_EQ(proof_chip_text(proof("link", "not a url", {})), "Link: not a url");
    EXPECT_EQ(proof_chip_text(proof("link", {}, {})), "Link: Link");
    EXPECT_EQ(proof_chip_text(proof("file", {}, "Q3 report.pdf")), "File: Q3 report.pdf");
    EXPECT_EQ(proof_chip_text(proof("file", {}, {})), "File: File");
}

TEST(ProofFiles, TypesAndSizes) {
    // Turns the absence of a refusal into "ok", so that both results compare as text.
    const auto refusal = [](const char* name, std::int64_t size) {
        return file_refusal(QString::fromUtf8(name), size).value_or(QStringLiteral("ok")).toStdString();
    };
    // No extension, an extension that is not accepted and an empty one after a final dot get the
    // same refusal. Case does not matter, as Scan.PDF shows.
    EXPECT_EQ(refusal("README", 10), "README: this file type is not accepted as proof.");
    EXPECT_EQ(refusal("archive.tar.gz", 10), "archive.tar.gz: this file type is not accepted as proof.");
    EXPECT_EQ(refusal("notes.", 10), "notes.: this file type is not accepted as proof.");
    EXPECT_EQ(refusal("Scan.PDF", 10), "ok");
    EXPECT_EQ(refusal("book.ipynb", 10), "ok");
    EXPECT_EQ(refusal("empty.txt", 0), "empty.txt: the file is empty.");
    // The limit is inclusive: 25 * 1024 * 1024 = 26214400 bytes pass, and one byte more is
    // refused.
    EXPECT_EQ(refusal("big.pdf", 26214400), "ok");
    EXPECT_EQ(refusal("big.pdf", 26214401), "big.pdf: larger than 25 MB.");
    EXPECT_EQ(refusal("gone.pdf", -1), "ok"); // unknown size: copying says why
}

// Runs real copies between two temporary folders: m_files holds the files a user would pick, and
// m_home is the application's home, where the stored copies land.
class ProofBatch : public ::testing::Test {
protected:
    void SetUp() override {
        wisp::testing::app();
        ASSERT_TRUE(m_home.isValid() && m_files.isValid());
        // The dispatcher is a member and so already exists here. The home folder must therefore be
        // looked up when a copy is made, not when the dispatcher is built.
        qputenv("WISP_HOME_DIR", m_home.path().toUtf8());
    }
    // The temporary home is deleted with the fixture, so the variable must not outlive it and
    // point later tests at a missing folder.
    void TearDown() override { qunsetenv("WISP_HOME_DIR"); }

    // Makes a file of exactly the given size by writing one byte at its last position, which keeps
    // the 25 MB cases quick. Size 0 writes nothing and leaves an empty file. The size is not part
    // of the result, so attach_files has to find it out from the file.
    ProofFileSource file(const QString& name, qint64 size) {
        const QString path = QDir(m_files.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        if (size > 0) {
            f.seek(size - 1);
            f.write("x", 1);
        }
        return {name, path};
    }

    QTemporaryDir m_home;
    QTemporaryDir m_files;
    bridge::Dispatcher m_dispatcher = bridge::make_core_dispatcher();
    // Declared after m_dispatcher because it is built from it; members are initialised in the
    // order of their declaration.
    CoreApi m_core{m_dispatcher, "main"};
};

TEST_F(ProofBatch, RefusalsDoNotStopTheRestAndProblemsJoin) {
    ComposerState state;
    // Left over from before, this text must be replaced by the new problems and not joined with
    // them.
    state.set_proof_problems(QStringLiteral("an older batch"));
    std::vector<bool> commit_blocked; // can_commit while a copy is under way
    // With a text in place the composer could be committed, so a false can_commit during the batch
    // comes from the running copy.
    state.set_text(QStringLiteral("Shipped the report"));
    QObject::connect(&state, &ComposerState::changed, [&] {
        if (!state.uploading_ids().empty())
            commit_blocked.push_back(!state.can_commit());
    });
    // Refused and accepted files alternate, so a batch that stopped at its first refusal would
    // attach nothing.
    wisp::testing::run(
        attach_files(state, m_core,
                     {file(QStringLiteral("empty.pdf"), 0), file(QStringLiteral("README"), 3),
                      file(QStringLiteral("exact.pdf"), 26214400), file(QStringLiteral("over.pdf"), 26214401),
                      file(QString::fromUtf8("résumé Q3 (final).pdf"), 5)}));

    // The refusals keep the order of the files and are joined by one space.
    EXPECT_EQ(state.proof_problems().value_or(QString()).toStdString(),
              "empty.pdf: the file is empty. README: this file type is not accepted as proof. "
              "over.pdf: larger than 25 MB.");
    ASSERT_EQ(state.attached_proofs().size(), 2u);
    const NewProof& exact = state.attached_proofs()[0].proof;
    EXPECT_EQ(exact.kind, "file");
    EXPECT_EQ(exact.url, std::nullopt);
    EXPECT_EQ(exact.file_name, "exact.pdf");
    // Measures the stored copy, not the source: a file at the exact limit has to arrive whole.
    EXPECT_EQ(QFileInfo(QString::fromStdString(*exact.file_path)).size(), 26214400);
    // The name travels percent-encoded and arrives as it was: the stored copy is named from it.
    const NewProof& named = state.attached_proofs()[1].proof;
    EXPECT_EQ(named.file_name, "résumé Q3 (final).pdf");
    // In the stored name each character outside the plain set becomes one underscore: "résumé"
    // gives "r_sum_", the space and bracket before "final" give two. The id in front keeps files
    // of the same name apart. The proof itself keeps the original name for display.
    EXPECT_EQ(QFileInfo(QString::fromStdString(*named.file_path)).fileName().toStdString(),
              named.id + "-r_sum__Q3__final_.pdf");
    EXPECT_TRUE(state.uploading_ids().empty());
    // Checked first, because all_of is true for an empty list and would prove nothing if no change
    // had been seen during a copy.
    EXPECT_FALSE(commit_blocked.empty());
    EXPECT_TRUE(std::all_of(commit_blocked.begin(), commit_blocked.end(), [](bool b) { return b; }));
    EXPECT_TRUE(state.can_commit());

    // A clean batch clears the problems of the one before.
    wisp::testing::run(attach_files(state, m_core, {file(QStringLiteral("more.png"), 4)}));
    EXPECT_EQ(state.proof_problems(), std::nullopt);
    // Only the problems are replaced by a new batch; the two proofs attached earlier stay.
    EXPECT_EQ(state.attached_proofs().size(), 3u);
}

TEST_F(ProofBatch, ACopyThatFailsIsNamedWithItsReason) {
    ComposerState state;
    // The proofs folder cannot be made: a file sits where it would go.
    QFile blocker(QDir(m_home.path()).filePath(QStringLiteral("proofs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The failure does not leave the task as an exception: it ends normally, and the reason
    // appears where the refusals do.
    wisp::testing::run(attach_files(state, m_core, {file(QStringLiteral("a.txt"), 2)}));
    EXPECT_TRUE(state.attached_proofs().empty());
    const QString problems = state.proof_problems().value_or(QString());
    EXPECT_TRUE(problems.startsWith(QStringLiteral("a.txt: "))) << problems.toStdString();
    // The prefix "a.txt: " is 7 characters long, so a longer text means that a reason follows the
    // name.
    EXPECT_GT(problems.size(), 8);
}

TEST_F(ProofBatch, RemovingAFileChipRemovesItsCopy) {
    ComposerState state;
    wisp::testing::run(attach_files(state, m_core, {file(QStringLiteral("a.txt"), 2)}));
    ASSERT_EQ(state.attached_proofs().size(), 1u);
    // Taken by value, since the removal below destroys the entry in the list while its id and path
    // are still needed.
    const NewProof proof = state.attached_proofs()[0].proof;
    ASSERT_TRUE(QFile::exists(QString::fromStdString(*proof.file_path)));
    // The stored copy is gone when this call returns; there is no task to run afterwards.
    remove_attached_proof(state, m_core, proof.id);
    EXPECT_TRUE(state.attached_proofs().empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(*proof.file_path)));
}

TEST_F(ProofBatch, AStateGoneMidBatchEndsItQuietly) {
    // On the heap so that it can be destroyed while the task is still suspended.
    auto* state = new ComposerState;
    auto task = attach_files(*state, m_core, {file(QStringLiteral("a.txt"), 2)});
    // The batch starts when attach_files is called, not when the task is run: the first file is
    // already listed as uploading.
    EXPECT_EQ(state->uploads().size(), 1u);
    delete state;
    // The task was given a reference to an object that no longer exists. It must notice this when
    // it resumes and finish without touching the state.
    wisp::testing::run(std::move(task));
}

TEST_F(ProofBatch, AResetMidBatchLeavesTheFreshComposerAlone) {
    ComposerState state;
    // The first file is being copied when the composer is reset (the Home page was left); the rest
    // of the batch, a refusal among it, must not reach the fresh composer.
    auto task = attach_files(state, m_core,
                             {file(QStringLiteral("first.pdf"), 4), file(QStringLiteral("README"), 3),
                              file(QStringLiteral("second.png"), 4)});
    // Files are copied one after the other, so one upload is listed although three files were
    // given.
    ASSERT_EQ(state.uploads().size(), 1u);
    // A reset empties the list at once, without waiting for the copy that is under way.
    state.reset();
    EXPECT_TRUE(state.uploads().empty());
    wisp::testing::run(std::move(task));
    EXPECT_TRUE(state.attached_proofs().empty());
    EXPECT_TRUE(state.uploads().empty());
    // Had the batch gone on, the refusal of README would show up here.
    EXPECT_EQ(state.proof_problems(), std::nullopt);
    // Nothing was copied for a composer that no longer wants it.
    const QDir proofs(QDir(m_home.path()).filePath(QStringLiteral("proofs")));
    // A folder that does not exist lists as empty too, so this holds whether or not the proofs
    // folder was created.
    EXPECT_TRUE(proofs.entryList(QDir::Files).isEmpty())
        << proofs.entryList(QDir::Files).join(u' ').toStdString();

    // The fresh composer takes its own batches as usual.
    wisp::testing::run(
        attach_files(state, m_core, {file(QStringLiteral("third.txt"), 2), file(QStringLiteral("x"), 1)}));
    // The reset ends only the batch that was running; a later one on the same state attaches and
    // refuses normally.
    ASSERT_EQ(state.attached_proofs().size(), 1u);
    EXPECT_EQ(state.attached_proofs()[0].proof.file_name, "third.txt");
    EXPECT_EQ(state.proof_problems().value_or(QString()),
              QStringLiteral("x: this file type is not accepted as proof."));
}

TEST_F(ProofBatch, AResetBetweenTwoCopiesStopsTheBatchThere) {
    ComposerState state;
    auto task =
        attach_files(state, m_core, {file(QStringLiteral("one.pdf"), 4), file(QStringLiteral("two.pdf"), 4)});
    // The first copy lands; reset while the second one is shown as uploading.
    ASSERT_TRUE(wisp::testing::wait_until([&] { return state.attached_proofs().size() == 1; }));
    // The second file is listed as uploading by the time the first is seen as attached, so the
    // reset below falls between two copies.
    ASSERT_EQ(state.uploads().size(), 1u);
    EXPECT_EQ(state.uploads()[0].second, QStringLiteral("two.pdf"));
    state.reset();
    wisp::testing::run(std::move(task));
    // The reset drops the proof of one.pdf, which had already landed, and two.pdf must not be
    // added when the task resumes.
    EXPECT_TRUE(state.attached_proofs().empty());
    EXPECT_TRUE(state.uploads().empty());
    EXPECT_EQ(state.proof_problems(), std::nullopt);
}

TEST(GithubPickerRules, SelectionSurvivesKindAndFilterAndHeaderRule) {
    GithubPicker picker;
    GithubWork work;
    // p1 and p3 belong to octo/app and p2 to octo/web, so a filter on the repository hides exactly
    // one pull request.
    work.pull_requests = {{"p1", "Faster sync", "octo/app#1", "open"},
                          {"p2", "Login fix", "octo/web#2", "merged"},
                          {"p3", "Docs", "octo/app#3", "closed"}};
    work.commits = {{"c1", "Bump", "octo/app@abc1234 \u00B7 yesterday", "commit"}};
    picker.set_work(work);
    picker.set_selected("p1", true);
    picker.set_selected("p2", true);
    picker.set_kind(GithubPicker::Kind::Commits);
    EXPECT_EQ(picker.table_name(), "commits");
    EXPECT_EQ(picker.empty_text(), "No commits in the last 30 days");
    picker.set_selected("c1", true);
    // There is one selection for both kinds: switching to the commits keeps the pull requests
    // ticked before.
    EXPECT_EQ(picker.selected(), (std::vector<std::string>{"p1", "p2", "c1"}));

    picker.set_kind(GithubPicker::Kind::PullRequests);
    // The filter ignores outer spaces and case.
    picker.set_filter(QStringLiteral("  OCTO/APP "));
    ASSERT_EQ(picker.shown_rows().size(), 2u); // p1 and p3 by their detail
    // The header looks at the shown rows only: p1 is ticked and p3 is not. The ticked but hidden
    // p2 does not count, so ticking p3 is enough for Checked.
    EXPECT_EQ(picker.header_state(), GithubPicker::HeaderState::Partial);
    picker.set_selected("p3", true);
    EXPECT_EQ(picker.header_state(), GithubPicker::HeaderState::Checked);
    picker.set_selected("p3", false); // ticking single rows keeps hidden ones
    EXPECT_EQ(picker.selected().size(), 3u);
    // The header selects exactly the rows shown: the hidden p2 and the commit go.
    picker.toggle_all_shown();
    // From Partial the header ticks all shown rows; from Checked, as in the next call, it clears
    // them.
    EXPECT_EQ(picker.selected(), (std::vector<std::string>{"p1", "p3"}));
    picker.toggle_all_shown();
    EXPECT_TRUE(picker.selected().empty());

    picker.set_selected("p1", true);
    // Closing drops the selection and the filter text still set from above, so the next opening
    // starts with neither.
    picker.clear_for_close();
    EXPECT_TRUE(picker.selected().empty());
    EXPECT_TRUE(picker.filter().isEmpty());
    EXPECT_EQ(picker.kind(), GithubPicker::Kind::PullRequests);
}

} // namespace
