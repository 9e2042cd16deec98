#!/usr/bin/env bash
# The browser build's tests: builds the page (scripts/web-build.sh), then in
# Debian's headless Chromium through puppeteer-core runs the scenario files
# against the desktop driver's lines and plays the game by touch and keys
# (tests/web/). Needs the desktop build in build/ for the desktop's lines.
#   scripts/web-test.sh [DESKTOP_BUILD] [WEB_BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
desktop=${1:-build}
web=${2:-build-web}
source scripts/web-libs.sh

qf_web_test_install() {
  local missing=() p
  dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" || missing+=(chromium)
  # Node and npm may come from another packaging of Node.js (whose nodejs
  # carries npm and conflicts with Debian's npm): what counts is the command.
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    qf_sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive qf_sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  # puppeteer-core only: it never downloads a browser; Debian's Chromium is the one.
  if [ ! -d tests/web/node_modules/puppeteer-core ]; then
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
}

scripts/web-build.sh "$web"
qf_web_test_install
status=0
echo "-- the scenario files in the browser against the desktop's lines"
# Every family: the browser's driver takes screenshots too.
families=$(cd tests/scenarios && ls -d */ | tr -d /)
# shellcheck disable=SC2086
node tests/web/scenarios.js "$desktop/quillfen" "$web/site" tests/scenarios $families || status=1
echo "-- the game played in the browser"
node tests/web/game.test.js "$web/site" "$web/test-shots" || status=1
exit $status
