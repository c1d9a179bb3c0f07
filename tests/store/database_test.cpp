// The home directory, opening the database, the schema and its migrations, and how the store
// behaves next to other connections.
#include "store/home.h"
#include "store/queue.h"
#include "store/schema.h"
#include "store_fixture.h"

#include <sys/stat.h>

#include <thread>
#include <vector>

using namespace wisp;
using wisp::testing::StoreTest;
namespace fs = std::filesystem;

namespace {

const Json kQueueColumns = {
    "id",     "client_log_id", "raw_text",  "source",  "artifact_id",     "github_pr_url", "created_at",
    "synced", "synced_at",     "server_id", "deleted", "commit_local_id", "updated_at",    "sent_at"};
const Json kCommitColumns = {"id",       "summary",    "created_at",  "status", "short_hash",
                             "attempts", "last_error", "commit_type", "domain"};

Json column_names(const Json& table_info) {
    Json names = Json::array();
    for (const auto& row : table_info)
        names.push_back(row[0]);
    return names;
}

} // namespace

class Database : public StoreTest {};

TEST_F(Database, FirstCommandCreatesTheNestedHomeAndTheWholeSchema) {
    m_home = m_root / "a" / "b" / "c";
    setenv("WISP_HOME_DIR", m_home.c_str(), 1);

    EXPECT_EQ(ok("queue_pending_count"), 0);

    EXPECT_TRUE(fs::is_regular_file(m_home / "queue.sqlite"));
    EXPECT_FALSE(fs::exists(m_home / ".wisp"));
    EXPECT_EQ(rows("PRAGMA journal_mode"), Json::parse(R"([["wal"]])"));
    EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER "
                   "BY rowid"),
              Json::parse(R"([["local_queue"], ["local_commits"], ["local_proofs"], ["local_outbox"],
                              ["cache_workspace"], ["local_settings"]])"));
    EXPECT_EQ(column_names(rows("SELECT name FROM pragma_table_info('local_queue')")), kQueueColumns);
    EXPECT_EQ(column_names(rows("SELECT name FROM pragma_table_info('local_commits')")), kCommitColumns);
    // Declarations as they read in the shell: type, NOT NULL, default, primary key.
    EXPECT_EQ(rows("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('local_queue') "
                   "WHERE name IN ('id', 'source', 'deleted', 'synced_at')"),
              Json::parse(R"([["id", "INTEGER", 0, null, 1], ["source", "TEXT", 1, "'desktop'", 0],
                              ["synced_at", "TEXT", 0, null, 0], ["deleted", "INTEGER", 1, "0", 0]])"));
    EXPECT_EQ(rows("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info('local_commits') "
                   "WHERE name = 'commit_type'"),
              Json::parse(R"([["commit_type", "TEXT", 1, "'output'"]])"));
    EXPECT_EQ(
        rows("SELECT count(*) FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql IS NOT NULL"),
        Json::parse("[[0]]"));
}

