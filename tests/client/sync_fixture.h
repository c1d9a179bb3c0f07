#pragma once

// A signed-in device against a real stand-in server: a private home and keychain service, the
// core's real command table, and the API client on the process's HTTP facility.

#include "standin_fixture.h"

#include "bridge/dispatcher.h"
#include "client/core_api.h"
#include "client/server/api.h"
#include "client/server/sync.h"

#include <QDeadlineTimer>
#include <QUuid>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace wisp::testing {

inline std::string new_id() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Runs the event loop until `done` holds; false when it never did (a hung run fails the test
// instead of hanging it).
inline bool wait_until(const std::function<bool()>& done) {
    app();
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

class SyncFixture : public ::testing::Test {
protected:
    static constexpr int kStagedOneByOne = 20;

    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "the stand-in server did not start";
        const Json key = server.mint_key();
        ASSERT_TRUE(key.is_object() && key.contains("apiKey")) << key.dump();
        credentials = client::StoredCredentials{server.base(), key["apiKey"].get<std::string>(),
                                                key["handle"].get<std::string>()};
        ASSERT_TRUE(core.credentials_save(credentials).ok());
    }

    // Stages `n` entries; answers their ids in staging order. A handful go through the real
    // command one by one; a backlog is seeded (see seed()).
    std::vector<std::string> stage(int n, const std::string& prefix = "entry") {
        if (n > kStagedOneByOne)
            return seed(n, prefix);
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i) {
            ids.push_back(new_id());
            auto staged = core.stage_micro_log(ids.back(), prefix + " " + std::to_string(i), std::nullopt);
            EXPECT_TRUE(staged.ok()) << staged.error();
        }
        return ids;
    }

    // A backlog of `n` staged entries: the first through the real command (which makes the
    // database), the rest written in one transaction with the columns that command writes. Staging
    // a thousand entries as a thousand durable commands took most of these tests' time; the
    // command itself is tested with the store.
    std::vector<std::string> seed(int n, const std::string& prefix = "entry") {
        std::vector<std::string> ids = {new_id()};
        auto staged = core.stage_micro_log(ids.back(), prefix + " 0", std::nullopt);
        EXPECT_TRUE(staged.ok()) << staged.error();
        const std::string path = home.path().toStdString() + "/queue.sqlite";
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_prepare_v2(db,
                                     "INSERT INTO local_queue (client_log_id, raw_text, source, artifact_id, "
                                     "github_pr_url, created_at, synced) "
                                     "VALUES (?1, ?2, 'desktop', NULL, NULL, "
                                     "strftime('%Y-%m-%dT%H:%M:%S.000Z', 'now'), 0)",
                                     -1, &st, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        for (int i = 1; i < n; ++i) {
            ids.push_back(new_id());
            const std::string text = prefix + " " + std::to_string(i);
            sqlite3_bind_text(st, 1, ids.back().c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        return ids;
    }

    Result<std::int64_t> sync(client::ProgressHook progress = {}) {
        return run(client::run_sync(core, api, credentials, std::move(progress)));
    }

    std::int64_t waiting() {
        auto count = core.queue_pending_count();
        EXPECT_TRUE(count.ok());
        return count ? *count : -1;
    }

    // The requests the server received since the log was last cleared, as "METHOD /path?query".
    std::vector<std::string> request_lines() {
        std::vector<std::string> lines;
        for (const Json& entry : server.requests()) {
            std::string line = entry["method"].get<std::string>() + " " + entry["path"].get<std::string>();
            if (!entry["query"].get<std::string>().empty())
                line += "?" + entry["query"].get<std::string>();
            lines.push_back(std::move(line));
        }
        return lines;
    }

    // The JSON bodies of the requests to `path` with `method`, in order.
    std::vector<Json> bodies(const std::string& method, const std::string& path) {
        std::vector<Json> out;
        for (const Json& entry : server.requests())
            if (entry["method"] == method && entry["path"] == path)
                out.push_back(Json::parse(entry["body"].get<std::string>(), nullptr, false));
        return out;
    }

    Standin server;
    PrivateHome home;
    bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    client::CoreApi core{dispatcher, "main"};
    client::ApiClient api;
    client::StoredCredentials credentials;
};

} // namespace wisp::testing
