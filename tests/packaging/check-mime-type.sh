#!/usr/bin/env bash
# The type of the results files is one the desktop's MIME database takes in, *.tessarine is given
# to it, and the desktop entry opens files of that type.
#   check-mime-type.sh UPDATE_MIME_DATABASE MIME_XML DESKTOP_ENTRY
set -euo pipefail
update=$1 xml=$2 desktop=$3
type=application/x-tessarine-results

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
database=$data/mime
mkdir -p "$database/packages"
cp "$xml" "$database/packages/org.tessarine.Tessarine.xml"
# A file the database cannot read is reported, but update-mime-database still exits with 0.
messages=$(XDG_DATA_DIRS=$data XDG_DATA_HOME=$data "$update" "$database" 2>&1)
failures=0
if [ -n "$messages" ]; then
    echo "FAIL: update-mime-database: $messages"
    failures=$((failures + 1))
fi
grep -q ":$type:\*\.tessarine\$" "$database/globs2" || {
    echo "FAIL: *.tessarine is not given to $type"
    failures=$((failures + 1))
}
grep -q "^MimeType=.*$type;" "$desktop" || {
    echo "FAIL: the desktop entry does not open $type"
    failures=$((failures + 1))
}
[ "$failures" -eq 0 ]