TEST_F(Database, OldDatabaseGainsTheNewColumnsAndKeepsItsRows) {
    fs::create_directories(m_home);
    // The first release's tables, before any column was added.
    sql(R"(
        CREATE TABLE local_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, client_log_id TEXT NOT NULL UNIQUE,
          raw_text TEXT NOT NULL, source TEXT NOT NULL DEFAULT 'desktop', artifact_id TEXT, github_pr_url TEXT,
          created_at TEXT NOT NULL, synced INTEGER NOT NULL DEFAULT 0, synced_at TEXT);
        CREATE TABLE local_commits (id TEXT PRIMARY KEY, summary TEXT NOT NULL, created_at TEXT NOT NULL,
          status TEXT NOT NULL DEFAULT 'pending', short_hash TEXT, attempts INTEGER NOT NULL DEFAULT 0,
          last_error TEXT);
        INSERT INTO local_queue (client_log_id, raw_text, created_at, synced)
          VALUES ('old-1', 'first', '2024-01-01T00:00:00.000Z', 0), ('old-2', 'second', '2024-01-02T00:00:00.000Z', 1);
        INSERT INTO local_commits (id, summary, created_at) VALUES ('c-old', 'old commit', '2024-01-03T00:00:00.000Z');
    )");

    ok("queue_list_staged");

    EXPECT_EQ(column_names(rows("SELECT name FROM pragma_table_info('local_queue')")), kQueueColumns);
    EXPECT_EQ(column_names(rows("SELECT name FROM pragma_table_info('local_commits')")), kCommitColumns);
    EXPECT_EQ(rows("SELECT client_log_id, raw_text, synced, server_id, deleted, commit_local_id, updated_at, "
                   "sent_at "
                   "FROM local_queue ORDER BY id"),
              Json::parse(R"([["old-1", "first", 0, null, 0, null, null, null],
                        ["old-2", "second", 1, null, 0, null, null, null]])"));
    EXPECT_EQ(ok("commit_list_pending")[0]["commitType"], "output");
    EXPECT_EQ(ok("commit_list_pending")[0]["domain"], nullptr);
    EXPECT_EQ(rows("PRAGMA user_version"), Json::parse("[[1]]"));
    EXPECT_EQ(rows("PRAGMA application_id"), Json::parse("[[1466528624]]"));

    // Opening again finds every column in place and changes nothing.
    const Json schema_before = rows("SELECT sql FROM sqlite_master ORDER BY name");
    const Json data_before = rows("SELECT * FROM local_queue ORDER BY id");
    ok("queue_list_staged");
    EXPECT_EQ(rows("SELECT sql FROM sqlite_master ORDER BY name"), schema_before);
    EXPECT_EQ(rows("SELECT * FROM local_queue ORDER BY id"), data_before);
}

TEST_F(Database, HasColumnComparesNamesExactly) {
    auto db = queue::open();
    ASSERT_TRUE(db) << db.error();
    struct Case {
        const char* table;
        const char* column;
        bool expected;
    };
    const Case cases[] = {
        {"local_queue", "deleted", true},   {"local_queue", "Deleted", false},
        {"local_queue", "deleted ", false}, {"local_commits", "domain", true},
        {"no_such_table", "id", false},     {"local_queue'); DROP TABLE local_queue; --", "id", false},
    };
    for (const auto& c : cases) {
        auto found = schema::has_column(*db, c.table, c.column);
        ASSERT_TRUE(found) << found.error();
        EXPECT_EQ(*found, c.expected) << c.table << "." << c.column;
    }
    EXPECT_EQ(rows("SELECT count(*) FROM local_queue"), Json::parse("[[0]]"));
}

