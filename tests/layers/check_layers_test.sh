#!/usr/bin/env bash
# scripts/check-layers against small trees of one file each: every row is a folder, an
# include line, and whether the check must refuse it (naming FILE:LINE) or let it pass.
set -uo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cases=(
    # folder       | include line                          | expected
    "src/engine    |#include <QString>                     |refuse"
    "src/engine    |#include <QtCore/QObject>              |refuse"
    "src/common    |#include \"QStringList\"                 |refuse"
    "src/refdb     |#include <qglobal.h>                   |refuse"
    "src/engine    |  #  include \"../app/mainwindow.h\"     |refuse"
    "src/engine    |#include \"cli/runner.h\"                |refuse"
    "src/refdb     |#include \"engine/harvestjob.h\"         |refuse"
    "src/common    |#include \"refdb/refdb.h\"               |refuse"
    "src/engine    |#include <queue>                       |pass"
    "src/engine    |#include \"common/codepage.h\"           |pass"
    "src/engine    |#include \"refdb/refdb.h\"               |pass"
    "src/engine    |#include \"lumio/version.h\"             |pass"
    "src/engine    |// #include <QString> stays a comment  |pass"
    "src/app       |#include <QString>                     |pass"
    "src/cli       |#include \"engine/harvestjob.h\"         |pass"
)

failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r folder line expected <<<"$row"
    folder="${folder%"${folder##*[! ]}"}" line="${line%"${line##*[! ]}"}"
    tree="$work/tree" && rm -rf "$tree" && mkdir -p "$tree/$folder"
    printf '#pragma once\n%s\n' "$line" >"$tree/$folder/sample.h"
    output="$("$check" "$tree" 2>&1)"
    status=$?
    if [[ "$expected" == refuse ]]; then
        if ((status == 0)) || [[ "$output" != *"$folder/sample.h:2:"* ]]; then
            echo "FAIL: '$line' in $folder was not refused with its file and line: $output"
            failures=$((failures + 1))
        fi
    elif ((status != 0)); then
        echo "FAIL: '$line' in $folder was refused: $output"
        failures=$((failures + 1))
    fi
done
echo "${#cases[@]} cases, $failures failed"
((failures == 0))
