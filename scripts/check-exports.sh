#!/usr/bin/env bash
# Checks that a Windows build of the plugin exports every function of the
# plugin interface by its plain name, and imports no DLL a Windows machine
# lacks.
set -euo pipefail

dll=$1
objdump=${2:-objdump}
expected=(
  GetDllInfo InitiateGFX RomOpen ProcessDList RomClosed CloseDLL ChangeWindow
  GetFullScreenStatus CaptureScreen DllConfig DllAbout DllTest ProcessRDPList
  UpdateScreen DrawScreen MoveScreen ViStatusChanged ViWidthChanged ShowCFB
  SetMaxTextureMem SetOnScreenText FBGetFrameBufferInfo FBRead FBWrite FBWList
  ReadScreen2 RecordVrmlWorlds WriteVrmlWorld
)
system_dlls="kernel32.dll user32.dll gdi32.dll opengl32.dll glu32.dll msvcrt.dll advapi32.dll shell32.dll comctl32.dll comdlg32.dll"

dump=$("$objdump" -p "$dll")
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | awk '/^[[:space:]]+\[/ {print $NF}')
failed=0
for name in "${expected[@]}"; do
  if ! grep -qx "$name" <<<"$exports"; then
    echo "$dll: export $name missing" >&2
    failed=1
  fi
done
if grep -E '@|^_' <<<"$exports"; then
  echo "$dll: decorated export names" >&2
  failed=1
fi
for import in $(awk '/DLL Name:/ {print tolower($3)}' <<<"$dump"); do
  if ! grep -qw "$import" <<<"$system_dlls"; then
    echo "$dll: imports $import, which Windows does not ship" >&2
    failed=1
  fi
done
count=$(wc -l <<<"$exports")
if ((failed)); then
  echo "$dll: exports FAILED"
  exit 1
fi
echo "$dll: $count exports, all undecorated; imports only system DLLs"
