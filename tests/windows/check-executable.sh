#!/usr/bin/env bash
# Checks a built Windows executable: its PE type and subsystem, and that it imports system DLLs only.
# Usage: check-executable.sh EXE "EXPECTED file(1) TYPE" OBJDUMP
set -euo pipefail
exe=$1 expected=$2 objdump=$(command -v "$3" || true)

if ! command -v file >/dev/null || [[ -z $objdump ]]; then
  exec "$(dirname "$0")/../support/skip.sh" "needs file(1) and $3 (packages file, binutils-mingw-w64)"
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

# Calls Windows 7 lacks are looked up at run time: imported, they would stop the loader from
# starting the program there at all.
if "$objdump" -p "$exe" | grep -Eqw 'GetDpiForWindow'; then
  echo "FAIL: imports GetDpiForWindow, which Windows 7 lacks" >&2; exit 1
fi

# The resources (what the 32-bit build cannot show by running): the layout, the icon, the version
# information and the manifest, under their resource types.
resources=$("$objdump" -p "$exe" | sed -n '/The .rsrc Resource Directory section/,$p')
check_resource() { grep -Eq "$1" <<<"$resources" || { echo "FAIL: no $2 resource" >&2; exit 1; }; }
check_resource '^0[0-9a-f]{2}   Entry: ID: 0x00000a,' "RCDATA"
check_resource 'name: .*\]: TFORM1,' "TFORM1"
check_resource 'name: .*\]: MAINICON,' "MAINICON"
check_resource '^0[0-9a-f]{2}   Entry: ID: 0x000010,' "VERSIONINFO"
check_resource '^0[0-9a-f]{2}   Entry: ID: 0x000018,' "RT_MANIFEST"
echo "resources: TFORM1, MAINICON, version information, manifest"
