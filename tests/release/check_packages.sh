#!/usr/bin/env bash
# What a packager, a licence auditor and a player unpacking by hand can check without running
# the game, on releases N and N+1 (tests/release/release_packages.sh makes or names them):
# - N+1 packaged again from scratch, in a build tree of another path, gives the same bytes:
#   both archives and every website file (the update signatures, which ECDSA makes afresh each
#   time, must verify instead);
# - every library the Linux program links or loads by name has its Debian notice, whole, in
#   "Credits and licenses.txt", and so has the Windows program's static runtime; the Windows
#   program imports nothing but Windows' own DLLs; the game's own licence is there whole;
# - the change log of N+1 says what changed since N and still holds N's; a version without a
#   section of its own is refused before anything is built;
# - the exe's version information, manifest and icon, read back from the packaged exe;
# - the Linux archive unpacks into one folder named for the version, and its README names the
#   C library the program needs and the whole install line; sounds.dat is stored in the zip.
#   check_packages.sh      (from the checkout)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/tests/harness.sh"
for tool in python3 bsdtar objdump readelf x86_64-w64-mingw32-objdump dpkg-query; do
  command -v $tool >/dev/null || skip "$tool is needed (scripts/install-deps.sh installs it)"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tinbrawl-check-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$here/tests/release/release_packages.sh"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

zip_next=$release_next/Tinbrawl-0.3.1-windows.zip
tar_next=$release_next/Tinbrawl-0.3.1-linux.tar.gz
mkdir -p "$work/windows" "$work/linux"
bsdtar -xf "$zip_next" -C "$work/windows"
tar -xzf "$tar_next" -C "$work/linux"

# -- The Linux archive's layout and README.
entries=$(tar -tzf "$tar_next" | LC_ALL=C sort | paste -sd'|')
[[ $entries == "Tinbrawl-0.3.1/|Tinbrawl-0.3.1/Change log.txt|Tinbrawl-0.3.1/Credits and licenses.txt|Tinbrawl-0.3.1/README.txt|Tinbrawl-0.3.1/manual.html|Tinbrawl-0.3.1/sounds.dat|Tinbrawl-0.3.1/tinbrawl" ]] ||
  fail "the Linux archive holds $entries"
linux=$work/linux/Tinbrawl-0.3.1
program=$linux/tinbrawl
glibc=$(objdump -T "$program" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -uV | tail -n 1)
readme=$(tr -s ' \n' '  ' <"$linux/README.txt")
[[ $readme == *"GNU C library (glibc) $glibc or later"* ]] ||
  fail "the Linux README does not name glibc $glibc, the newest the program needs"
install_line=$(grep -a 'sudo apt install' "$linux/README.txt" || true)
for package in speech-dispatcher libsdl2-2.0-0 libspeechd2 libespeak-ng1 libstdc++6 curl libarchive-tools xdg-utils; do
  [[ " $install_line " == *" $package "* ]] || fail "the install line lacks $package: $install_line"
done
echo "the Linux archive unpacks into Tinbrawl-0.3.1/ and its README asks for glibc $glibc"

# -- Notices: each library, traced by this test on its own, has its package's copyright file in
# the credits, whole.
# has_notice CREDITS PACKAGE: the credits hold PACKAGE's copyright file, whole.
has_notice() {
  python3 - "$1" "/usr/share/doc/$2/copyright" <<'EOF'
import sys
credits = open(sys.argv[1], encoding="utf-8", errors="replace").read().replace("\r\n", "\n")
notice = open(sys.argv[2], encoding="utf-8", errors="replace").read().rstrip("\n")
sys.exit(0 if notice in credits else 1)
EOF
}
package_of() {
  local path
  path=$(ldconfig -p | awk -v lib="$1" '$1 == lib && /x86-64/ { print $NF; exit }')
  [[ -n $path ]] || return 1
  # dpkg knows a library by one of its names: as found, behind its links, or under /usr.
  for candidate in "$path" "$(readlink -f "$path")" "/usr$path"; do
    dpkg-query -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1 | grep . && return 0
  done
  return 1
}
credits=$linux/Credits\ and\ licenses.txt
# What it links, and what it loads by name (braille).
libraries=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
libraries+=" libbrlapi.so.0.8"
for library in $libraries; do
  package=$(package_of "$library") || { fail "no installed package holds $library"; continue; }
  has_notice "$credits" "$package" || fail "the Linux credits lack $library's notice ($package)"
