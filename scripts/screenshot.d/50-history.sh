# The History page: commits over several days (some published, one with a failed attempt), one
# of them unfolded, a search that matches nothing, and the empty page of a new home. Sourced by
# scripts/screenshot once per scheme.

# history_commit ID MINUTES_AGO SUMMARY TYPE DOMAIN PROOFS_JSON ENTRY... — a commit of fresh entries
# made that long ago (texts without double quotes).
history_commit() {
  local id=$1 ago=$2 summary=$3 type=$4 domain=$5 proofs=$6 n=0 ids="" text
  shift 6
  for text in "$@"; do
    n=$((n + 1))
    wispctl invoke stage_micro_log \
      "{\"clientLogId\":\"$id-$n\",\"rawText\":\"$text\",\"githubPrUrl\":null}" >/dev/null
    ids="$ids${ids:+,}\"$id-$n\""
  done
  wispctl invoke commit_create_local "{\"commit\":{\"id\":\"$id\",\"summary\":\"$summary\",\
\"commitType\":\"$type\",\"domain\":$domain,\"clientLogIds\":[$ids]},\"proofs\":$proofs}" >/dev/null
  sqlite3 "$WISP_HOME_DIR/queue.sqlite" "UPDATE local_commits SET created_at =
    strftime('%Y-%m-%dT%H:%M:%S.000Z', 'now', '-$ago minutes') WHERE id = '$id'"
}

# Signed out, so that no synchronisation publishes the waiting commits while the shots are taken.
history_world() {
  fresh_world
  # Published commits first (a publication needs no server here), then those still waiting.
  history_commit c-roadmap 4400 "Drafted the Q3 roadmap section on sync" insight '"research"' '[]' \
    "Outlined the outbox chapter" "Listed the open questions"
  history_commit c-flags 2950 "Cleaned up the feature flags nobody uses" output '"engineering"' \
    '[{"id":"p-flags","kind":"link","url":"https://github.com/octo/app/pull/28"}]' "Removed six flags"
  history_commit c-incident 1500 "Wrote the incident notes for the Tuesday outage" output '"ops"' '[]' \
    "Timeline from the pager" "Follow-ups filed"
  wispctl invoke commit_mark_synced '{"id":"c-roadmap","shortHash":"7f3a9c1"}' >/dev/null
  wispctl invoke commit_mark_synced '{"id":"c-flags","shortHash":"b41e07d"}' >/dev/null
  wispctl invoke commit_mark_failed '{"id":"c-incident","error":"Wisp API answered 503 on /v1/commits"}' >/dev/null
  history_commit c-login 95 "Fixed the login redirect for the SSO users" output '"engineering"' \
    '[{"id":"p-login","kind":"github_pr","url":"https://github.com/octo/app/pull/12"},
      {"id":"p-trace","kind":"link","url":"https://perf.example.com/reports/login-trace"}]' \
    "Traced the cookie through the proxy" "Wrote the regression test" "Paired with Dana on the fix"
  history_commit c-billing 30 "Wrote the billing plan" output '"finance"' '[]' "Drafted the rollout"
  history_commit c-staged 3 "Shipped the staged list" output '"engineering"' \
    '[{"id":"p-staged","kind":"github_pr","url":"https://github.com/octo/app/pull/31"}]' "Last review comments"
}

open_history() {
  wispctl show history
  wait_window main
  settle
}

scene_history_commits() {
  history_world
  start_app
  open_history
  shot history-commits main
}

scene_history_unfolded() {
  # The search has the keyboard: Down goes to the newest commit, Down again to the next ones.
  press Down Down Down Return
  settle
  shot history-unfolded main
}

scene_history_no_match() {
  # Ctrl+F takes the keyboard back to the search.
  press ctrl+f
  type_text "quarterly budget"
  settle
  shot history-no-match main
  stop_app
}

scene_history_empty() {
  fresh_world
  start_app
  open_history
  shot history-empty main
  stop_app
}
