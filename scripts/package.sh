#!/usr/bin/env bash
# Makes a release: Tinbrawl-VERSION-windows.zip, Tinbrawl-VERSION-linux.tar.gz and the website's
# files for them, from this checkout.
#
#   bash scripts/package.sh [--version 0.3.0] [--website https://example.org/tinbrawl --key FILE]
#                           [--output DIR] [--build DIR] [--change-log FILE]
#
# --version     the release's version (dot-separated numbers; the build's default without it)
# --website     the game's web page (https); without it the release never checks for new versions
# --key         the release owner's private key, a PEM file of a P-256 key (openssl ecparam -name
#               prime256v1 -genkey -noout -out owner.pem), kept outside the repository; needed
#               with --website. The programs hold its public key, and each update.txt is signed
#               with it.
# --test-loopback  test builds only: the website may be http on 127.0.0.1 (the release tests)
# --output      where the packages and the folder "website" go (default target/packages/VERSION)
# --build       the build trees, kept between runs so that another version rebuilds little
#               (default target/package)
# --change-log  the change log that "Change log.txt" is taken from (default CHANGELOG.md); it
#               must have a section for the version
#
# Copy the folder "website" onto any static web server at the --website address to publish the
# release: update.txt, its signature update.txt.sig and the zip at its top for Windows, the same
# under linux/ for Linux. Build output goes to BUILD/package.log. The same commit gives the same
# bytes: the entries of both archives in a fixed order, each with the commit's time (or
# SOURCE_DATE_EPOCH). Only the signatures differ from run to run (ECDSA signs with a fresh
# random number each time); each is checked against the public key instead.
set -euo pipefail
cd "$(dirname "$0")/.."

version=""
website=""
output=""
build=target/package
change_log=CHANGELOG.md
key=""
loopback=OFF
while [[ $# -gt 0 ]]; do
  case $1 in
    --version) version=${2:?--version needs a value}; shift 2 ;;
    --website) website=${2?--website needs a value}; shift 2 ;;
    --output) output=${2:?--output needs a value}; shift 2 ;;
    --build) build=${2:?--build needs a value}; shift 2 ;;
    --change-log) change_log=${2:?--change-log needs a value}; shift 2 ;;
    --key) key=${2:?--key needs a file}; shift 2 ;;
    --test-loopback) loopback=ON; shift ;;
    *) echo "unknown option $1 (see the top of $0)" >&2; exit 2 ;;
  esac
done
if [[ -z $version ]]; then
  version=$(sed -n 's/^set(TINBRAWL_VERSION "\([0-9.]*\)".*/\1/p' src/update/CMakeLists.txt)
fi
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "--version takes dot-separated numbers" >&2; exit 2; }
[[ -f $change_log ]] || { echo "there is no change log $change_log" >&2; exit 2; }
website=${website%/}
output=${output:-target/packages/$version}
mkdir -p "$build" "$output"
build=$(cd "$build" && pwd)
output=$(cd "$output" && pwd)
log=$build/package.log
: >"$log"

# The signing key: the programs are built with its public half, which a release with a website
# must have, so that they take only update information signed with the private half.
public_key=""
if [[ -n $key ]]; then
  [[ -f $key ]] || { echo "--key names no file: $key" >&2; exit 2; }
  public_key=$build/update-public-key.pem
  openssl pkey -in "$key" -pubout -out "$public_key" ||
    { echo "--key must be a PEM private key (see the top of $0)" >&2; exit 2; }
elif [[ -n $website ]]; then
  echo "--website needs --key, the private key that signs the release's updates" >&2
  exit 2
fi

step() { echo "$*"; }
quietly() { "$@" >>"$log" 2>&1 || { echo "failed: $*; the end of $log:" >&2; tail -n 30 "$log" >&2; exit 1; }; }

settings=(-DTINBRAWL_VERSION="$version" -DTINBRAWL_WEBSITE="$website" -DTINBRAWL_BENCHMARKS=OFF
  -DTINBRAWL_TESTS=OFF -DTINBRAWL_UPDATE_PUBLIC_KEY="$public_key"
  -DTINBRAWL_TEST_LOOPBACK_WEBSITE=$loopback)
# A version that does not say what it changed is refused before anything is built.
python3 scripts/package-change-log.py "$change_log" "$version" "" /dev/null
quietly cmake --preset release -B "$build/linux" "${settings[@]}"
quietly cmake --preset windows-release -B "$build/windows" "${settings[@]}"
name=$(cat "$build/linux/version_name.txt")
[[ -n $name ]] || { echo "the build does not name its version" >&2; exit 1; }

stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage/windows" "$stage/linux"
python3 scripts/package-change-log.py "$change_log" "$version" "$name" \
  "$stage/windows/Change log.txt" --crlf
python3 scripts/package-change-log.py "$change_log" "$version" "$name" "$stage/linux/Change log.txt"

