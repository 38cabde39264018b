#!/usr/bin/env bash
# Formats every C++ source file with clang-format (the repository's .clang-format), or with
# --check lists the files that are not formatted and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=clang-format-14
command -v "$FORMAT" >/dev/null || FORMAT=clang-format
mapfile -t files < <(find main.cpp app session window root media player_ui course exam library \
    downloads settings overlays platform packaging tools tests bench -name '*.h' -o -name '*.cpp' | sort)
if [[ "${1:-}" != "--check" ]]; then
    "$FORMAT" -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    "$FORMAT" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
    echo "format check: ${#bad[@]} file(s) differ from clang-format (make format fixes them):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
echo "format check: ${#files[@]} files formatted"
