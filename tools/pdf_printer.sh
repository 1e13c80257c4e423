#!/usr/bin/env bash
# Makes the print queue the Win32 tests print on: a "PlatewellPDF" queue of the PDF
# backend, the default printer, writing its files into OUT (emptied first). Starts the
# print daemon when it is not running (no service manager is needed). Fails when the
# queue cannot be made. Runs as root; a second run changes nothing but OUT's contents.
#   bash tools/pdf_printer.sh OUT
set -euo pipefail
out=$1
queue=PlatewellPDF
conf=/etc/cups/cups-pdf.conf

say() { printf '[printer] %s\n' "$*"; }
fail() { echo "[printer] $*" >&2; exit 1; }

command -v cupsd >/dev/null && command -v lpadmin >/dev/null || fail "the print daemon is not installed"
[ -x /usr/lib/cups/backend/cups-pdf ] || fail "the PDF backend is not installed"

rm -rf "$out"
mkdir -p "$out"
chmod 1777 "$out"
out=$(cd "$out" && pwd)

# The backend's settings: every file into OUT, named after the job's number and title.
want=$(printf 'Out %s\nAnonDirName %s\nLabel 2\n' "$out" "$out")
have=$(grep -E '^(Out|AnonDirName|Label) ' "$conf" 2>/dev/null || true)
changed=0
if [ "$have" != "$want" ]; then
  sed -i -E '/^(Out|AnonDirName|Label) /d' "$conf"
  printf '%s\n' "$want" >> "$conf"
  changed=1
fi

daemon_up() { lpstat -r 2>/dev/null | grep -q 'is running'; }
if daemon_up && [ $changed = 1 ]; then
  # The backend reads its settings per job, so a running daemon needs no restart.
  say "PDF output now in $out"
fi
if ! daemon_up; then
  say "starting the print daemon"
  mkdir -p /run/cups
  cupsd
  for _ in $(seq 1 100); do daemon_up && break; sleep 0.1; done
  daemon_up || fail "the print daemon did not start"
fi

if ! lpstat -p "$queue" >/dev/null 2>&1; then
  ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt\.ppd/{print $1; exit}')
  [ -n "$ppd" ] || ppd=$(lpinfo -m 2>/dev/null | awk 'tolower($0) ~ /cups-pdf/{print $1; exit}')
  [ -n "$ppd" ] || fail "no PDF printer model found"
  say "adding queue $queue ($ppd)"
  lpadmin -p "$queue" -E -v cups-pdf:/ -m "$ppd"
fi
cupsenable "$queue" >/dev/null 2>&1 || true
cupsaccept "$queue" >/dev/null 2>&1 || true
lpadmin -d "$queue"
lpoptions -d "$queue" >/dev/null
cancel -a "$queue" >/dev/null 2>&1 || true

lpstat -p "$queue" >/dev/null 2>&1 || fail "queue $queue is missing"
[ "$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')" = "$queue" ] \
  || fail "queue $queue is not the default printer"
say "queue $queue ready, PDF files in $out"
