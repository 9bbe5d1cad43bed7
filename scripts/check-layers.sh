#!/usr/bin/env bash
# Checks that the folders of src/ depend on each other in one direction only:
# each folder may include its own headers and those of the folders listed for
# it, all of which sit below it. A folder of code that the table does not name
# fails too, so that a new layer is placed before it is used, and so does a
# generated protobuf header included outside client/: the generated types stop
# there. Prints every breach and exits with status 1 when there is one.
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
  [selection]="selection util"
  [batch]="batch selection report cli client configuration record json util"
  [cmd]="cmd batch selection report cli table client update settings configuration record json util"
)

# Folders that hold schemas, not code, and are compiled into the API library.
schema_folders="api third_party_protos"

status=0
for path in */; do
  folder=${path%/}
  case " $schema_folders " in *" $folder "*) continue ;; esac
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "src/$folder/: a folder of code that scripts/check-layers.sh does not place"
    status=1
  fi
done

if violations=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]*\.pb\.h[">]' --include='*.h' --include='*.cpp' . |
  grep -v '^\./client/'); then
  echo "$violations" | sed "s|^\./|src/|; s|\$| (generated types are for client/ only)|"
  status=1
fi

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
