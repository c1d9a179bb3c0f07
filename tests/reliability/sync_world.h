#pragma once

// One device and one server for the fault tests: a private home with the core's real command
// table, the API client on an HTTP facility with a short time-out, the real stand-in server, and a
// model of everything the user did on the device. verify() compares the server's state with the
// model after the last run.

#include "standin_fixture.h"

#include "bridge/dispatcher.h"
#include "client/core_api.h"
#include "client/server/api.h"
#include "client/server/sync.h"
#include "platform/http.h"

#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace wisp::testing {

// A number from the environment (a soak's seed or length), or the fallback when it is unset.
inline std::int64_t env_number(const char* name, std::int64_t fallback) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset. Text that does not begin with a number
    // reads as 0.
    return value && *value ? std::strtoll(value, nullptr, 10) : fallback;
}

inline std::string fresh_id() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// What the server must end up with, counted.
struct Verdict {
    // Deleted entries count too, since the model keeps them.
    std::int64_t entries = 0;    // entries the user staged
    std::int64_t duplicates = 0; // a second server entry, commit or artifact for one local one
    std::int64_t losses = 0;     // an entry, edit, deletion, commit or proof that did not arrive
    std::vector<std::string> problems;

    // One call is one loss, so a single entry can add several, for example one for its edit and
    // one for its commit state. verify() also uses it when the server's state cannot be read or
    // the device disagrees with the model.
    void lost(const std::string& what) {
        ++losses;
        problems.push_back("lost: " + what);
    }
    // Adds one however many copies there are: an entry found three times on the server is one
    // duplicate, and the text gives the number.
    void duplicated(const std::string& what) {
        ++duplicates;
        problems.push_back("duplicated: " + what);
    }
};

class SyncWorld {
public:
    // When the server did not start, the credentials stay empty, and ok() tells the test so.
    explicit SyncWorld(int timeout_ms) : m_facility(http::builtInAllowList()), m_api(m_facility) {
        m_facility.setTransferTimeout(timeout_ms);
        if (m_server.ok())
            sign_in();
    }

    // Starts over with an empty device and a freshly seeded server.
    void start_over() {
        // The dispatcher, the core and the API client are kept; the home, the server's state, the
        // model and the key are renewed. m_counter runs on, so texts do not repeat across rounds.
        m_home.reset();
        m_home.emplace();
        m_server.admin("POST", "/_admin/reset");
        m_entries.clear();
        m_commits.clear();
        // Comes after the reset, so that the key is minted by the freshly seeded server.
        sign_in();
    }

    // Also false after a start_over() whose sign-in failed, because sign_in() drops the old key
    // before it asks for a new one.
    bool ok() const { return !m_credentials.api_key.empty(); }
    Standin& server() { return m_server; }
    client::CoreApi& core() { return m_core; }
    client::ApiClient& api() { return m_api; }
    const client::StoredCredentials& credentials() const { return m_credentials; }

    // The qualifier is needed: a plain run would find this member and not the helper in the
    // namespace.
    Result<std::int64_t> run() { return testing::run(client::run_sync(m_core, m_api, m_credentials)); }

    // ---- What the user does, each kept in the model when the core took it.

    void stage() {
        const std::string id = fresh_id();
        const std::string text = "entry " + std::to_string(++m_counter);
        // The counter was raised for the text, so it also serves as the entry's order: the first
        // entry is "entry 1" with order 1. A refused stage leaves only a gap in the numbers.
        if (m_core.stage_micro_log(id, text, std::nullopt))
            m_entries[id] = Entry{text, false, std::nullopt, m_counter};
    }

    // The ids of the entries still staged, oldest first.
    std::vector<std::string> staged_ids() const {
        // The map is sorted by random id, so the order goes first in each pair and decides the
        // sort. After four stages, an edit, the removal of the second entry and three more stages,
        // the orders are 1, 3, 4, 6, 7, 8.
        std::vector<std::pair<std::int64_t, std::string>> staged;
        for (const auto& [id, e] : m_entries) {
            if (!e.deleted && !e.commit)
                staged.emplace_back(e.order, id);
        }
        std::sort(staged.begin(), staged.end());
        std::vector<std::string> out;
        // Moves from the sorted copies; the model's own ids are untouched.
        for (auto& [order, id] : staged)
            out.push_back(std::move(id));
        return out;
    }

