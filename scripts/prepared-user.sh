#!/usr/bin/env bash
# A user who has used Korvane before: settings naming a collection, which the test suite runs
# beside and must leave exactly as it found them.
#   scripts/prepared-user.sh prepare BUILD_DIR   makes BUILD_DIR/prepared-user with the program
#                                                built there, and notes its fingerprint
#   scripts/prepared-user.sh verify BUILD_DIR    fails when anything in it changed since
# The environment of such a user (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME) is printed by
#   scripts/prepared-user.sh environment BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

usage() {
  echo "usage: scripts/prepared-user.sh prepare|verify|environment BUILD_DIR" >&2
  exit 2
}

[ $# -eq 2 ] || usage
COMMAND=$1
BUILD_DIR=$(cd "$2" && pwd)
USER_DIR=$BUILD_DIR/prepared-user
FINGERPRINT=$BUILD_DIR/prepared-user.fingerprint
COLLECTION=$USER_DIR/home/Music/Collection.db
SETTINGS=$USER_DIR/config/korvane/registry-hkcu.db

environment() {
  echo "HOME=$USER_DIR/home XDG_CONFIG_HOME=$USER_DIR/config XDG_DATA_HOME=$USER_DIR/data"
}

# Every file below the user's folders with its size and checksum.
fingerprint() {
  (cd "$USER_DIR" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
}

# The built program started and closed at once, as this user.
run_program() {
  # shellcheck disable=SC2046
  env $(environment) QT_QPA_PLATFORM=offscreen KRV_QUIT_AFTER_START=1 \
    ASAN_OPTIONS=detect_leaks=0 "$BUILD_DIR/bin/korvane" 2>&1 || true
}

prepare() {
  rm -rf "$USER_DIR"
  mkdir -p "$USER_DIR/home/Music" "$USER_DIR/config" "$USER_DIR/data"
  sqlite3 "$COLLECTION" <"$ROOT/resources/sql/NewDatabase.sql"
  sqlite3 "$COLLECTION" "INSERT INTO Releases (Artist, ReleaseName) VALUES ('Prepared Artist', 'Prepared Title');"
  # The first start writes the settings; the collection is then named as the user would open it.
  run_program >/dev/null
  sqlite3 "$SETTINGS" "UPDATE RegValues SET Data = '$COLLECTION' WHERE FoldedName = 'dbpath';
                       UPDATE RegValues SET Data = 2 WHERE FoldedName = 'currentview';"
  # The program reports a collection it cannot open in lines of its own.
  local output
  output=$(run_program | grep '^korvane' || true)
  if [ -n "$output" ] || [ "$(sqlite3 "$SETTINGS" "SELECT Data FROM RegValues WHERE FoldedName = 'dbpath'")" != "$COLLECTION" ]; then
    echo "prepared-user.sh: the prepared user's collection did not open: $output" >&2
    exit 1
  fi
  fingerprint >"$FINGERPRINT"
}

verify() {
  if ! fingerprint | diff "$FINGERPRINT" - >&2; then
    echo "prepared-user.sh: the test suite changed the files of the user it ran beside ($USER_DIR)" >&2
    exit 1
  fi
  echo "prepared-user.sh: the user's settings and collection are as they were"
}

case "$COMMAND" in
  prepare) prepare ;;
  verify) verify ;;
  environment) environment ;;
  *) usage ;;
esac