done
echo "Linux: notices for $(echo $libraries | wc -w) libraries"

windows_credits=$work/windows/Credits\ and\ licenses.txt
for archive in libstdc++.a libgcc.a libwinpthread.a libmingwex.a; do
  path=$(readlink -f "$(x86_64-w64-mingw32-g++-posix -print-file-name=$archive)")
  package=$(dpkg-query -S "$path" | head -n 1 | cut -d: -f1)
  has_notice "$windows_credits" "$package" || fail "the Windows credits lack $archive's notice ($package)"
done
for text in "GCC RUNTIME LIBRARY EXCEPTION" "License: ZPL-2.1" "mingw-w64-crt/gdtoa/" \
  "mingw-w64-libraries/winpthreads/"; do
  grep -qF "$text" "$windows_credits" || fail "the Windows credits lack \"$text\""
done
imports=$(x86_64-w64-mingw32-objdump -p "$work/windows/Tinbrawl.exe" | sed -n 's/.*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | paste -sd' ')
for dll in $imports; do
  [[ " kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll user32.dll advapi32.dll bcrypt.dll " == *" $dll "* ]] ||
    fail "Tinbrawl.exe imports $dll, which is not part of Windows"
done
for file in "$credits" "$windows_credits"; do
  python3 - "$file" "$here/LICENSE" <<'EOF' || fail "$file lacks the game's own license"
import sys
credits = open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n")
sys.exit(0 if open(sys.argv[2], encoding="utf-8").read().rstrip("\n") in credits else 1)
EOF
done
echo "Windows: the runtime's notices, and imports only of Windows: $imports"

# -- The change logs.
log_n=$(bsdtar -xOf "$release_n/Tinbrawl-0.3.0-windows.zip" "Change log.txt" | tr -d '\r')
log_next=$(tr -d '\r' <"$work/windows/Change log.txt")
[[ $log_next != "$log_n" && $log_next == *"Beta 0.3.1"* && $log_next == *"${log_n#*$'\n\n'}" ]] ||
  fail "N+1's change log does not add its own section to N's: $log_next"
cmp -s <(tr -d '\r' <"$work/windows/Change log.txt") "$linux/Change log.txt" ||
  fail "the two packages' change logs differ"
refused=$(bash "$here/scripts/package.sh" --version 0.3.2 --build "$work/refused" \
  --output "$work/refused-out" --change-log "$here/tests/release/change_log.md" 2>&1) &&
  fail "a version without a section was packaged"
[[ $refused == *"no section for 0.3.2"* && ! -e $work/refused/linux ]] ||
  fail "a version without a section was not refused before the build: $refused"
# Change logs the packaging command must refuse, each with the reason it gives.
while IFS='|' read -r version name expected log; do
  printf '%b' "$log" >"$work/change_log.md"
  said=$(python3 "$here/scripts/package-change-log.py" "$work/change_log.md" "$version" "$name" \
    "$work/change_log.txt" 2>&1) && fail "the change log \"$log\" was taken for $version"
  [[ $said == *"$expected"* ]] || fail "the change log \"$log\" was refused with: $said"
done <<'LOGS'
0.3.1|Beta 0.3.1|no section for 0.3.1|## 0.3.0 (Beta 0.3)\n- first\n
0.3.1|Beta 0.3.1|the game "Beta 0.3.1"|## 0.3.1 (Beta 0.3.2)\n- second\n
0.3.1|Beta 0.3.1|says nothing|## 0.3.1 (Beta 0.3.1)\n\n## 0.3.0 (Beta 0.3)\n- first\n
0.3.0|Beta 0.3|says nothing|## 0.3.1 (Beta 0.3.1)\n- second\n## 0.3.0 (Beta 0.3)\n
0.3.1|Beta 0.3.1|newest version comes first|## 0.3.0 (Beta 0.3)\n- first\n## 0.3.1 (Beta 0.3.1)\n- second\n
0.3.1|Beta 0.3.1|newest version comes first|## 0.3.1 (Beta 0.3.1)\n- a\n## 0.3.1 (Beta 0.3.1)\n- b\n
0.3.1|Beta 0.3.1|is headed|## Version 0.3.1\n- second\n
LOGS
echo "the change log of N+1 adds its section to N's; a version without one is refused"

# -- What Windows shows of the program.
resources=$(python3 "$here/tests/release/pe_resources.py" "$work/windows/Tinbrawl.exe")
for line in "file-version 0.3.1.0" "string FileVersion=0.3.1" "string ProductVersion=0.3.1" \
  "string OriginalFilename=Tinbrawl.exe" "icon-group 1 sizes=16,24,32,48,256"; do
  grep -qxF "$line" <<<"$resources" || fail "the exe's resources lack \"$line\": $resources"
done
manifest=$(grep '^manifest 1 ' <<<"$resources" || true)
for part in '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' '>PerMonitorV2</dpiAwareness>' \
  '>UTF-8</activeCodePage>' 'version="0.3.1.0"'; do
  [[ $manifest == *"$part"* ]] || fail "the exe's manifest lacks $part"
done
[[ $(x86_64-w64-mingw32-objdump -p "$work/windows/Tinbrawl.exe" | sed -n 's/^Time\/Date\t*//p') == *1970 ]] ||
  fail "the exe records a link time"
echo "the exe carries version 0.3.1.0, its manifest and its icon"

# -- What this copy promises: no speech library in resources/speech, so none in the zip, and
# neither README nor manual speaks of reaching a screen reader through it.
if [[ ! -e $here/resources/speech/nvdaControllerClient.dll && ! -e $here/resources/speech/prism.dll ]]; then
  [[ ! -e $work/windows/prism.dll && ! -e $work/windows/nvdaControllerClient.dll ]] ||
    fail "the zip holds a speech library nobody supplied"
  for file in README.txt manual.html; do
    grep -qF "Prism speech library reaches" "$work/windows/$file" && fail "the zip's $file promises Prism"
    grep -qF "NVDA, JAWS" "$work/windows/$file" && fail "the zip's $file promises NVDA directly"
  done
  grep -qF "It came without NVDA's own controller client" "$work/windows/README.txt" ||
    fail "the zip's README does not say which libraries it lacks"
  grep -qF "This copy of Tinbrawl speaks through JAWS, Narrator" "$work/windows/manual.html" ||
    fail "the zip's manual does not say what this copy reaches"
fi
grep -qF "This copy of Tinbrawl speaks through speech-dispatcher" "$linux/manual.html" ||
  fail "the Linux manual does not say what it speaks through"
python3 - "$zip_next" <<'EOF' || fail "sounds.dat is compressed in the zip"
import sys, zipfile
sys.exit(0 if zipfile.ZipFile(sys.argv[1]).getinfo("sounds.dat").compress_type == zipfile.ZIP_STORED else 1)
EOF

# -- The same bytes: N+1 once more, from nothing, in a build tree elsewhere.
start=$(date +%s)
bash "$here/scripts/package.sh" --version 0.3.1 --website "$website" --key "$release_key" \
  --test-loopback --build "$work/again-build" --output "$work/again" \
  --change-log "$here/tests/release/change_log.md" >/dev/null
for file in Tinbrawl-0.3.1-windows.zip Tinbrawl-0.3.1-linux.tar.gz website/update.txt \
  website/linux/update.txt website/index.html website/Tinbrawl-0.3.1-windows.zip \
  website/linux/Tinbrawl-0.3.1-linux.tar.gz; do
  cmp -s "$release_next/$file" "$work/again/$file" || fail "packaged again, $file differs"
done
# ECDSA signs with a fresh random number each time, so the signatures are the one thing that
# differs: each of them must verify instead.
openssl pkey -in "$release_key" -pubout -out "$work/public.pem" 2>/dev/null
for info in website/update.txt website/linux/update.txt; do
  base64 -d "$work/again/$info.sig" >"$work/signature.der"
  openssl dgst -sha256 -verify "$work/public.pem" -signature "$work/signature.der" \
    "$work/again/$info" >/dev/null || fail "packaged again, $info.sig does not verify"
done
diff -rq -x update.txt.sig "$release_next/website" "$work/again/website" >/dev/null ||
  fail "packaged again, the website differs"
echo "N+1 packaged again from scratch in $(($(date +%s) - start)) s: the same bytes"

((failures == 0)) || exit 1
echo "the packages are complete, credited, versioned and the same every time"