    void edit(std::mt19937& rng) {
        if (auto id = pick_staged(rng))
            edit(*id);
    }

    // The id must be one the model knows, since the subscript would add an empty entry for a
    // stranger. Edits pile up in the text, as in "entry 1 (edit 5) (edit 9)", so each version
    // differs and verify() can tell a missed edit from one that arrived.
    void edit(const std::string& id) {
        const std::string text = m_entries[id].text + " (edit " + std::to_string(++m_counter) + ")";
        if (m_core.queue_edit(id, text, std::nullopt))
            m_entries[id].text = text;
    }

    void remove(std::mt19937& rng) {
        if (auto id = pick_staged(rng))
            remove(*id);
    }

    // The entry is marked, not erased: verify() must still know it to see that the deletion
    // arrived, and would otherwise report a copy left on the server as never staged here.
    void remove(const std::string& id) {
        if (m_core.queue_delete(id))
            m_entries[id].deleted = true;
    }

    // A commit of one to three staged entries with up to two file proofs and maybe a link.
    void commit(std::mt19937& rng) {
        std::vector<std::string> ids;
        std::set<std::string> taken;
        const int wanted = std::uniform_int_distribution<int>(1, 3)(rng);
        // The same entry can be drawn twice and is then skipped, so three draws may give one or
        // two ids. With nothing staged the list stays empty and the commit below does nothing.
        for (int i = 0; i < wanted; ++i) {
            if (auto id = pick_staged(rng); id && taken.insert(*id).second)
                ids.push_back(*id);
        }
        // Drawn in a statement of its own, because the order in which call arguments are evaluated
        // is not fixed and the draws of a seed should be.
        const int files = std::uniform_int_distribution<int>(0, 2)(rng);
        commit(ids, files, std::bernoulli_distribution(0.5)(rng));
    }

    void commit(const std::vector<std::string>& ids, int files, bool with_link) {
        client::NewCommit commit;
        commit.id = fresh_id();
        commit.summary = "commit " + std::to_string(++m_counter);
        commit.commit_type = "output";
        commit.client_log_ids = ids;
        if (commit.client_log_ids.empty())
            return;
        // Filled alongside the real proofs but stored only at the end, so an early return on a
        // refusal leaves m_entries and m_commits as they were.
        CommitModel model;
        std::vector<client::NewProof> proofs;
        for (int i = 0; i < files; ++i) {
            client::NewProof proof;
            proof.id = fresh_id();
            proof.kind = "file";
            proof.file_name = "proof " + std::to_string(m_counter) + "-" + std::to_string(i) + ".bin";
            // The length is given because the text starts with a zero byte, at which a plain C
            // string would end. The zero and the 0xff, which is not valid UTF-8, show whether the
            // file travels as raw bytes. The name inside makes each file's content different.
            const std::string bytes = "bytes of " + *proof.file_name + std::string("\0\xff", 2);
            auto stored = m_core.proof_file_store(bytes, *proof.file_name, proof.id);
            if (!stored)
                return;
            proof.file_path = *stored;
            model.files.push_back(bytes);
            proofs.push_back(std::move(proof));
        }
        if (with_link) {
            client::NewProof link;
            link.id = fresh_id();
            link.kind = "link";
            link.url = "https://example.com/work/" + std::to_string(m_counter);
            model.urls.push_back(*link.url);
            proofs.push_back(std::move(link));
        }
        if (!m_core.commit_create_local(commit, proofs))
            return;
        model.entries = commit.client_log_ids;
        model.summary = commit.summary;
        // From here on the entries no longer count as staged, so later edits, deletions and
        // commits do not pick them.
        for (const auto& id : commit.client_log_ids)
            m_entries[id].commit = commit.id;
        m_commits[commit.id] = std::move(model);
    }

