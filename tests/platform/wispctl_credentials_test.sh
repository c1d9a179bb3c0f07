#!/usr/bin/env bash
# wispctl invoke credentials_save / credentials_load / credentials_clear against a real keyring
# (run under tests/support/with-keyring).
set -euo pipefail
ctl="$WISP_TEST_BINARY_DIR/src/cli/wispctl"
home=$(mktemp -d /tmp/wisp-ctl-cred.XXXXXX)
trap 'rm -rf "$home"' EXIT
export WISP_HOME_DIR="$home" WISP_KEYCHAIN_SERVICE=wisp-test.wispctl

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { # expect WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

record='{"apiUrl":"http://127.0.0.1:8787","apiKey":"wk_ctl","handle":"ada"}'

expect "load with nothing stored" null "$("$ctl" invoke credentials_load)"
expect "save" null "$("$ctl" invoke credentials_save "{\"credentials\":$record}")"
expect "load after save" "$record" "$("$ctl" invoke credentials_load)"
expect "the keychain item" "$record" "$(secret-tool lookup service wisp-test.wispctl account credentials)"

# Another service sees nothing of it.
expect "other service" null "$(WISP_KEYCHAIN_SERVICE=wisp-test.other "$ctl" invoke credentials_load)"

# A record with a missing key is rejected by the bridge (exit 2) and stores nothing.
set +e
err=$("$ctl" invoke credentials_save '{"credentials":{"apiUrl":"u","apiKey":"k"}}' 2>&1 >/dev/null)
status=$?
set -e
expect "rejection status" 2 "$status"
expect "rejection" 'invalid args `credentials.handle` for command `credentials_save`: command credentials_save missing required key credentials.handle' "$err"
expect "load after rejection" "$record" "$("$ctl" invoke credentials_load)"

expect "clear" null "$("$ctl" invoke credentials_clear)"
expect "clear again" null "$("$ctl" invoke credentials_clear)"
expect "load after clear" null "$("$ctl" invoke credentials_load)"

# A stored text that is not the record fails the load (exit 1) and is left alone.
printf %s '{"apiUrl":"u","apiKey":"k"}' | secret-tool store --label=t service wisp-test.wispctl account credentials
set +e
err=$("$ctl" invoke credentials_load 2>&1 >/dev/null)
status=$?
set -e
expect "broken item status" 1 "$status"
expect "broken item" "[json.exception.out_of_range.403] key 'handle' not found" "$err"
echo "wispctl credentials: ok"
