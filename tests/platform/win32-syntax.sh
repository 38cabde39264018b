#!/usr/bin/env bash
# Checks each file with the MinGW cross compiler, as a Windows build would compile it.
# Qt's headers are this machine's: they declare the same interface on Windows (the
# system is told by the compiler's own macros), and only the files' own code may warn.
#   win32-syntax.sh SOURCE_DIR QT_INCLUDE_DIRS FILE...   (the folders separated by ":")
set -uo pipefail
src="$1"; qt="$2"; shift 2
flags=(-std=c++17 -fsyntax-only -Wall -Wextra -Werror -I"$src")
IFS=":" read -ra dirs <<<"$qt"
for d in "${dirs[@]}"; do flags+=(-isystem "$d"); done
fail=0
for f in "$@"; do
    if x86_64-w64-mingw32-g++ "${flags[@]}" "$f"; then echo "ok   $f"; else echo "FAIL $f"; fail=1; fi
done
exit $fail
