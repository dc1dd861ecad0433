#!/bin/sh
# Starts a test as a user of its own: a fresh home, settings, data and temporary folder under
# the folder given first, whatever the test's properties set.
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
mkdir -p "$user/home" "$user/config" "$user/data" "$user/tmp"
HOME=$user/home XDG_CONFIG_HOME=$user/config XDG_DATA_HOME=$user/data TMPDIR=$user/tmp
export HOME XDG_CONFIG_HOME XDG_DATA_HOME TMPDIR
exec "$@"