# A packager's speech libraries, each with its licence (the Windows build refuses one without).
# Without them the Windows copy speaks through its own outlets only, and its README says so.
speech_files=(prism.dll "Prism licenses.txt" nvdaControllerClient.dll "NVDA controller client license.txt")
speech_missing=()
[[ -f resources/speech/nvdaControllerClient.dll ]] ||
  speech_missing+=("NVDA's own controller client, nvdaControllerClient.dll")
[[ -f resources/speech/prism.dll ]] || speech_missing+=("the Prism speech library, prism.dll")
case ${#speech_missing[@]}:${speech_missing[0]:-} in
  2:*) step "No speech libraries in resources/speech: the Windows copy reaches NVDA only through UI Automation, and no screen reader through Prism" ;;
  1:NVDA*) step "No nvdaControllerClient.dll in resources/speech: the Windows copy reaches NVDA only through UI Automation" ;;
  1:*) step "No prism.dll in resources/speech: the Windows copy reaches no screen reader through Prism" ;;
esac

step "Building Tinbrawl $version for Linux"
quietly cmake --build "$build/linux" --target tinbrawl sounds_dat
step "Building Tinbrawl $version for Windows"
quietly cmake --build "$build/windows" --target Tinbrawl

if [[ -n $website ]]; then
  updates="The game checks its web page, $website, for a new version when it starts (Settings
can switch that off), and the main menu then offers to update. The update keeps your saves and
settings."
else
  updates="This copy of the game has no web page to check, so it never looks for new versions: a new
version comes from wherever this one came from."
fi

# fill TEMPLATE OUTPUT lf|crlf|wrap NAME=VALUE...: the template with each @NAME@ replaced by
# VALUE; wrap fills its paragraphs to the width of the others again (indented lines stay whole).
fill() {
  python3 - "$@" <<'EOF'
import re, sys, textwrap
template, output, line_end, *pairs = sys.argv[1:]
text = open(template, encoding="utf-8").read()
for pair in pairs:
    key, value = pair.split("=", 1)
    text = text.replace(f"@{key}@", value)
left = re.findall(r"@[A-Z_]+@", text)
if left:
    sys.exit(f"{template}: nothing filled in {', '.join(left)}")
if line_end == "wrap":
    lines, paragraph = [], []
    for line in text.split("\n") + [""]:
        if line and not line.startswith(" "):
            paragraph.append(line)
            continue
        if paragraph:
            lines += textwrap.wrap(" ".join(paragraph), 96, break_on_hyphens=False)
            paragraph = []
        lines.append(line)
    text = "\n".join(lines[:-1])
if line_end == "crlf":
    text = text.replace("\n", "\r\n")
open(output, "w", encoding="utf-8", newline="").write(text)
EOF
}

step "Putting the packages together"
windows=$stage/windows
# strip would write its own time into the header the linker left without one.
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$windows/Tinbrawl.exe" "$build/windows/bin/Tinbrawl.exe"
# Each program's manual comes from its own build: a program rewrites a manual.html that differs
# from its own.
cp "$build/windows/src/update/generated/manual.html" "$windows/manual.html"
cp "$build/linux/bin/sounds.dat" "$windows/sounds.dat"
for file in "${speech_files[@]}"; do
  [[ -f resources/speech/$file ]] && cp "resources/speech/$file" "$windows/$file"
