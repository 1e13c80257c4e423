#!/usr/bin/env python3
"""The independent check of the EPS and DCS writer's files (written by eps_samples):

- Ghostscript renders every EPS, DCS 1.0 plate and master, DCS 2.0 file and each plate
  cut out of it (tiff32nc and tiffgray, -dEPSCrop) without an error;
- in every body the bytes after the "beginimage" line up to "\\n\\r%%EndBinary" number
  exactly the "%%BeginBinary" value;
- DCS 2.0: each "%%PlateFile" offset points at "%!PS-Adobe-3.0 EPSF-3.0" and offset +
  length ends at the plate's "grestore\\r\\n"; without resources and proof the cyan plate
  starts at byte 800;
- DOS header: C5 D0 D3 C6, 30, the PostScript length, 0, 0, the preview's offset and
  length, FF FF, and tiffinfo reads the preview;
- each CMYK channel of the composite EPS rendered by tiff32nc equals 255 minus the
  matching plate rendered by tiffgray, within 1.
"""
import os
import re
import struct
import subprocess
import sys

samples, out = sys.argv[1], sys.argv[2]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def run(args):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def render(path, device):
    target = path + "." + device + ".tif"
    result = run(["gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=" + device, "-r72",
                  "-sOutputFile=" + target, path])
    if result.returncode != 0 or "Error" in result.stdout:
        fail("%s: Ghostscript %s fails: %s" % (os.path.basename(path), device, result.stdout.strip()[-300:]))
        return None
    return target


def raw_pixels(tif, kind):
    raw = tif + "." + kind
    result = run(["convert", tif, "-depth", "8", kind + ":" + raw])
    if result.returncode != 0:
        fail("%s: ImageMagick cannot read it" % tif)
        return None
    with open(raw, "rb") as f:
        return f.read()


def check_byte_counts(name, data):
    bodies = 0
    for m in re.finditer(rb"%%BeginBinary: *(\d+)\n", data):
        count = int(m.group(1))
        begin = data.find(b"beginimage\n", m.end())
        if begin != m.end():
            fail("%s: no beginimage line after the byte count at %d" % (name, m.start()))
            continue
        start = begin + len(b"beginimage\n")
        if data[start + count:start + count + 13] != b"\n\r%%EndBinary":
            fail("%s: %d bytes after beginimage at %d do not end at \\n\\r%%%%EndBinary" % (name, count, start))
        bodies += 1
    return bodies


def check_dos_header(name, data, path):
    if data[:4] != b"\xc5\xd0\xd3\xc6":
        return
    start, ps_length, meta, meta_length, preview, preview_length = struct.unpack_from("<6I", data, 4)
    if start != 30 or meta != 0 or meta_length != 0 or data[28:30] != b"\xff\xff":
        fail("%s: DOS header fields %r" % (name, (start, meta, meta_length, data[28:30])))
    if data[30:53] != b"%!PS-Adobe-3.0 EPSF-3.0":
        fail("%s: the PostScript does not start at 30" % name)
    if preview + preview_length != len(data) or preview < 30 + ps_length:
        fail("%s: preview at %d, %d bytes, in a file of %d" % (name, preview, preview_length, len(data)))
    tiff = path + ".preview.tif"
    with open(tiff, "wb") as f:
        f.write(data[preview:preview + preview_length])
    info = run(["tiffinfo", tiff])
    if info.returncode != 0 or "Image Width: 96 Image Length: 64" not in info.stdout:
        fail("%s: tiffinfo does not read the preview: %s" % (name, info.stdout[-200:]))


def cut_dcs2_plates(name, data, path):
    plates = []
    for colour in ("Cyan", "Magenta", "Yellow", "Black"):
        m = re.search(rb"%%PlateFile: \(" + colour.encode() + rb"\) EPS #(\d{9,}) (\d{9,})\r\n", data)
        if not m:
            fail("%s: no plate line for %s" % (name, colour))
            return []
        offset, length = int(m.group(1)), int(m.group(2))
        if data[offset:offset + 23] != b"%!PS-Adobe-3.0 EPSF-3.0":
            fail("%s: the %s offset %d does not point at a plate" % (name, colour, offset))
        if data[offset + length - 10:offset + length] != b"grestore\r\n":
            fail("%s: the %s plate does not end at offset + length" % (name, colour))
        plate = "%s.%s.eps" % (path, colour.lower())
        with open(plate, "wb") as f:
            f.write(data[offset:offset + length])
        plates.append((offset, plate))
    plain = b"%BeginPhotoshop" not in data and b"%ImageData" not in data[:plates[0][0]]
    if plain and plates[0][0] != 800:
        fail("%s: the cyan plate starts at %d, not 800" % (name, plates[0][0]))
    return [p for _, p in plates]


def check_agreement(composite, plates):
    tif = render(composite, "tiff32nc")
    cmyk = raw_pixels(tif, "cmyk") if tif else None
    if cmyk is None:
        return
    for channel, plate in enumerate(plates):
        gray_tif = render(plate, "tiffgray")
        gray = raw_pixels(gray_tif, "gray") if gray_tif else None
        if gray is None or len(gray) * 4 != len(cmyk):
            fail("%s: plate and composite sizes differ" % plate)
            continue
        worst = max(abs(cmyk[4 * i + channel] - (255 - gray[i])) for i in range(len(gray)))
        if worst > 1:
            fail("%s: channel %d of %s differs from 255 - plate by %d" % (plate, channel, composite, worst))
        else:
            print("%s agrees with channel %d of %s" % (os.path.basename(plate), channel, os.path.basename(composite)))


os.makedirs(out, exist_ok=True)
result = run([samples, out])
if result.returncode != 0:
    print(result.stdout, file=sys.stderr)
    sys.exit(1)

plates_of = {}
to_render = []
with open(os.path.join(out, "manifest.txt")) as manifest:
    entries = [line.split() for line in manifest if line.strip()]
for name, kind in entries:
    path = os.path.join(out, name)
    with open(path, "rb") as f:
        data = f.read()
    if check_byte_counts(name, data) == 0 and kind != "dcs1":
        fail("%s: no image body" % name)
    check_dos_header(name, data, path)
    to_render.append(path)
    if kind == "dcs2":
        cut = cut_dcs2_plates(name, data, path)
        to_render += cut
        plates_of[name] = cut
    if kind == "dcs1":
        names = [re.search(keyword + rb": (.*)\r\n", data) for keyword in
                 (b"%%CyanPlate", b"%%MagentaPlate", b"%%YellowPlate", b"%%BlackPlate")]
        if not all(names):
            fail("%s: plate lines missing" % name)
        else:
            plates_of[name] = [os.path.join(out, m.group(1).decode()) for m in names]

for path in to_render:
    for device in ("tiff32nc", "tiffgray"):
        render(path, device)

for composite, dcs in (("cmyk_bin.eps", "dcs1_bin.eps"), ("cmyk_bin.eps", "dcs2_bin.eps"),
                       ("cmyk_hex.eps", "dcs1_hex.eps"), ("cmyk_hex.eps", "dcs2_hex.eps")):
    check_agreement(os.path.join(out, composite), plates_of.get(dcs, []))

print("%d files rendered by Ghostscript" % len(to_render))
sys.exit(1 if failures else 0)
