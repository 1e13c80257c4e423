#!/usr/bin/env bash
# The host side of the real-printer tests: the PDF files the print queue wrote for them
# into OUT, read by the PDF tools (pdfinfo, pdftotext, pdftoppm).
#   printed_pdfs.sh OUT
set -u
out=$1
fail=0

check() {  # description, command...
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }
has_text() { pdftotext -layout "$1" - 2>/dev/null | grep -qF -- "$2"; }

# The image page: one page with the title and the processing info, and the image in
# its frame, red left and blue right.
page=$out/image_page.pdf
check "image page: a file" test -s "$page"
check "image page: 1 page" test "$(pages "$page")" = 1
check "image page: the title" has_text "$page" "News - "
# The text tools give one blank for any gap, so the two blanks of the processing info
# are measured: each of its two-blank gaps is wider than 1.5 single ones.
check "image page: the processing info" python3 - "$page" <<'PY'
import re, subprocess, sys
html = subprocess.run(['pdftotext', '-bbox', sys.argv[1], '-'], capture_output=True, check=True).stdout.decode()
words = [(float(a), float(b), float(c), w) for a, b, c, w in
         re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>', html)]
want = ['18.0', 'MByte', '10.0*6.7', 'inch', '300.0', 'pixel/inch']
for i in range(len(words) - len(want) + 1):
    run = words[i:i + len(want)]
    if [w for *_, w in run] == want and len({round(y) for _, y, _, _ in run}) == 1:
        gap = lambda k: run[k + 1][0] - run[k][2]
        single = gap(0)
        assert gap(1) > 1.5 * single and gap(3) > 1.5 * single, (gap(0), gap(1), gap(3))
        print('gaps', gap(0), gap(1), gap(3))
        break
else:
    raise SystemExit('no line "18.0 MByte  10.0*6.7 inch  300.0 pixel/inch"')
PY
check "image page: frame and halves" python3 - "$page" <<'PY'
import subprocess, sys
ppm = subprocess.run(['pdftoppm', '-r', '50', '-singlefile', sys.argv[1]], capture_output=True, check=True).stdout
# Binary PPM: P6, width, height, maximum, then the pixels.
fields = ppm.split(maxsplit=4)
w, h, pixels = int(fields[1]), int(fields[2]), fields[4]
at = lambda x, y: tuple(pixels[(y * w + x) * 3:(y * w + x) * 3 + 3])
red = lambda p: p[0] > 200 and p[1] < 60 and p[2] < 60
blue = lambda p: p[2] > 200 and p[0] < 60 and p[1] < 60
dark = lambda p: max(p) < 90
reds = [(x, y) for y in range(h) for x in range(w) if red(at(x, y))]
blues = [(x, y) for y in range(h) for x in range(w) if blue(at(x, y))]
assert len(reds) > 1000 and len(blues) > 1000, (len(reds), len(blues))
left, right = max(x for x, _ in reds), min(x for x, _ in blues)
assert left < right, ('red lies left of blue', left, right)
x0, x1 = min(x for x, _ in reds), max(x for x, _ in blues)
y0, y1 = min(y for _, y in reds), max(y for _, y in reds)
middle = (y0 + y1) // 2
# The frame: dark pixels just outside the image on its left and its right.
assert any(dark(at(x, middle)) for x in range(max(0, x0 - 4), x0)), 'no frame on the left'
assert any(dark(at(x, middle)) for x in range(x1 + 1, min(w, x1 + 5))), 'no frame on the right'
print('image', x0, y0, x1, y1, 'of', w, h)
PY

# The index sheet: one page of five thumbnails, one above the other.
sheet=$out/index_sheet.pdf
check "index sheet: a file" test -s "$sheet"
check "index sheet: 1 page" test "$(pages "$sheet")" = 1
check "index sheet: five thumbnails" python3 - "$sheet" <<'PY'
import subprocess, sys
ppm = subprocess.run(['pdftoppm', '-r', '50', '-singlefile', sys.argv[1]], capture_output=True, check=True).stdout
fields = ppm.split(maxsplit=4)
w, h, pixels = int(fields[1]), int(fields[2]), fields[4]
def red_row(y):
    row = pixels[y * w * 3:(y + 1) * w * 3]
    return any(row[i] > 200 and row[i + 1] < 60 and row[i + 2] < 60 for i in range(0, len(row), 3))
runs, inside = 0, False
for y in range(h):
    r = red_row(y)
    runs += r and not inside
    inside = r
assert runs == 5, runs
PY

# The history: the page count and the lines of each page as the test expected them.
history=$out/history.pdf
check "history: a file" test -s "$history"
if [ -s "$out/history_pages.txt" ]; then
  read -r -a counts < "$out/history_pages.txt"
  check "history: ${#counts[@]} pages" test "$(pages "$history")" = "${#counts[@]}"
  for i in "${!counts[@]}"; do
    n=$((i + 1))
    got=$(pdftotext -f $n -l $n -layout "$history" - 2>/dev/null | grep -c 'history line ')
    check "history: page $n holds ${counts[$i]} lines (got $got)" test "$got" = "${counts[$i]}"
  done
  check "history: the first and the last line" sh -c \
    "pdftotext '$history' - | grep -qx 'history line 0' && pdftotext '$history' - | grep -qx 'history line $((counts[0] * 2 + 3))'"
else
  echo "FAILED: history: no page counts noted"; fail=1
fi
long=$out/history_long_line.pdf
check "longest history line: a file" test -s "$long"
check "longest history line: 1 page" test "$(pages "$long")" = 1
check "longest history line: printed whole" python3 - "$long" "$out/history_long_line.txt" <<'PY'
import subprocess, sys
text = subprocess.run(['pdftotext', sys.argv[1], '-'], capture_output=True, check=True).stdout.decode()
want = open(sys.argv[2]).read().rstrip('\n')
got = ' '.join(text.split())
assert ' '.join(want.split()) in got, got[:400]
assert 'after the long line' in got
assert sum(1 for line in text.splitlines() if 'word1' in line) >= 2, 'the line continues on the next lines'
PY

exit $fail
