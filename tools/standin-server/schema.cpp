/*
 * Defines the whole database layout and the way to empty it. Users and firms are the roots:
 * memberships, teams, projects, logs, commits and GitHub items hang from them by foreign keys,
 * mostly with cascading deletes. create_schema() has to run before wipe() or seed(), which expect
 * the tables to exist. A new table needs an entry in both functions here, and its place in wipe()
 * depends on what it refers to.
 */
#include "schema.h"

namespace standin {

// Can be run on a database that already has the tables, and keeps their rows. IF NOT EXISTS looks
// at the table name only, so a column added or changed here doesn't reach a data file made
// earlier; such a file needs its own migration or a fresh start. users names firms before that
// table is created, which SQLite accepts because it resolves foreign keys when rows change.
void create_schema(Db& db) {
    // Some constraints carry rules of their own. SQLite treats NULLs as distinct in UNIQUE, so a
    // user may have many stage_logs without a client_log_id in a firm, but a given id just once.
    // AUTOINCREMENT keeps stage_logs ids from being reused after deletes.
    // commit_proofs.artifact_id has no delete action, so with foreign keys enforced an artifact
    // can't be deleted while a proof points to it. Project slugs are unique within a firm, not
    // across firms. idempotent_answers has no foreign key, so deleting a user leaves its answers
    // behind.
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY,
    uid TEXT NOT NULL UNIQUE,
    handle TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    active_firm_id INTEGER REFERENCES firms(id) ON DELETE SET NULL,
    github_connected INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS firms (
    id INTEGER PRIMARY KEY,
    slug TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    is_personal INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS memberships (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    firm_id INTEGER NOT NULL REFERENCES firms(id) ON DELETE CASCADE,
    PRIMARY KEY (user_id, firm_id)
);
CREATE TABLE IF NOT EXISTS teams (
    id INTEGER PRIMARY KEY,
    tid TEXT NOT NULL UNIQUE,
    firm_id INTEGER NOT NULL REFERENCES firms(id) ON DELETE CASCADE,
    name TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS projects (
    id INTEGER PRIMARY KEY,
    pid TEXT NOT NULL UNIQUE,
    team_id INTEGER NOT NULL REFERENCES teams(id) ON DELETE CASCADE,
    firm_id INTEGER NOT NULL REFERENCES firms(id) ON DELETE CASCADE,
    slug TEXT NOT NULL,
    name TEXT NOT NULL,
    archived_at TEXT,
    UNIQUE (firm_id, slug)
);
CREATE TABLE IF NOT EXISTS project_roles (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    project_id INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    role TEXT NOT NULL,
    PRIMARY KEY (user_id, project_id)
);
CREATE TABLE IF NOT EXISTS active_projects (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    firm_id INTEGER NOT NULL REFERENCES firms(id) ON DELETE CASCADE,
    project_id INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    PRIMARY KEY (user_id, firm_id)
);
CREATE TABLE IF NOT EXISTS api_keys (
    key_hash TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS device_codes (
    id INTEGER PRIMARY KEY,
    code_hash TEXT NOT NULL UNIQUE,
    user_code TEXT NOT NULL UNIQUE,
    device_name TEXT NOT NULL,
    status TEXT NOT NULL,
    user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS commits (
    id INTEGER PRIMARY KEY,
    cid TEXT NOT NULL UNIQUE,
    short_hash TEXT NOT NULL UNIQUE,
    firm_id INTEGER NOT NULL REFERENCES firms(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    type TEXT NOT NULL,
    domain TEXT,
    summary TEXT NOT NULL,
    created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS stage_logs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    sid TEXT NOT NULL UNIQUE,
    firm_id INTEGER NOT NULL REFERENCES firms(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    client_log_id TEXT,
    raw_text TEXT NOT NULL,
    source TEXT,
    github_pr_url TEXT,
    created_at TEXT NOT NULL,
    commit_id INTEGER REFERENCES commits(id) ON DELETE SET NULL,
    commit_position INTEGER,
    UNIQUE (firm_id, user_id, client_log_id)
);
CREATE TABLE IF NOT EXISTS artifacts (
    id INTEGER PRIMARY KEY,
    aid TEXT NOT NULL UNIQUE,
    firm_id INTEGER NOT NULL REFERENCES firms(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    filename TEXT NOT NULL,
    content_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    data BLOB NOT NULL,
    created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS commit_proofs (
    commit_id INTEGER NOT NULL REFERENCES commits(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    kind TEXT NOT NULL,
    url TEXT,
    artifact_id INTEGER REFERENCES artifacts(id),
    PRIMARY KEY (commit_id, position)
);
CREATE TABLE IF NOT EXISTS github_repos (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    full_name TEXT NOT NULL,
    PRIMARY KEY (user_id, full_name)
);
CREATE TABLE IF NOT EXISTS github_pulls (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    url TEXT NOT NULL,
    title TEXT NOT NULL,
    repo_full_name TEXT NOT NULL,
    number INTEGER NOT NULL,
    draft INTEGER NOT NULL,
    state TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    updated_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS github_commits (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    url TEXT NOT NULL,
    title TEXT NOT NULL,
    repo_full_name TEXT NOT NULL,
    sha TEXT NOT NULL,
    committed_at TEXT NOT NULL,
    committed_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS idempotent_answers (
    user_id INTEGER NOT NULL,
    scope TEXT NOT NULL,
    key TEXT NOT NULL,
    status INTEGER NOT NULL,
    body TEXT NOT NULL,
    PRIMARY KEY (user_id, scope, key)
);
)sql");
}

// users and firms need the extra UPDATE: users point to firms through active_firm_id, so it is
// cleared before the firms go. Proofs go before artifacts because that reference doesn't cascade.
// The tables stay, and so does SQLite's AUTOINCREMENT counter, so stage_logs ids continue from
// where they were while tables with a plain INTEGER PRIMARY KEY start again at 1.
void wipe(Db& db) {
    // Children first, so that no foreign key is left dangling on the way.
    db.exec(R"sql(
DELETE FROM idempotent_answers;
DELETE FROM github_commits; DELETE FROM github_pulls; DELETE FROM github_repos;
DELETE FROM commit_proofs; DELETE FROM stage_logs; DELETE FROM artifacts; DELETE FROM commits;
DELETE FROM device_codes; DELETE FROM api_keys; DELETE FROM active_projects;
DELETE FROM project_roles; DELETE FROM projects; DELETE FROM teams; DELETE FROM memberships;
UPDATE users SET active_firm_id = NULL; DELETE FROM firms; DELETE FROM users;
)sql");
}

} // namespace standin
