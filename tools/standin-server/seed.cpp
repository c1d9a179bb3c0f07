/*
 * Fills the database with a fixed set of users, firms, teams, projects and GitHub items, then
 * applies the caller's options to the primary user. Rows are added parents first, because the
 * helpers find their parents by handle, slug or text id and need them present. Inserts skip rows
 * that exist, so seeding can be repeated; the GitHub items have a check of their own instead. The
 * work runs in one transaction that is committed at the very end.
 */
#include "seed.h"

#include "clock.h"

namespace standin {
namespace {

// In milliseconds, like nowMs. The 64-bit type matters: 45 * kDay is 3,888,000,000, more than a
// 32-bit int can hold.
constexpr std::int64_t kHour = 3600 * 1000;
constexpr std::int64_t kDay = 24 * kHour;

// Runs a query with one text key and answers the first column of its first row. A missing row
// throws instead of giving an id of 0, so a misspelt key in the seed data stops the seeding before
// the commit.
std::int64_t id_of(Db& db, const char* sql, const std::string& key) {
    auto stmt = db.query(sql, key);
    if (!stmt.step())
        throw DbError("seed row missing: " + key);
    return stmt.i64(0);
}

std::int64_t user_id(Db& db, const std::string& handle) {
    return id_of(db, "SELECT id FROM users WHERE handle = ?1", handle);
}
std::int64_t firm_id(Db& db, const std::string& slug) {
    return id_of(db, "SELECT id FROM firms WHERE slug = ?1", slug);
}
std::int64_t project_id(Db& db, const std::string& pid) {
    return id_of(db, "SELECT id FROM projects WHERE pid = ?1", pid);
}

void add_team(Db& db, const char* tid, const char* firm, const char* name) {
    db.run("INSERT OR IGNORE INTO teams (tid, firm_id, name) VALUES (?1, ?2, ?3)", tid, firm_id(db, firm),
           name);
}

// The firm and the team are looked up separately, so the caller must name the firm that owns the
// team. An unknown tid doesn't throw here: the subquery gives NULL, team_id is NOT NULL, and OR
// IGNORE then skips the row. A slug already used in the firm is skipped the same way. Either shows
// up only when project_id() later fails to find the pid.
void add_project(Db& db, const char* pid, const char* tid, const char* firm, const char* slug,
                 const char* name, std::optional<std::string> archivedAt) {
    db.run("INSERT OR IGNORE INTO projects (pid, team_id, firm_id, slug, name, archived_at) "
           "VALUES (?1, (SELECT id FROM teams WHERE tid = ?2), ?3, ?4, ?5, ?6)",
           pid, tid, firm_id(db, firm), slug, name, archivedAt);
}

// A role that the user already has in the project is kept, even when it differs from the one
// given.
void add_role(Db& db, const char* handle, const char* pid, const char* role) {
    db.run("INSERT OR IGNORE INTO project_roles (user_id, project_id, role) VALUES (?1, ?2, ?3)",
           user_id(db, handle), project_id(db, pid), role);
}

// Adds the GitHub items for one user, all or none. A single existing repo, pull request or commit
// for that user is enough to skip everything, because github_pulls and github_commits have no
// unique key and a second run would double them. The times therefore stay relative to the first
// seeding.
void seed_github(Db& db, std::int64_t uid, std::int64_t now) {
    auto count = db.query("SELECT (SELECT COUNT(*) FROM github_repos WHERE user_id = ?1) + "
                          "(SELECT COUNT(*) FROM github_pulls WHERE user_id = ?1) + "
                          "(SELECT COUNT(*) FROM github_commits WHERE user_id = ?1)",
                          uid);
    // The query has no FROM of its own, so it gives exactly one row, even when the tables are
    // empty.
    count.step();
    if (count.i64(0) > 0)
        return;
    for (const char* repo : {"northwind/api-gateway", "northwind/web-app", "sam/dotfiles"})
        db.run("INSERT INTO github_repos (user_id, full_name) VALUES (?1, ?2)", uid, repo);

    struct Pull {
        const char* repo;
        int number;
        const char* title;
        bool draft;
        const char* state;
        std::int64_t age;
    };
    // Covers the open, merged and closed states and one draft, with ages from 3 hours to 45 days,
    // so lists can be tried with both recent and old items.
    const Pull pulls[] = {
        {"northwind/api-gateway", 12, "Add rate limiting to the public API", true, "open", 3 * kHour},
        {"northwind/web-app", 87, "Fix the date picker on small screens", false, "merged", 2 * kDay},
        {"northwind/api-gateway", 9, "Retry webhooks with backoff", false, "closed", 10 * kDay},
        {"northwind/web-app", 60, "First redesign of the landing page", false, "merged", 45 * kDay},
    };
    for (const auto& p : pulls) {
        // One instant feeds both time columns, so the text and the number can't disagree. For the
        // 3-hour item it is now minus 10,800,000.
        std::int64_t at = now - p.age;
        db.run("INSERT INTO github_pulls (user_id, url, title, repo_full_name, number, draft, state, "
               "updated_at, updated_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
               uid, "https://github.com/" + std::string(p.repo) + "/pull/" + std::to_string(p.number),
               p.title, p.repo, p.number, p.draft, p.state, iso_from_ms(at), at);
    }

    struct Commit {
        const char* repo;
        const char* sha;
        const char* title;
        std::int64_t age;
    };
    const Commit commits[] = {
        {"northwind/api-gateway", "1a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d", "Tune the connection pool",
         36 * kHour},
        {"northwind/web-app", "9f8e7d6c5b4a39281706f5e4d3c2b1a098765432", "Bump dependencies", 5 * kDay},
        {"sam/dotfiles", "0a1b2c3d4e5f60718293a4b5c6d7e8f901234567", "Add a tmux configuration", 12 * kDay},
        {"northwind/api-gateway", "abcdef0123456789abcdef0123456789abcdef01", "Initial import", 40 * kDay},
    };
    for (const auto& c : commits) {
        std::int64_t at = now - c.age;
        db.run("INSERT INTO github_commits (user_id, url, title, repo_full_name, sha, committed_at, "
               "committed_ms) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
               uid, "https://github.com/" + std::string(c.repo) + "/commit/" + c.sha, c.title, c.repo, c.sha,
               iso_from_ms(at), at);
    }
}

} // namespace

// Reports an unknown firm slug in the options as a failed Status, while a missing seed row throws
// DbError. Both leave before tx.commit().
wisp::Status seed(Db& db, const SeedOptions& options, std::int64_t nowMs) {
    Transaction tx(db);
    db.run("INSERT OR IGNORE INTO users (uid, handle, name, github_connected) VALUES "
           "('usr_sam', 'sam', 'Sam Rivera', 1), ('usr_robin', 'robin', 'Robin Hale', 0)");
    // The doubled quote is SQL's escape for a single one, so the stored name is Sam's space.
    db.run(
        "INSERT OR IGNORE INTO firms (slug, name, is_personal) VALUES "
        "('sam', 'Sam''s space', 1), ('northwind', 'Northwind Labs', 0), ('southwind', 'Southwind Co', 0)");

    add_team(db, "team_platform", "northwind", "Platform");
    add_team(db, "team_research", "northwind", "Research");
    add_team(db, "team_personal", "sam", "Personal");
    add_team(db, "team_south", "southwind", "Everyone");
    add_project(db, "prj_api_gateway", "team_platform", "northwind", "api-gateway", "API gateway",
                std::nullopt);
    add_project(db, "prj_legacy_portal", "team_platform", "northwind", "legacy-portal", "Legacy portal",
                iso_from_ms(nowMs - 90 * kDay));
    add_project(db, "prj_data_lake", "team_platform", "northwind", "data-lake", "Data lake", std::nullopt);
    add_project(db, "prj_market_study", "team_research", "northwind", "market-study", "Market study",
                std::nullopt);
    add_project(db, "prj_side_notes", "team_personal", "sam", "side-notes", "Side notes", std::nullopt);
    add_project(db, "prj_south_ops", "team_south", "southwind", "ops", "Operations", std::nullopt);
    add_role(db, "sam", "prj_api_gateway", "owner");
    add_role(db, "sam", "prj_legacy_portal", "member");
    add_role(db, "sam", "prj_market_study", "member");
    add_role(db, "sam", "prj_side_notes", "owner");
    add_role(db, "robin", "prj_api_gateway", "member");
    add_role(db, "robin", "prj_data_lake", "owner");

    const std::int64_t sam = user_id(db, "sam");
    const std::int64_t robin = user_id(db, "robin");
    const std::int64_t northwind = firm_id(db, "northwind");
    // Only the links depend on this switch; the firms, teams, projects and roles above are added
    // either way.
    if (options.firms) {
        // The numbered parameters are reused: the pairs are sam in his own firm, sam in northwind
        // and robin in northwind. southwind gets no member.
        db.run("INSERT OR IGNORE INTO memberships (user_id, firm_id) VALUES (?1, ?2), (?1, ?3), (?4, ?3)",
               sam, firm_id(db, "sam"), northwind, robin);
        // Fills in just the users without an active firm and keeps a choice made earlier. It has
        // to run before activeFirmSlug is applied, or it would overwrite a requested "none" with
        // northwind.
        db.run("UPDATE users SET active_firm_id = ?1 WHERE active_firm_id IS NULL", northwind);
        db.run("INSERT OR IGNORE INTO active_projects (user_id, firm_id, project_id) VALUES (?1, ?2, ?3)",
               sam, northwind, project_id(db, "prj_api_gateway"));
    }
    seed_github(db, sam, nowMs);

    // Three cases: an empty outer optional changes nothing, an empty inner one stores NULL, and a
    // slug stores that firm's id.
    if (options.activeFirmSlug) {
        std::optional<std::int64_t> active;
        if (*options.activeFirmSlug) {
            // Queried directly because firm_id() would throw, and an unknown slug from the caller
            // should come back as an error value.
            auto stmt = db.query("SELECT id FROM firms WHERE slug = ?1", **options.activeFirmSlug);
            if (!stmt.step())
                return wisp::fail("Unknown firm " + **options.activeFirmSlug + ".");
            active = stmt.i64(0);
        }
        db.run("UPDATE users SET active_firm_id = ?1 WHERE id = ?2", active, sam);
    }
    // The insert above skips an existing user, so this update is what changes the switch on a
    // database seeded before.
    if (options.githubConnected)
        db.run("UPDATE users SET github_connected = ?1 WHERE id = ?2", *options.githubConnected, sam);
    tx.commit();
    return {};
}

} // namespace standin