TEST_F(Database, HomeDirectoryFallsBackToDotWispInTheUserHome) {
    const char* saved = std::getenv("HOME");
    const std::string saved_home = saved ? saved : "";
    setenv("HOME", m_root.c_str(), 1);

    unsetenv("WISP_HOME_DIR");
    EXPECT_EQ(wisp_home_dir(), m_root / ".wisp");
    EXPECT_TRUE(fs::is_directory(m_root / ".wisp"));

    const std::string not_utf8 = (m_root / "\xff\xfe").string();
    setenv("WISP_HOME_DIR", not_utf8.c_str(), 1); // not valid Unicode: ignored
    EXPECT_EQ(wisp_home_dir(), m_root / ".wisp");
    EXPECT_FALSE(fs::exists(not_utf8));

    setenv("WISP_HOME_DIR", "", 1); // set but empty: used as it is
    EXPECT_EQ(wisp_home_dir(), fs::path());

    if (saved)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(Database, DatabaseThatCannotBeOpenedFailsEveryStoreCommandNamingTheFileAndTheCause) {
    write_file(m_root / "plain-file", "x");
    struct Case {
        fs::path home;
        std::string cause;
    };
    const Case cases[] = {
        {m_root / "plain-file",
         "the home folder " + (m_root / "plain-file").string() + " is a file, not a folder"},
        {m_root / "plain-file" / "home", (m_root / "plain-file").string() +
                                             " is a file, so the home folder " +
                                             (m_root / "plain-file" / "home").string() + " cannot be made"},
    };
    for (const auto& c : cases) {
        setenv("WISP_HOME_DIR", c.home.c_str(), 1);
        const std::string expected =
            "unable to open database file: " + (c.home / "queue.sqlite").string() + " (" + c.cause + ")";
        EXPECT_EQ(error("queue_pending_count"), expected);
        EXPECT_EQ(error("stage_micro_log", {{"clientLogId", "a"}, {"rawText", "t"}}), expected);
        EXPECT_EQ(error("settings_get", {{"key", "k"}}), expected);
    }
}

TEST_F(Database, DamagedDatabaseFailsEveryCommandAndIsLeftAsItIs) {
    // A capture staged and folded into the main file, whose bytes are then spoilt in two ways.
    stage("kept", "a line worth keeping");
    sql("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode = DELETE;");
    const std::string good = read_file(db_path());
    std::string noise(good.size(), '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"random bytes", noise, "file is not a database"},
        {"cut short", good.substr(0, 1000), "database disk image is malformed"},
    };
    for (const auto& c : cases) {
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        write_file(db_path(), c.bytes);
        const std::string expected =
            c.message + ": " + db_path().string() + " (the file is damaged or is not a database)";
        EXPECT_EQ(error("queue_list_staged"), expected) << c.what;
        EXPECT_EQ(error("stage_micro_log", {{"clientLogId", "new"}, {"rawText", "t"}}), expected) << c.what;
        EXPECT_EQ(error("commit_list_pending"), expected) << c.what;
        EXPECT_EQ(read_file(db_path()), c.bytes) << c.what;
        EXPECT_FALSE(fs::exists(m_home / "queue.sqlite-wal")) << c.what;
    }
}

TEST_F(Database, AnotherProgramsDatabaseIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        const char* schema;
    };
    const Case cases[] = {
        {"tables of its own", "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"},
        {"a local_queue of its own", "CREATE TABLE local_queue (id INTEGER PRIMARY KEY, job TEXT NOT NULL, "
                                     "state TEXT); PRAGMA user_version = 1;"},
        {"Wisp's tables under another program's mark",
         "CREATE TABLE local_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at TEXT NOT NULL); "
         "PRAGMA application_id = 1234;"},
    };
    for (const auto& c : cases) {
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        sql(c.schema);
        const std::string before = read_file(db_path());
        const std::string expected =
            db_path().string() + " belongs to another program: its tables are not Wisp's, so Wisp leaves "
                                 "the file as it is. Move it away, or set WISP_HOME_DIR to another folder.";
        EXPECT_EQ(error("stage_micro_log", {{"clientLogId", "a"}, {"rawText", "t"}}), expected) << c.what;
        EXPECT_EQ(error("queue_list_staged"), expected) << c.what;
        EXPECT_EQ(read_file(db_path()), before) << c.what;
        EXPECT_EQ(rows("PRAGMA journal_mode"), Json::parse(R"([["delete"]])")) << c.what;
    }
}

TEST_F(Database, NewDatabasesCarryTheApplicationIdAndIncompleteTablesAreNotMarked) {
    ok("queue_pending_count");
    EXPECT_EQ(rows("PRAGMA application_id"), Json::parse("[[1466528624]]"));

    // Ours by its mark, but a table kept from before lacks a first column: not marked current, so
    // that every open checks it again.
    fs::remove_all(m_home);
    fs::create_directories(m_home);
    sql("PRAGMA application_id = 1466528624; CREATE TABLE local_settings (key TEXT PRIMARY KEY, value "
        "TEXT);");
    EXPECT_EQ(error("settings_set", {{"key", "k"}, {"value", "v"}}),
              "table local_settings has no column named updated_at");
    EXPECT_EQ(rows("PRAGMA user_version"), Json::parse("[[0]]"));
}

TEST_F(Database, WaitsForAnotherWriterThenFailsWithSQLitesMessage) {
    stage("before");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db_path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Held for a moment only: the busy timeout waits it out.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    stage("while-held");
    release.join();
    EXPECT_EQ(ok("queue_pending_count"), 2);

    // Held past the 5 s timeout: the command fails with SQLite's text and changes nothing.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(error("stage_micro_log", {{"clientLogId", "locked-out"}, {"rawText", "t"}}),
              "database is locked");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(rows("SELECT client_log_id FROM local_queue ORDER BY id"),
              Json::parse(R"([["before"], ["while-held"]])"));
}

