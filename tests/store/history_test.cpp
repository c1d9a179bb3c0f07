// The History page's reads: pages of commits, search, day ranges and the Markdown copy.
#include "store/history.h"
#include "store/proof_files.h"
#include "store_fixture.h"

using namespace wisp;
using wisp::testing::StoreTest;
namespace fs = std::filesystem;

namespace {

// Keeps the page's own order, so comparing the result with a list checks sorting as well as
// membership.
std::vector<std::string> ids_of(const Json& page) {
    std::vector<std::string> out;
    for (const auto& c : page["commits"])
        out.push_back(c["id"]);
    return out;
}

} // namespace

// Adds the history commands to the store fixture, so a test can build its data with the store's
// own commands and read it back by command name. Commit times are set by hand, which makes order
// and day ranges predictable.
class History : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        bridge::register_history_commands(m_commands);
    }

    // A commit of freshly staged entries (texts), made at `at`.
    void commit(const std::string& id, const std::string& summary, const std::string& at,
                std::vector<std::string> texts = {"did a thing"}, Json proofs = Json::array(),
                Json domain = nullptr) {
        // Entry ids come from the commit id and the position of the text: commit "pending" with
        // two texts gets "pending-e0" and "pending-e1". Tests name entries this way, so the
        // pattern must stay, and commit ids must differ within a test.
        Json ids = Json::array();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string entry = id + "-e" + std::to_string(i);
            stage(entry, texts[i]);
            ids.push_back(entry);
        }
        ok("commit_create_local", {{"commit",
                                    {{"id", id},
                                     {"summary", summary},
                                     {"commitType", "output"},
                                     {"domain", domain},
                                     {"clientLogIds", ids}}},
                                   {"proofs", proofs}});
        // The command is given no time, so the row is redated once it exists. Both values are
        // pasted into the SQL text and must not contain a single quote.
        sql("UPDATE local_commits SET created_at = '" + at + "' WHERE id = '" + id + "'");
    }

    // Fills in a limit of 50 when the test gives none, because history_page rejects a call without
    // one. A test of the missing limit therefore has to use call() directly.
    Json page(Json args) {
        if (!args.contains("limit"))
            args["limit"] = 50;
        return ok("history_page", std::move(args));
    }
};

