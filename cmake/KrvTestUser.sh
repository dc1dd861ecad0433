#!/bin/sh
# Starts a test as a user of its own: a fresh home, settings and data folder under the folder
# given first, whatever the test's properties set. The temporary folder stays the system's: a
# test program makes a private one there itself, and LeakSanitizer's tracer (GCC 12) crashes at
# exit in some programs when TMPDIR is a long path.
#   KrvTestUser.sh FOLDER COMMAND [ARGUMENT...]
set -eu
user=$1
shift
# The folder is emptied: never anything but a test's own.
case $user in
  */test-users/?*) ;;
  *) echo "KrvTestUser.sh: not a test's folder: $user" >&2; exit 2 ;;
esac
rm -rf "$user"
mkdir -p "$user/home" "$user/config" "$user/data"
HOME=$user/home XDG_CONFIG_HOME=$user/config XDG_DATA_HOME=$user/data
export HOME XDG_CONFIG_HOME XDG_DATA_HOME
exec "$@"
