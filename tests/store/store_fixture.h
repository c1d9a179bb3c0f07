/*
 * Gives the store tests a private home folder, a dispatcher with the store's commands and separate
 * SQLite connections to the same database. Commands go in through call, with ok and error checking
 * the kind of response, while rows and sql bypass them and work on the file itself. SetUp points
 * WISP_HOME_DIR at the folder before a command can run; the variable belongs to the whole process,
 * so these tests cannot run side by side in threads.
 */
#pragma once

#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "common/json.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace wisp::testing {

namespace fs = std::filesystem;

// A fresh WISP_HOME_DIR in a temporary folder, the store's commands, and a plain SQLite connection
// of its own for looking at (and setting up) what lies on disk.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place with the name it made, so tmpl has to be a
        // writable string and holds the real path only after the call.
        std::string tmpl = (fs::temp_directory_path() / "wisp-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        // Only the path is set: SetUp does not create the home folder.
        m_home = m_root / "home";
        setenv("WISP_HOME_DIR", m_home.c_str(), 1);
        bridge::register_store_commands(m_commands);
    }

    void TearDown() override {
        unsetenv("WISP_HOME_DIR");
        // The overload taking an error_code reports a failed removal there instead of throwing, so
        // leftovers do not fail a test.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    bridge::Response call(const std::string& command, Json args = Json::object()) const {
        bridge::Request r;
        r.command = command;
        r.args = std::move(args);
        return m_commands.dispatch(r);
    }

    // The result of a command expected to succeed.
    Json ok(const std::string& command, Json args = Json::object()) const {
        auto r = call(command, std::move(args));
        // Not fatal, because gtest's ASSERT macros need a function returning void: after a failure
        // the test goes on with whatever json() gives.
        EXPECT_EQ(r.kind(), bridge::Response::Kind::Value) << command << ": " << r.text();
        return r.json();
    }

    // The error text of a command expected to fail (not a rejection).
    std::string error(const std::string& command, Json args = Json::object()) const {
        auto r = call(command, std::move(args));
        EXPECT_EQ(r.kind(), bridge::Response::Kind::Error) << command << ": " << r.json().dump();
        return r.text();
    }

    void stage(const std::string& id, const std::string& text = "entry") const {
        ok("stage_micro_log", {{"clientLogId", id}, {"rawText", text}});
    }

    fs::path db_path() const { return m_home / "queue.sqlite"; }

    // Rows of a query on a separate connection, each row an array of null, integers and texts.
    Json rows(const std::string& sql) const {
        sqlite3* db = nullptr;
        Json out = Json::array();
        // Without SQLITE_OPEN_CREATE a missing database is a test failure instead of a new empty
        // file, so the file has to exist before rows is called.
        if (sqlite3_open_v2(db_path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << db_path() << ": " << sqlite3_errmsg(db);
            // SQLite usually hands out a handle even when opening fails, and it has to be closed
            // too.
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            sqlite3_close(db);
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            Json row = Json::array();
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL:
                    row.push_back(nullptr);
                    break;
                case SQLITE_INTEGER:
                    row.push_back(sqlite3_column_int64(st, c));
                    break;
                default:
                    // A float would land here as well and come out as text, 1.5 as "1.5".
                    row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                }
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    // Runs statements on a separate connection (test set-up: triggers, old schemas, rows).
    void sql(const std::string& statements) const {
        sqlite3* db = nullptr;
        sqlite3_open(db_path().c_str(), &db);
        char* message = nullptr;
        if (sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << statements << ": " << (message ? message : "?");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    static bool is_time_stamp(const std::string& text) {
        // The milliseconds must be literally 000, as in the store's own stamps; a server time
        // ending in .123Z does not match.
        static const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000Z)");
        return std::regex_match(text, form);
    }

    static std::string read_file(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void write_file(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary);
        out << bytes;
    }

    fs::path m_root;
    fs::path m_home;
    bridge::Dispatcher m_commands;
};

} // namespace wisp::testing