TEST_F(History, PagesRunNewestFirstAndFollowOnFromTheLastShown) {
    commit("a", "oldest", "2024-05-01T09:00:00.000Z");
    commit("b", "same second, first", "2024-05-02T09:00:00.000Z");
    // Shares its time with "b", so the time alone can't order the two. The one committed later
    // counts as newer.
    commit("c", "same second, second", "2024-05-02T09:00:00.000Z");
    commit("d", "newest", "2024-05-03T09:00:00.000Z");

    const Json first = page({{"limit", 2}});
    EXPECT_EQ(ids_of(first), (std::vector<std::string>{"d", "c"}));
    EXPECT_EQ(first["more"], true);
    // The first page ended between two commits of the same time. A cursor that compared times
    // alone would either skip "b" or show "c" again.
    const Json second = page({{"limit", 2}, {"before", "c"}});
    EXPECT_EQ(ids_of(second), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(second["more"], false);
    // Nothing older than the oldest commit is an empty page, whereas an id that doesn't exist, as
    // below, is an error.
    EXPECT_EQ(ids_of(page({{"before", "a"}})), std::vector<std::string>{});

    // A page holds the record as the client reads it.
    const Json d = first["commits"][0];
    EXPECT_EQ(d["summary"], "newest");
    EXPECT_EQ(d["status"], "pending");
    EXPECT_EQ(d["entries"][0]["rawText"], "did a thing");
    EXPECT_EQ(d["entries"][0]["clientLogId"], "d-e0");
    EXPECT_TRUE(read_record<HistoryPage>(first).ok());

    EXPECT_EQ(error("history_page", {{"limit", 2}, {"before", "gone"}}), history::kUnknownBefore);
    // Arguments of the wrong form give Rejected, a different kind of response from the error for
    // an unknown cursor.
    EXPECT_EQ(call("history_page", {{"limit", -1}}).kind(), bridge::Response::Kind::Rejected);
    EXPECT_EQ(call("history_page", Json::object()).kind(), bridge::Response::Kind::Rejected);
}

TEST_F(History, EntriesAreThoseStillInTheQueue) {
    commit("pending", "still waiting", "2024-05-01T09:00:00.000Z", {"first step", "second step"},
           Json::parse(R"([{"id": "p1", "kind": "link", "url": "https://example.com/design-notes"}])"));
    commit("published", "on the server", "2024-05-02T09:00:00.000Z", {"gone step"});
    ok("commit_mark_synced", {{"id", "published"}, {"shortHash", "abc1234"}});
    // Marks the second entry deleted while its row stays in the queue, so the page has to look at
    // the flag and not just at whether the row exists.
    sql("UPDATE local_queue SET deleted = 1 WHERE client_log_id = 'pending-e1'");

    const Json commits = page({})["commits"];
    // Stops the test here if the count is off, since the lines below index into the array.
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[0]["status"], "synced");
    EXPECT_EQ(commits[0]["shortHash"], "abc1234");
    // A synced commit stays in the history, but its entries are gone from the page. The field is
    // still there as an empty array, not null.
    EXPECT_EQ(commits[0]["entries"], Json::array());
    EXPECT_EQ(commits[1]["entries"].size(), 1u);
    EXPECT_EQ(commits[1]["entries"][0]["rawText"], "first step");
    EXPECT_EQ(commits[1]["proofs"][0]["url"], "https://example.com/design-notes");
}

TEST_F(History, SearchNeedsEveryWordSomewhereInTheCommit) {
    commit("summary", "Fixed the Login redirect", "2024-05-01T09:00:00.000Z");
    commit("entry", "Tidy up", "2024-05-02T09:00:00.000Z", {"rewrote the billing export"});
    commit("proof", "Docs", "2024-05-03T09:00:00.000Z", {"notes"},
           Json::parse(R"([{"id": "p1", "kind": "link", "url": "https://github.com/octo/app/pull/12"},
                           {"id": "p2", "kind": "file", "filePath": "/x/u-report.pdf", "fileName": "report.pdf"}])"));
    commit("domain", "Planning", "2024-05-04T09:00:00.000Z", {"notes"}, Json::array(), "research");
    // Holds literal % and _ to tell plain matching from SQL wildcards. As a pattern, "1_0" would
    // match the "100" here and "10%" would match "100%", yet neither string occurs in the text, so
    // both must find nothing.
    commit("odd", "Raised the limit to 100% for 10_000 users", "2024-05-05T09:00:00.000Z");

    const struct {
        const char* query;
        std::vector<std::string> found;
    } cases[] = {
        {"login", {"summary"}},               // any case
        {"  LOGIN   redirect ", {"summary"}}, // every word, blanks around them
        {"login billing", {}},                // the words in two different commits
        {"billing", {"entry"}},               // an entry's text
        {"octo/app", {"proof"}},              // a proof's link
        {"report.pdf", {"proof"}},            // a file proof's name
        {"research", {"domain"}},             // the domain
        {"notes", {"domain", "proof"}},       // newest first
        {"100%", {"odd"}},                    // % stands for itself
        {"0_0", {"odd"}},                     // so does _
        {"10%", {}},                          // no "10" followed by anything
        {"1_0", {}},
        {"x' OR 1=1 --", {}}, // taken as words, never as SQL
        {"", {"odd", "domain", "proof", "entry", "summary"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids_of(page({{"query", c.query}})), c.found) << "query: " << c.query;
    // The query written like SQL has run by now, and all five commits are still there.
    EXPECT_EQ(rows("SELECT count(*) FROM local_commits"), Json::parse("[[5]]"));

    // Paging goes on within the matches.
    const Json first = page({{"query", "notes"}, {"limit", 1}});
    EXPECT_EQ(ids_of(first), std::vector<std::string>{"domain"});
    EXPECT_EQ(first["more"], true);
    // The cursor is applied together with the query: after "domain" comes the next match, not
    // simply the next commit.
    EXPECT_EQ(ids_of(page({{"query", "notes"}, {"limit", 1}, {"before", "domain"}})),
              std::vector<std::string>{"proof"});

    // Builds w0 to w32, 33 words and so one over the limit. The blank at the end doesn't add a
    // word.
    std::string many;
    for (int i = 0; i < 33; ++i)
        many += "w" + std::to_string(i) + " ";
    EXPECT_EQ(error("history_page", {{"limit", 5}, {"query", many}}), "Search for at most 32 words.");
}

// Lowercasing letter by letter would not be enough for these: "STRASSE" has to find "Straße",
// dotted İ and dotless ı have to meet plain i and I, and the final ς has to match a capital Σ.
TEST_F(History, SearchFoldsCaseInEveryScript) {
    commit("german", "ÜBER die Straße", "2024-05-01T09:00:00.000Z");
    commit("turkish", "Sabah ÇAY, İSTANBUL ofisi", "2024-05-02T09:00:00.000Z", {"ILIK su"});
    commit("russian", "Годовой ОТЧЁТ", "2024-05-03T09:00:00.000Z");
    commit("greek", "Σύνοψη", "2024-05-04T09:00:00.000Z", {"did a thing"},
           Json::parse(
               R"([{"id": "p1", "kind": "file", "filePath": "/x/u-a.pdf", "fileName": "ΣΗΜΕΙΏΣΕΙΣ.pdf"}])"));

    const struct {
        const char* query;
        std::vector<std::string> found;
    } cases[] = {
        {"über", {"german"}},      {"STRASSE", {"german"}},   {"çay", {"turkish"}},
        {"istanbul", {"turkish"}}, {"ılık", {"turkish"}},     {"отчёт", {"russian"}},
        {"ΣΎΝΟΨΗ", {"greek"}},     {"σημειώσεις", {"greek"}}, {"über çay", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids_of(page({{"query", c.query}})), c.found) << "query: " << c.query;
}

// The range is half open, so adjoining days share a boundary without showing a commit twice.
// "start" lies exactly on since and is in; "end" lies exactly on until and is out.
TEST_F(History, RangeTakesSinceAndStopsBeforeUntil) {
    commit("before", "day one, late", "2024-05-01T23:59:59.000Z");
    commit("start", "day two, first", "2024-05-02T00:00:00.000Z");
    commit("end", "day three, first", "2024-05-03T00:00:00.000Z");

    EXPECT_EQ(ids_of(page({{"since", "2024-05-02T00:00:00.000Z"}, {"until", "2024-05-03T00:00:00.000Z"}})),
              std::vector<std::string>{"start"});
    EXPECT_EQ(ids_of(page({{"since", "2024-05-02T00:00:00.000Z"}})),
              (std::vector<std::string>{"end", "start"}));
    EXPECT_EQ(ids_of(page({{"until", "2024-05-02T00:00:00.000Z"}})), std::vector<std::string>{"before"});
    // A bare date, a time without milliseconds, a word and a stamp with a stray quote each give an
    // error instead of an empty page, which would look like a day without commits.
    for (const char* bad : {"2024-05-02", "2024-05-02T00:00:00Z", "yesterday", "2024-05-02T00:00:00.000Z'"})
        EXPECT_EQ(error("history_page", {{"limit", 5}, {"since", bad}}),
                  "The history range takes time stamps such as 2024-05-31T00:00:00.000Z.")
            << bad;
}

TEST_F(History, MarkdownIsTheExportsFormOfTheChosenCommits) {
    commit(
        "a", "Fixed the login redirect", "2024-05-01T09:15:00.000Z", {"one", "two"},
        Json::parse(R"([{"id": "p1", "kind": "github_pr", "url": "https://github.com/octo/app/pull/12"}])"));
    commit("b", "Wrote the *billing* plan", "2024-05-02T10:30:00.000Z");
    commit("c", "Not asked for", "2024-05-03T10:30:00.000Z");

    // The repeated "a" counts once and the unknown id is passed over, hence "2 commits" below. The
    // output runs newest first, whatever the order of the ids.
    const std::string chosen = ok("history_markdown", {{"ids", {"a", "b", "unknown", "a"}}});
    EXPECT_EQ(chosen.substr(0, chosen.find("Exported")), "# Wisp history\n\n");
    // The text between "Exported" and the count is left out of the comparison. If the count is
    // missing, find returns npos and substr throws, so the test fails here.
    const std::string body = chosen.substr(chosen.find(". 2 commits"));
    // Markdown characters in the summary and the proof kind are escaped, while the link stands
    // unescaped in angle brackets. Entries appear as a number, not as text.
    EXPECT_EQ(body, ". 2 commits, newest first. Days and times are UTC.\n"
                    "\n## 2024-05-02\n\n"
                    "- 10:30 · Commit **Wrote the \\*billing\\* plan** · output · _pending_\n"
                    "  - entries: 1\n"
                    "\n## 2024-05-01\n\n"
                    "- 09:15 · Commit **Fixed the login redirect** · output · _pending_\n"
                    "  - entries: 2\n"
                    "  - github\\_pr: <https://github.com/octo/app/pull/12>\n");

    // Without ids: every commit the filter lets through.
    const std::string filtered = ok("history_markdown", {{"query", "login"}});
    EXPECT_NE(filtered.find("Fixed the login redirect"), std::string::npos);
    EXPECT_EQ(filtered.find("Not asked for"), std::string::npos);
    // An empty list means nothing was chosen, unlike leaving ids out, which takes what the filter
    // lets through.
    const std::string none = ok("history_markdown", {{"ids", Json::array()}});
    EXPECT_NE(none.find("Nothing to export."), std::string::npos);
    EXPECT_EQ(call("history_markdown", {{"ids", {1, 2}}}).kind(), bridge::Response::Kind::Rejected);
}

TEST_F(History, ReadsAddNoIndexToTheSchema) {
    ok("history_page", {{"limit", 10}, {"query", "anything"}});
    // SQLite stores no SQL text for the indexes it makes itself for PRIMARY KEY and UNIQUE, so the
    // count covers those made by CREATE INDEX. The search runs first so that an index added while
    // reading would show up.
    EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"),
              Json::parse("[[0]]"));
}

TEST_F(History, FileProofsOpenOnlyFromTheProofsFolder) {
    fs::create_directories(m_home / "proofs");
    write_file(m_home / "proofs" / "u1-report.pdf", "pdf");
    write_file(m_root / "elsewhere.pdf", "pdf");
    // The link sits inside the folder but its target doesn't, so a check on the path as written
    // would let it through.
    fs::create_symlink(m_root / "elsewhere.pdf", m_home / "proofs" / "u2-link.pdf");

    // The answer is the resolved path, so the expected one is resolved too; they could differ if
    // the test's folder were itself reached through a link.
    EXPECT_EQ(ok("proof_file_locate", {{"path", (m_home / "proofs" / "u1-report.pdf").string()}}),
              fs::canonical(m_home / "proofs" / "u1-report.pdf").string());
    // Besides the plain outside file and the link, this tries a path that starts with the folder's
    // name and climbs out through "..", and the folder itself, which isn't a file in it.
    for (const fs::path& outside : {m_root / "elsewhere.pdf", m_home / "proofs" / "u2-link.pdf",
                                    m_home / "proofs" / ".." / ".." / "elsewhere.pdf", m_home / "proofs"})
        EXPECT_EQ(error("proof_file_locate", {{"path", outside.string()}}), proof_files::kOutsideFolder)
            << outside;
    // A missing file inside the folder must also give an error, but its wording is left open.
    EXPECT_FALSE(error("proof_file_locate", {{"path", (m_home / "proofs" / "gone.pdf").string()}}).empty());
}