    // One of the above, mostly staging.
    void random_op(std::mt19937& rng) {
        // Of the ten equally likely values, 0 to 4 stage, 5 and 6 edit, 7 removes, and 8 and 9
        // commit.
        const int roll = std::uniform_int_distribution<int>(0, 9)(rng);
        if (roll < 5)
            stage();
        else if (roll < 7)
            edit(rng);
        else if (roll < 8)
            remove(rng);
        else
            commit(rng);
    }

    // A count that cannot be read gives -1, which verify() reports like any other number but 0.
    std::int64_t waiting() {
        auto count = m_core.queue_pending_count();
        return count ? *count : -1;
    }

    // ---- The check.

    Verdict verify() {
        Verdict v;
        v.entries = static_cast<std::int64_t>(m_entries.size());
        const Json state = m_server.admin("GET", "/_admin/state");
        // Without the state each entry would look lost, so one problem stands for them all.
        if (!state.is_object()) {
            v.lost("the server's state could not be read");
            return v;
        }
        std::map<std::string, std::vector<Json>> on_server; // by client log id
        std::map<std::string, std::string> client_of;       // server id -> client log id
        // Only entries under the handle sign_in() uses and with a client id can have come from
        // this device.
        for (const Json& log : state["stage"]) {
            if (log["handle"] != "sam" || !log["clientLogId"].is_string())
                continue;
            // Keeps all copies under one client id, so that a second one shows up as a duplicate
            // below.
            on_server[log["clientLogId"].get<std::string>()].push_back(log);
            client_of[log["id"].get<std::string>()] = log["clientLogId"].get<std::string>();
        }
        for (const auto& [id, logs] : on_server) {
            if (logs.size() > 1)
                v.duplicated("entry " + id + " is on the server " + std::to_string(logs.size()) + " times");
            if (!m_entries.count(id))
                v.duplicated("entry " + id + " is on the server but was never staged here");
        }
        for (const auto& [id, entry] : m_entries) {
            auto it = on_server.find(id);
            if (entry.deleted) {
                if (it != on_server.end())
                    v.lost("the deletion of " + id + " (" + entry.text + ")");
                continue;
            }
            if (it == on_server.end()) {
                v.lost("entry " + id + " (" + entry.text + ")");
                continue;
            }
            // Compares the first copy only; further copies have already been reported.
            if (it->second[0]["rawText"] != entry.text)
                v.lost("the edit of " + id + ": the server has " + it->second[0]["rawText"].dump() +
                       ", the device " + entry.text);
            // The two sides must agree on whether the entry is committed. A commit in the model
            // and a null hash on the server compare true with false, which is a loss; so does the
            // reverse.
            if (entry.commit.has_value() != !it->second[0]["commitShortHash"].is_null())
                v.lost("the commit state of " + id);
        }

        // Every local commit published once, with its entries and proofs.
        auto recent = m_core.commit_recent(100000);
        // Stays empty when the core could not list its commits, and each commit of the model then
        // counts as not published.
        std::map<std::string, client::LocalCommit> local;
        if (recent) {
            for (auto& c : *recent)
                local[c.id] = c;
        }
        std::map<std::string, std::vector<Json>> by_hash;
        for (const Json& c : state["commits"]) {
            if (c["handle"] == "sam")
                by_hash[c["shortHash"].get<std::string>()].push_back(c);
        }
        std::size_t file_proofs = 0;
        for (const auto& [id, model] : m_commits) {
            // Added before the checks that skip ahead, so the files of a commit that did not
            // arrive still count as expected when the artifacts are compared.
            file_proofs += model.files.size();
            auto it = local.find(id);
            // The short hash is the only link from the local commit to the server's, so a commit
            // without one cannot be looked up.
            if (it == local.end() || it->second.status != "synced" || !it->second.short_hash) {
                v.lost("commit " + model.summary + " (not published)");
                continue;
            }
            auto found = by_hash.find(*it->second.short_hash);
            if (found == by_hash.end()) {
                v.lost("commit " + model.summary + " (the server has no " + *it->second.short_hash + ")");
                continue;
            }
            const Json& server_commit = found->second[0];
            std::vector<std::string> entries;
            for (const Json& sid : server_commit["stagedLogIds"])
                entries.push_back(client_of[sid.get<std::string>()]);
            std::vector<std::string> wanted = model.entries;
            // Both lists are sorted because only the set of entries matters, not their order.
            std::sort(entries.begin(), entries.end());
            std::sort(wanted.begin(), wanted.end());
            if (entries != wanted)
                v.lost("the entries of commit " + model.summary);
            std::vector<std::string> files;
            std::vector<std::string> urls;
            for (const Json& proof : server_commit["proofs"]) {
                if (proof["kind"] == "file")
                    files.push_back(m_server.artifact(proof["artifactId"].get<std::string>()));
                else
                    urls.push_back(proof["url"].get<std::string>());
            }
            // Files are compared by content. Files and links are held apart, so how the two kinds
            // mix does not matter, but the order within each kind does.
            if (files != model.files || urls != model.urls)
                v.lost("the proofs of commit " + model.summary);
        }
        std::size_t server_commits = 0;
        for (const auto& [hash, commits] : by_hash)
            server_commits += commits.size();
        // The test also guards the unsigned subtraction. Five commits on the server against four
        // in the model give one duplicate.
        if (server_commits > m_commits.size())
            v.duplicated(std::to_string(server_commits - m_commits.size()) + " commit(s) more than made");
        if (state["artifacts"].size() > file_proofs)
            v.duplicated(std::to_string(state["artifacts"].size() - file_proofs) +
                         " artifact(s) more than proofs");

        // And the device agrees: nothing waits, the staged list is the model's.
        if (waiting() != 0)
            v.lost("the device still counts " + std::to_string(waiting()) + " waiting");
        // If the list cannot be read this stays empty, and each entry the model holds as staged is
        // reported.
        std::set<std::string> staged_here;
        if (auto staged = m_core.queue_list_staged()) {
            for (const auto& e : *staged)
                staged_here.insert(e.client_log_id);
        }
        for (const auto& [id, entry] : m_entries) {
            // Entries that were sent but not committed still belong in the local staged list after
            // the run.
            const bool staged = !entry.deleted && !entry.commit;
            if (staged != (staged_here.count(id) > 0))
                v.lost("the local state of " + id);
        }
        return v;
    }

private:
    struct Entry {
        std::string text;
        bool deleted = false;
        // The local id of the commit that took the entry, empty while it is in none.
        std::optional<std::string> commit;
        // The value of m_counter when the entry was staged; edits leave it alone.
        std::int64_t order = 0;
    };
    struct CommitModel {
        std::string summary;
        std::vector<std::string> entries;
        // The contents of the files, not their names, in the order they were attached.
        std::vector<std::string> files;
        std::vector<std::string> urls;
    };