TEST_F(Database, CommandsOpeningANewOrOlderDatabaseAtOnceAllSucceed) {
    // A git hook staging while the app starts: several connections find the schema missing (or
    // unmarked) at the same moment, and each must bring it in or find it done, never fail.
    constexpr int kRounds = 8;
    constexpr int kWriters = 4;
    for (int round = 0; round < kRounds; ++round) {
        m_home = m_root / ("round-" + std::to_string(round));
        setenv("WISP_HOME_DIR", m_home.c_str(), 1);
        if (round % 2 == 1) {
            // An earlier release's file: the tables without the later columns and no mark.
            fs::create_directories(m_home);
            sql("CREATE TABLE local_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, client_log_id TEXT NOT NULL "
                "UNIQUE, raw_text TEXT NOT NULL, source TEXT NOT NULL DEFAULT 'desktop', artifact_id TEXT, "
                "github_pr_url TEXT, created_at TEXT NOT NULL, synced INTEGER NOT NULL DEFAULT 0, synced_at "
                "TEXT);");
        }
        std::vector<std::string> failures(kWriters);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([this, w, &failures] {
                auto r =
                    call("stage_micro_log", {{"clientLogId", "w" + std::to_string(w)}, {"rawText", "line"}});
                if (r.kind() != bridge::Response::Kind::Value)
                    failures[w] = r.text();
            });
        for (auto& t : writers)
            t.join();
        EXPECT_EQ(failures, std::vector<std::string>(kWriters)) << "round " << round;
        EXPECT_EQ(ok("queue_pending_count"), kWriters) << "round " << round;
        EXPECT_EQ(column_names(rows("SELECT name FROM pragma_table_info('local_queue')")), kQueueColumns);
    }
}

TEST_F(Database, WalStaysBoundedAndEveryCommitIsVisibleToOtherConnections) {
    // Closing skips the checkpoint, so the WAL would grow with every capture if nothing folded it
    // back; it must stay small and every row must stay readable by a fresh connection.
    for (int i = 0; i < 300; ++i)
        stage("id-" + std::to_string(i), "entry number " + std::to_string(i));
    const fs::path wal = m_home / "queue.sqlite-wal";
    const auto wal_size = fs::exists(wal) ? fs::file_size(wal) : 0;
    EXPECT_LT(wal_size, 1024u * 1024u);
    EXPECT_EQ(rows("SELECT count(*), max(raw_text) FROM local_queue"),
              Json::parse(R"([[300, "entry number 99"]])"));
    EXPECT_EQ(rows("PRAGMA integrity_check"), Json::parse(R"([["ok"]])"));
}

TEST_F(Database, EveryConnectionWritesThroughToTheDisk) {
    // WAL with synchronous FULL: a commit is on the disk before the command answers, so an
    // acknowledged capture survives a power cut, not only a crash of the process. The first open
    // builds the schema; the second finds it marked current and skips the batch, which must not
    // skip the setting too.
    for (int open = 0; open < 2; ++open) {
        auto db = queue::open();
        ASSERT_TRUE(db.ok()) << db.error();
        auto st = db->prepare("PRAGMA synchronous");
        ASSERT_TRUE(st.ok());
        ASSERT_TRUE(*st->step());
        EXPECT_EQ(st->integer(0), 2) << "open " << open; // FULL
    }
}

TEST_F(Database, OnlyADatabaseMarkedWithThisSchemaSkipsTheChecks) {
    ok("queue_pending_count");
    EXPECT_EQ(rows("PRAGMA user_version"), Json::parse("[[1]]"));

    // Marked by a later release and missing a table: every check runs and the mark stays.
    sql("DROP TABLE local_settings; PRAGMA user_version = 7;");
    EXPECT_EQ(ok("settings_get", {{"key", "k"}}), nullptr);
    EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE name = 'local_settings'"), Json::parse("[[1]]"));
    EXPECT_EQ(rows("PRAGMA user_version"), Json::parse("[[7]]"));
    // Checked again at the next open, which finds both marks in place and writes nothing.
    const std::string wal_before = read_file(m_home / "queue.sqlite-wal");
    EXPECT_EQ(ok("settings_get", {{"key", "k"}}), nullptr);
    EXPECT_EQ(read_file(m_home / "queue.sqlite-wal"), wal_before);

    // Not marked (an earlier release, or a mark lost): checked in full and marked again.
    sql("ALTER TABLE local_queue DROP COLUMN sent_at; PRAGMA user_version = 0;");
    stage("after");
    EXPECT_EQ(column_names(rows("SELECT name FROM pragma_table_info('local_queue')")), kQueueColumns);
    EXPECT_EQ(rows("PRAGMA user_version"), Json::parse("[[1]]"));
}
