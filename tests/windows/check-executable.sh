#!/usr/bin/env bash
# Checks a built Windows executable: its PE type and subsystem, and that it imports system DLLs only.
# Usage: check-executable.sh EXE "EXPECTED file(1) TYPE" OBJDUMP
set -euo pipefail
exe=$1 expected=$2 objdump=$3

if ! command -v file >/dev/null || [[ ! -x $objdump ]]; then
  echo "SKIP: needs file(1) and $objdump (packages file, binutils-mingw-w64)" >&2
  [[ "${CI:-}" == "true" ]] && exit 1
  exit 77
fi

type=$(file -b "$exe")
echo "$exe: $type"
[[ $type == "$expected"* ]] || { echo "FAIL: expected '$expected'" >&2; exit 1; }

# What a clean Windows has: no libgcc, libstdc++ or winpthread DLL may be needed.
allowed='^(KERNEL32|USER32|GDI32|SETUPAPI|COMCTL32|msvcrt|ADVAPI32)\.dll$'
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "imports:" $dlls
[[ -n $dlls ]] || { echo "FAIL: no imports found" >&2; exit 1; }
bad=$(grep -Eiv "$allowed" <<<"$dlls" || true)
[[ -z $bad ]] || { echo "FAIL: imports DLLs a clean Windows lacks: $bad" >&2; exit 1; }
# The listing's calls come from the system's setup API.
grep -qi '^SETUPAPI\.dll$' <<<"$dlls" || { echo "FAIL: SETUPAPI.dll not imported" >&2; exit 1; }
