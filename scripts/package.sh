#!/usr/bin/env bash
# Makes a release: Tinbrawl-VERSION-windows.zip, Tinbrawl-VERSION-linux.tar.gz and the website's
# files for them, from this checkout.
#
#   bash scripts/package.sh [--version 0.3.0] [--website https://example.org/tinbrawl --key FILE]
#                           [--output DIR] [--build DIR]
#
# --version  the release's version (dot-separated numbers; the build's default without it)
# --website  the game's web page (https); without it the release never checks for new versions
# --key      the release owner's private key, a PEM file of a P-256 key (openssl ecparam -name
#            prime256v1 -genkey -noout -out owner.pem), kept outside the repository; needed with
#            --website. The programs hold its public key, and each update.txt is signed with it.
# --test-loopback  test builds only: the website may be http on 127.0.0.1 (the release tests)
# --output   where the packages and the folder "website" go (default target/packages/VERSION)
# --build    the build trees, kept between runs so that another version rebuilds little
#            (default target/package)
#
# Copy the folder "website" onto any static web server at the --website address to publish the
# release: update.txt, its signature update.txt.sig and the zip at its top for Windows, the same
# under linux/ for Linux.
# Build output goes to BUILD/package.log.
set -euo pipefail
cd "$(dirname "$0")/.."

version=""
website=""
output=""
build=target/package
key=""
loopback=OFF
while [[ $# -gt 0 ]]; do
  case $1 in
    --version) version=${2:?--version needs a value}; shift 2 ;;
    --website) website=${2?--website needs a value}; shift 2 ;;
    --output) output=${2:?--output needs a value}; shift 2 ;;
    --build) build=${2:?--build needs a value}; shift 2 ;;
    --key) key=${2:?--key needs a file}; shift 2 ;;
    --test-loopback) loopback=ON; shift ;;
    *) echo "unknown option $1 (see the top of $0)" >&2; exit 2 ;;
  esac
done
if [[ -z $version ]]; then
  version=$(sed -n 's/^set(TINBRAWL_VERSION "\([0-9.]*\)".*/\1/p' src/update/CMakeLists.txt)
fi
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "--version takes dot-separated numbers" >&2; exit 2; }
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
step "Building Tinbrawl $version for Linux"
quietly cmake --preset release -B "$build/linux" "${settings[@]}"
quietly cmake --build "$build/linux" --target tinbrawl sounds_dat
step "Building Tinbrawl $version for Windows"
quietly cmake --preset windows-release -B "$build/windows" "${settings[@]}"
quietly cmake --build "$build/windows" --target Tinbrawl

name=$(cat "$build/linux/version_name.txt")
[[ -n $name ]] || { echo "the build does not name its version" >&2; exit 1; }
if [[ -n $website ]]; then
  updates="The game checks its web page, $website, for a new version when it starts (Settings
can switch that off), and the main menu then offers to update. The update keeps your saves and
settings."
else
  updates="This copy of the game has no web page to check, so it never looks for new versions: a new
version comes from wherever this one came from."
fi

# companions FOLDER LINE_END: the files beside the program, the same on both platforms.
companions() {
  local folder=$1 crlf=$2 file
  cp "$build/linux/src/update/generated/manual.html" "$folder/manual.html"
  cp "$build/linux/bin/sounds.dat" "$folder/sounds.dat"
  for file in README.txt "Change log.txt" "Credits and licenses.txt"; do
    VERSION_NAME=$name UPDATES=$updates python3 - "resources/package/$file" "$folder/$file" "$crlf" <<'EOF'
import os, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = text.replace("@VERSION_NAME@", os.environ["VERSION_NAME"]).replace("@UPDATES@", os.environ["UPDATES"])
if sys.argv[3] == "crlf":
    text = text.replace("\n", "\r\n")
open(sys.argv[2], "w", encoding="utf-8", newline="").write(text)
EOF
  done
}

stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage/windows" "$stage/linux"

step "Putting the packages together"
x86_64-w64-mingw32-strip -o "$stage/windows/Tinbrawl.exe" "$build/windows/bin/Tinbrawl.exe"
companions "$stage/windows" crlf
# A packager's speech libraries, with their licences (the Windows build refuses one without).
for file in prism.dll "Prism licenses.txt" nvdaControllerClient.dll "NVDA controller client license.txt"; do
  [[ -f resources/speech/$file ]] && cp "resources/speech/$file" "$stage/windows/$file"
done
strip -o "$stage/linux/tinbrawl" "$build/linux/bin/tinbrawl"
chmod 755 "$stage/linux/tinbrawl"
companions "$stage/linux" lf

# The same bytes from the same sources: fixed times, owners and order.
stamp=$(git log -1 --format=%ct 2>/dev/null || echo 0)
find "$stage" -exec touch -h -d "@$stamp" {} +
windows_zip=Tinbrawl-$version-windows.zip
linux_tar=Tinbrawl-$version-linux.tar.gz
rm -f "$output/$windows_zip" "$output/$linux_tar"
(cd "$stage/windows" && LC_ALL=C find . -type f -printf '%P\n' | LC_ALL=C sort |
  bsdtar --format zip --options zip:compression=deflate -cf "$output/$windows_zip" -T -)
(cd "$stage/linux" && LC_ALL=C find . -type f -printf '%P\n' | LC_ALL=C sort |
  tar --owner=0 --group=0 --numeric-owner --mtime="@$stamp" -cf - -T - | gzip -9 -n >"$output/$linux_tar")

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