    void sign_in() {
        m_credentials = {};
        const Json key = m_server.mint_key();
        if (key.is_object() && key.contains("apiKey"))
            m_credentials =
                client::StoredCredentials{m_server.base(), key["apiKey"].get<std::string>(), "sam"};
    }

    std::optional<std::string> pick_staged(std::mt19937& rng) {
        std::vector<std::string> staged;
        for (const auto& [id, e] : m_entries) {
            if (!e.deleted && !e.commit)
                staged.push_back(id);
        }
        // Needed before the draw, because the size less one would wrap around on an empty list.
        if (staged.empty())
            return std::nullopt;
        return staged[std::uniform_int_distribution<std::size_t>(0, staged.size() - 1)(rng)];
    }

    Standin m_server;
    // Members are built in the order they are declared, so the private home is in place before the
    // dispatcher and the core are made.
    std::optional<PrivateHome> m_home{std::in_place};
    bridge::Dispatcher m_dispatcher = bridge::make_core_dispatcher();
    client::CoreApi m_core{m_dispatcher, "main"};
    http::Facility m_facility;
    client::ApiClient m_api;
    client::StoredCredentials m_credentials;
    std::map<std::string, Entry> m_entries;
    std::map<std::string, CommitModel> m_commits;
    // Shared by entries, edits and commits and never set back, which keeps their texts distinct.
    std::int64_t m_counter = 0;
};

} // namespace wisp::testing
