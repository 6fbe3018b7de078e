#!/usr/bin/env bash
# scripts/check-layers against small trees of one file each: every row is a folder, an
# include line, and whether the check must refuse it (naming FILE:LINE; or, for a file or
# folder outside the engine's wings, naming the file or the folder) or let it pass.
set -uo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cases=(
    # folder       | include line                          | expected
    "src/engine/run|#include <QString>                     |refuse"
    "src/engine/run|#include <QtCore/QObject>              |refuse"
    "src/common    |#include \"QStringList\"                 |refuse"
    "src/refdb     |#include <qglobal.h>                   |refuse"
    "src/engine/run|  #  include \"../app/mainwindow.h\"     |refuse"
    "src/engine/run|#include \"cli/runner.h\"                |refuse"
    "src/refdb     |#include \"engine/model/harvestjob.h\"   |refuse"
    "src/common    |#include \"refdb/refdb.h\"               |refuse"
    "src/engine/run|#include <queue>                       |pass"
    "src/engine/run|#include \"common/codepage.h\"           |pass"
    "src/engine/run|#include \"refdb/refdb.h\"               |pass"
    "src/engine/run|#include \"lumio/version.h\"             |pass"
    "src/engine/run|// #include <QString> stays a comment  |pass"
    "src/app       |#include <QString>                     |pass"
    "src/cli       |#include \"engine/model/harvestjob.h\"   |pass"
    # The engine's wings: earlier ones only, the contact readers none, every file in a wing.
    "src/engine/output      |#include \"engine/run/harvestworker.h\"     |refuse"
    "src/engine/model       |#include \"engine/account/runaccount.h\"   |refuse"
    "src/engine/history     |  #include \"../report/reportpage.h\"        |refuse"
    "src/engine/history     |#include \"engine/report/reportpage.h\"    |refuse"
    "src/engine/contacts    |#include \"engine/model/placerow.h\"       |refuse"
    "src/engine/run         |#include \"engine/output/csvwriter.h\"     |pass"
    "src/engine/contactpass |#include \"engine/contacts/weburl.h\"      |pass"
    "src/engine/contacts    |#include \"engine/contacts/weburl.h\"      |pass"
    "src/engine             |#include <queue>                           |refuse-file"
    "src/engine/misc        |#include <queue>                           |refuse-folder"
)

failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r folder line expected <<<"$row"
    folder="${folder%"${folder##*[! ]}"}" line="${line%"${line##*[! ]}"}"
    tree="$work/tree" && rm -rf "$tree" && mkdir -p "$tree/$folder"
    printf '#pragma once\n%s\n' "$line" >"$tree/$folder/sample.h"
    output="$("$check" "$tree" 2>&1)"
    status=$?
    case "$expected" in
    refuse) named="$folder/sample.h:2:" ;;
    refuse-file) named="$folder/sample.h" ;;
    refuse-folder) named="$folder" ;;
    *) named="" ;;
    esac
    if [[ -n "$named" ]]; then
        if ((status == 0)) || [[ "$output" != *"$named"* ]]; then
            echo "FAIL: '$line' in $folder was not refused naming $named: $output"
            failures=$((failures + 1))
        fi
    elif ((status != 0)); then
        echo "FAIL: '$line' in $folder was refused: $output"
        failures=$((failures + 1))
    fi
done
echo "${#cases[@]} cases, $failures failed"
((failures == 0))