done
missing_text=""
if ((${#speech_missing[@]} > 0)); then
  missing_text=" It came without ${speech_missing[0]}"
  ((${#speech_missing[@]} == 1)) || missing_text+=", and without ${speech_missing[1]}"
  missing_text+="."
fi
speech_credits=""
if ((${#speech_missing[@]} < 2)); then
  speech_credits="
The speech libraries that came with the game have their licenses beside them:"
  if [[ -f resources/speech/nvdaControllerClient.dll ]]; then
    speech_credits+="
- nvdaControllerClient.dll, the NVDA controller client: \"NVDA controller client license.txt\"
  (GNU Lesser General Public License 2.1)"
  fi
  if [[ -f resources/speech/prism.dll ]]; then
    speech_credits+="
- prism.dll, the Prism speech library: \"Prism licenses.txt\" (Mozilla Public License 2.0 and the
  licenses of its parts)"
  fi
fi
fill "resources/package/Starting on Windows.txt" "$stage/starting-windows.txt" wrap \
  "SPEECH_REACH=$(cat "$build/windows/speech_reach.txt")" "SPEECH_MISSING=$missing_text"
fill resources/package/README.txt "$windows/README.txt" crlf "VERSION_NAME=$name" \
  "UPDATES=$updates" "STARTING=$(cat "$stage/starting-windows.txt")"
fill "resources/package/Credits and licenses.txt" "$stage/credits-windows.txt" lf \
  "SPEECH_LIBRARIES=$speech_credits"
python3 scripts/package-credits.py --platform windows --program "$windows/Tinbrawl.exe" \
  --credits "$stage/credits-windows.txt" --license LICENSE --crlf \
  --output "$windows/Credits and licenses.txt"

# The Linux archive unpacks into a folder of its own, named for the game and its version.
linux=$stage/linux
folder=Tinbrawl-$version
strip -o "$linux/tinbrawl" "$build/linux/bin/tinbrawl"
chmod 755 "$linux/tinbrawl"
cp "$build/linux/src/update/generated/manual.html" "$linux/manual.html"
cp "$build/linux/bin/sounds.dat" "$linux/sounds.dat"
fill "resources/package/Credits and licenses.txt" "$stage/credits-linux.txt" lf "SPEECH_LIBRARIES="
python3 scripts/package-credits.py --platform linux --program "$linux/tinbrawl" \
  --credits "$stage/credits-linux.txt" --license LICENSE --runtime-packages "$stage/packages" \
  --output "$linux/Credits and licenses.txt"
# The GNU C library it needs: the newest version that a symbol it takes from the library names.
glibc=$(objdump -T "$linux/tinbrawl" | sed -n 's/.*\*UND\*.*GLIBC_\([0-9.]*\).*/\1/p' | sort -uV | tail -n 1)
[[ -n $glibc ]] || { echo "the Linux program names no version of the GNU C library" >&2; exit 1; }
fill "resources/package/Starting on Linux.txt" "$stage/starting-linux.txt" wrap "FOLDER=$folder" \
  "SPEECH_REACH=$(cat "$build/linux/speech_reach.txt")" "GLIBC=$glibc" \
  "APT_PACKAGES=$(cat "$stage/packages") speech-dispatcher speech-dispatcher-espeak-ng curl libarchive-tools xdg-utils"
fill resources/package/README.txt "$linux/README.txt" lf "VERSION_NAME=$name" \
  "UPDATES=$updates" "STARTING=$(cat "$stage/starting-linux.txt")"

# The same bytes from the same sources: one time for every entry, a fixed order and owners, and
# sounds.dat stored as it is in the zip (deflate would only make it larger).
stamp=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
windows_zip=Tinbrawl-$version-windows.zip
linux_tar=Tinbrawl-$version-linux.tar.gz
rm -f "$output/$windows_zip" "$output/$linux_tar"
python3 scripts/package-archive.py zip "$windows" "$output/$windows_zip" --time "$stamp" \
  --store sounds.dat
python3 scripts/package-archive.py tar.gz "$linux" "$output/$linux_tar" --time "$stamp" \
  --top "$folder"

# update_file PACKAGE: the update information that the game reads for that package.
update_file() {
  local package=$1 platform=$2
  printf 'Tinbrawl update information\nVersion: %s\nZip: %s\nSize: %s\nSHA-256: %s\n\n%s\n' \
    "$version" "$(basename "$package")" "$(stat -c %s "$package")" \
    "$(sha256sum "$package" | cut -d' ' -f1)" "Tinbrawl $name for $platform."
}
site=$output/website
rm -rf "$site"
mkdir -p "$site/linux"
cp "$output/$windows_zip" "$site/"
cp "$output/$linux_tar" "$site/linux/"
update_file "$site/$windows_zip" Windows >"$site/update.txt"
update_file "$site/linux/$linux_tar" Linux >"$site/linux/update.txt"

# Signing: update.txt.sig beside each update.txt, one line of base64 of the DER ECDSA P-256
# signature of SHA-256 over update.txt's exact bytes (which name the package's digest). Each is
# checked against the public key the programs hold before the release is called made.
if [[ -n $key ]]; then
  step "Signing the update information"
  for info in "$site/update.txt" "$site/linux/update.txt"; do
    openssl dgst -sha256 -sign "$key" "$info" | base64 -w0 >"$info.sig"
    echo >>"$info.sig"
    base64 -d "$info.sig" >"$build/signature.der"
    quietly openssl dgst -sha256 -verify "$public_key" -signature "$build/signature.der" "$info"
  done
  rm -f "$build/signature.der"
fi
cat >"$site/index.html" <<EOF
<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Tinbrawl $name</title></head>
<body>
<h1>Tinbrawl $name</h1>
<p>An action game you play by ear, with your screen reader and the keyboard.</p>
<ul>
<li><a href="$windows_zip">Tinbrawl $name for Windows</a> (zip, $(($(stat -c %s "$site/$windows_zip") / 1048576)) MB)</li>
<li><a href="linux/$linux_tar">Tinbrawl $name for Linux</a> (tar.gz, $(($(stat -c %s "$site/linux/$linux_tar") / 1048576)) MB)</li>
</ul>
</body>
</html>
EOF

step "Made in $output:"
(cd "$output" && for f in "$windows_zip" "$linux_tar"; do printf '  %s, %s bytes\n' "$f" "$(stat -c %s "$f")"; done)
echo "  website/: update.txt and linux/update.txt with the packages${key:+ and their signatures}, to copy onto ${website:-a web server}"
