#!/usr/bin/env bash
# Checks that the folders of src/ depend on each other in one direction only:
# each folder may include its own headers and those of the folders listed for
# it, all of which sit below it. Prints every include that breaks this and
# exits with status 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A allowed=(
  [util]="util"
  [json]="json util"
  [record]="record json util"
  [configuration]="configuration record json util"
  [settings]="settings util"
  [client]="client configuration record json util"
  [update]="update util"
  [table]="table util"
  [cli]="cli util"
  [report]="report json util"
  [selection]="selection cli util"
  [batch]="batch selection report cli client configuration record json util"
  [cmd]="cmd batch selection report cli table client update settings configuration record json util"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  pattern=$(echo "${allowed[$folder]}" | tr ' ' '|')
  # Project includes name a folder ("json/writer.h"); the generated API
  # headers and system headers do not, and are not checked.
  if violations=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$folder" |
    grep -vE "#[[:space:]]*include[[:space:]]*\"($pattern)/"); then
    echo "$violations" | sed "s|^|src/|; s|\$| (not allowed in $folder/)|"
    status=1
  fi
done
exit "$status"
