# Sourced by the release tests: releases N (0.3.0) and N+1 (0.3.1) made by scripts/package.sh
# with the website http://127.0.0.1:$port and the test's own change log (change_log.md), both
# signed with an owner's key made for the run by the openssl command (kept only beside the
# packages, as owner.pem, so that the same release can be packaged again). A caller that already
# made them (release_e2e.sh, for all the tests at once) names them in TINBRAWL_RELEASE_PACKAGES
# (a folder holding n/, next/ and owner.pem) and TINBRAWL_RELEASE_PORT; otherwise they are made
# here into $work, with the build trees in TINBRAWL_RELEASE_BUILD (default target/release-e2e),
# where a second run rebuilds little.
# Sets port, website, release_n, release_next and release_key.

# A port nobody listens on now; the server is started on it soon after.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# make_releases FOLDER: both releases into FOLDER/n and FOLDER/next for the website of $port.
make_releases() {
  local build=${TINBRAWL_RELEASE_BUILD:-$here/target/release-e2e} start
  local change_log=$here/tests/release/change_log.md
  start=$(date +%s)
  mkdir -p "$1"
  openssl ecparam -name prime256v1 -genkey -noout -out "$1/owner.pem" 2>/dev/null
  bash "$here/scripts/package.sh" --version 0.3.0 --website "http://127.0.0.1:$port" \
    --key "$1/owner.pem" --test-loopback --build "$build" --output "$1/n" \
    --change-log "$change_log" >/dev/null
  bash "$here/scripts/package.sh" --version 0.3.1 --website "http://127.0.0.1:$port" \
    --key "$1/owner.pem" --test-loopback --build "$build" --output "$1/next" \
    --change-log "$change_log" >/dev/null
  echo "two releases packaged in $(($(date +%s) - start)) s"
}

if [[ -n ${TINBRAWL_RELEASE_PACKAGES:-} ]]; then
  port=${TINBRAWL_RELEASE_PORT:?TINBRAWL_RELEASE_PORT names the port the packages were made for}
  release_n=$TINBRAWL_RELEASE_PACKAGES/n
  release_next=$TINBRAWL_RELEASE_PACKAGES/next
  release_key=$TINBRAWL_RELEASE_PACKAGES/owner.pem
else
  port=$(free_port)
  make_releases "$work"
  release_n=$work/n
  release_next=$work/next
  release_key=$work/owner.pem
fi
website=http://127.0.0.1:$port

# serve_website LOG: release N+1's website from a static server, as any web host (download.php
# is not there, so the game takes the file itself); every request goes into LOG as "PATH CODE".
serve_website() {
  (cd "$release_next/website" && exec python3 -c '
import http.server, sys
class H(http.server.SimpleHTTPRequestHandler):
    def log_request(self, code="-", size="-"):
        with open(sys.argv[2], "a") as log: log.write(f"{self.path} {code}\n")
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), H).serve_forever()
' "$port" "$1" 2>>"$1.errors") &
  web_pid=$!
}

# serve_slow_website LOG: release N+1's website, but a package is sent 40 percent at once and then
# one byte a second.
serve_slow_website() {
  (cd "$release_next/website" && exec python3 -c '
import http.server, math, os, sys, time
class H(http.server.SimpleHTTPRequestHandler):
    def log_request(self, code="-", size="-"):
        with open(sys.argv[2], "a") as log: log.write(f"{self.path} {code}\n")
    def do_GET(self):
        path = self.translate_path(self.path)
        if not path.endswith((".tar.gz", ".zip")) or not os.path.isfile(path):
            return super().do_GET()
        with open(path, "rb") as f: body = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        sent = math.ceil(len(body) * 0.4)
        try:
            self.wfile.write(body[:sent]); self.wfile.flush()
            while sent < len(body):
                time.sleep(1); self.wfile.write(body[sent:sent + 1]); self.wfile.flush(); sent += 1
        except OSError:
            pass
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), H).serve_forever()
' "$port" "$1" 2>>"$1.errors") &
  web_pid=$!
}
# The curl processes that fetch from the website (Wine shows a Windows program's command line).
curl_pids() {
  local dir
  for dir in /proc/[0-9]*; do
    grep -qaF "$website" "$dir/cmdline" 2>/dev/null && grep -qa curl "$dir/cmdline" 2>/dev/null &&
      echo "${dir#/proc/}"
  done
  return 0
}
