#pragma once

// A signed-in device against a real stand-in server: a private home and keychain service, the
// core's real command table, and the API client on the process's HTTP facility.

#include "standin_fixture.h"

#include "bridge/dispatcher.h"
#include "client/api.h"
#include "client/core_api.h"
#include "client/sync.h"

#include <QDeadlineTimer>
#include <QUuid>

#include <gtest/gtest.h>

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
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "the stand-in server did not start";
        const Json key = server.mint_key();
        ASSERT_TRUE(key.is_object() && key.contains("apiKey")) << key.dump();
        credentials = client::StoredCredentials{server.base(), key["apiKey"].get<std::string>(),
                                                key["handle"].get<std::string>()};
        ASSERT_TRUE(core.credentials_save(credentials).ok());
    }

    // Stages `n` entries; answers their ids in staging order.
    std::vector<std::string> stage(int n, const std::string& prefix = "entry") {
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i) {
            ids.push_back(new_id());
            auto staged = core.stage_micro_log(ids.back(), prefix + " " + std::to_string(i), std::nullopt);
            EXPECT_TRUE(staged.ok()) << staged.error();
        }
        return ids;
    }

    client::Outcome<std::int64_t> sync(client::ProgressHook progress = {}) {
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
