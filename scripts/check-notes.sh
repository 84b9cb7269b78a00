#!/usr/bin/env bash
# Fails when the feature table in DEVELOPERS.md names a file or a function the
# tree no longer has: every `path` there must match a tracked file (a trailing
# ".*" stands for the header and the source, "*" for any name), and every
# other `name` (its last "::" part) must stand as a word in a tracked source.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

table=$(sed -n '/^## Where each feature lives/,/^## /p' DEVELOPERS.md | grep '^|')
[ -n "$table" ] || { echo "check-notes: FAILED: no feature table in DEVELOPERS.md"; exit 1; }
files=$(git ls-files -- '*.h' '*.cpp' '*.sh' '*.txt' | grep -v '^examples/')

problems=0
while IFS= read -r item; do
  if [[ $item == */* ]]; then
    pattern=${item//./\\.}
    pattern=${pattern//\\.\*/\\.(h|cpp)}
    pattern=${pattern//\*/[^/]*}
    grep -qE "^${pattern}" <<<"$files" || {
      echo "check-notes: no file $item"
      problems=$((problems + 1))
    }
  else
    name=${item##*::}
    echo "$files" | xargs grep -qw -- "$name" || {
      echo "check-notes: no function or type $item"
      problems=$((problems + 1))
    }
  fi
done < <(grep -oE '`[^`]+`' <<<"$table" | tr -d '`' | sort -u)

if [ $problems -ne 0 ]; then
  echo "check-notes: FAILED: $problems name(s) in the feature table not in the tree"
  exit 1
fi
echo "check-notes: OK"
