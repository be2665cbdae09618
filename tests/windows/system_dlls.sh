#!/usr/bin/env bash
# The programs load only DLLs that every Windows 10 has: the runtime is
# linked in, so nothing needs to travel beside them.
# Usage: system_dlls.sh <objdump> <program.exe>...
. "$(dirname "$0")/strict_mode.sh"
objdump=$1
shift
allowed=" advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll user32.dll uxtheme.dll winhttp.dll ws2_32.dll "
status=0
for exe in "$@"; do
  # Read first: a failure inside "< <(...)" would pass unnoticed as no DLLs.
  dlls=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  if [ -z "$dlls" ]; then
    echo "$objdump -p $exe lists no DLLs" >&2
    exit 1
  fi
  while read -r dll; do
    if [[ "$allowed" != *" ${dll,,} "* ]]; then
      echo "$(basename "$exe") needs $dll, which Windows does not ship" >&2
      status=1
    fi
  done <<<"$dlls"
done
[ "$status" -eq 0 ] && echo "only system DLLs: $*"
exit "$status"
