#!/usr/bin/env bash
# Checks the release (i686) binaries: each deliverable is a 32-bit x86 PE file and exports what its
# callers import, and the plug-ins import by ordinal what the installation provides. The tables are
# release-exports.txt and release-imports.txt beside this script.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
objdump=i686-w64-mingw32-objdump
fail=0

while read -r file ordinal name; do
  case "$file" in ''|'#'*) continue ;; esac
  path="$bin/$file"
  if [ ! -f "$path" ]; then
    echo "missing: $file"; fail=1; continue
  fi
  if ! file -b "$path" | grep -q "PE32 executable.*Intel 80386"; then
    echo "not a 32-bit x86 PE file: $file ($(file -b "$path"))"; fail=1; continue
  fi
  [ "$ordinal" = "-" ] && continue
  # The name table lists each export as "[ordinal - base] name".
  dump=$($objdump -p "$path")
  base=$(printf '%s\n' "$dump" | sed -n 's/.*Ordinal Base \([0-9]*\).*/\1/p' | head -n 1)
  index=$((ordinal - ${base:-1}))
  if ! printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
       grep -Eq "^[[:space:]]*\[ *$index\] $name\$"; then
    echo "$file: no export $name at ordinal $ordinal"; fail=1
  fi
done < "$here/release-exports.txt"

while read -r file library ordinal; do
  case "$file" in ''|'#'*) continue ;; esac
  [ -f "$bin/$file" ] || { echo "missing: $file"; fail=1; continue; }
  # Each import by ordinal is listed under its library as "<vma> <ordinal> <none>".
  if ! $objdump -p "$bin/$file" | sed -n "/DLL Name: $library/,/^\$/p" |
       grep -Eq "^[[:space:]]*[0-9a-f]+[[:space:]]+$ordinal[[:space:]]+<none>"; then
    echo "$file: does not import ordinal $ordinal of $library"; fail=1
  fi
done < "$here/release-imports.txt"

[ $fail -eq 0 ] && echo "release binaries: all checks passed"
exit $fail
