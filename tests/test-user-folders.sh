#!/bin/sh
# Fails unless the test runs in the private folders under the folder given, offscreen and in
# the C locale, whatever its test properties set.
#   test-user-folders.sh FOLDER
user=$1
status=0
check() {
  if [ "$2" != "$3" ]; then
    echo "$1 is '$2', not '$3'" >&2
    status=1
  fi
}
check HOME "${HOME:-}" "$user/home"
check XDG_CONFIG_HOME "${XDG_CONFIG_HOME:-}" "$user/config"
check XDG_DATA_HOME "${XDG_DATA_HOME:-}" "$user/data"
check QT_QPA_PLATFORM "${QT_QPA_PLATFORM:-}" offscreen
check LC_ALL "${LC_ALL:-}" C.UTF-8
for folder in home config data; do
  [ -d "$user/$folder" ] && [ -z "$(ls -A "$user/$folder")" ] || { echo "$user/$folder is not an empty folder" >&2; status=1; }
done
# Also what a later property adds reaches the test.
check KRV_LATER_VARIABLE "${KRV_LATER_VARIABLE:-}" set
exit $status
