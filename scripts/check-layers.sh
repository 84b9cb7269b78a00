#!/usr/bin/env bash
# Fails when a source includes a layer above its own, or when one of the pure
# layers includes Qt. Every project include names its folder from the source
# root ("deck/CardLine.h"), so the layer of an include is its first folder.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# The layers each folder may include, its own among them.
declare -A allowed=(
  [deck]="deck"
  [host]="deck host"
  [editor]="deck editor"
  [startup]="host deck startup"
  [tools]="deck tools"
  [ui]="host deck editor startup tools ui"
  [app]="host deck editor startup tools ui app"
)
# The parts of tools/ that stay free of Qt; the rest of tools/ is the Qt
# adapters (the process runner and the printer).
pure_tools='^tools/(CompileCommands|PrintLayout|ProgramRunner)\.|^tools/linsze/'
pure_layers='^(host|deck|editor|startup)/'

# Every project header by its bare name, to catch one included as <Name.h>.
declare -A project_headers=()
while IFS= read -r header; do
  project_headers[${header##*/}]=$header
done < <(git ls-files -- '*.h' | grep -v '^examples/')

problems=0
report() {
  echo "check-layers: $1"
  problems=$((problems + 1))
}

while IFS= read -r file; do
  layer=${file%%/*}
  pure=false
  [[ $file =~ $pure_layers || $file =~ $pure_tools ]] && pure=true
  while IFS= read -r line; do
    number=${line%%:*}
    text=${line#*:}
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
      if [[ $target != */* ]]; then
        report "$file:$number: \"$target\" does not name its folder"
        continue
      fi
      target_layer=${target%%/*}
      [[ " ${allowed[$layer]} " == *" $target_layer "* ]] ||
        report "$file:$number: $layer/ may not include $target"
      if $pure && [[ $target_layer == tools ]] && ! [[ $target =~ $pure_tools ]]; then
        report "$file:$number: a pure source may not include $target"
      fi
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]] && [[ -n ${project_headers[${BASH_REMATCH[1]}]:-} ]]; then
      report "$file:$number: <${BASH_REMATCH[1]}> is a project header: write \"${project_headers[${BASH_REMATCH[1]}]}\""
    elif $pure && [[ $text =~ \#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]*|Qt[A-Za-z]*/) ]]; then
      report "$file:$number: a pure source may not include Qt (${BASH_REMATCH[1]})"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(git ls-files -- 'host/*' 'deck/*' 'editor/*' 'startup/*' 'tools/*' 'ui/*' 'app/*' |
  grep -E '\.(h|cpp)$')

if [ $problems -ne 0 ]; then
  echo "check-layers: FAILED: $problems wrong-way include(s)"
  exit 1
fi
echo "check-layers: OK"
