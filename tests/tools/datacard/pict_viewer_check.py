#!/usr/bin/python3
"""The demo data card's picture archive: the committed "pict_viewer.zip" equals a regeneration by
mk_pict_viewer.py, unzip's test passes it, ImageMagick reads each entry as a 1024 x 742 24-bit BMP
of many colours, and the card image carries the archive byte for byte (read with mtools' mcopy)
as "/pict_viewer/pict_viewer.zip".

Usage: pict_viewer_check.py <mk_pict_viewer.py> <committed pict_viewer.zip> <card image>
"""
import io
import os
import subprocess
import sys
import tempfile
import zipfile


def main():
    gen, committed, card = sys.argv[1:4]
    regen = subprocess.run([sys.executable, gen, "--check", committed], capture_output=True, text=True)
    assert regen.returncode == 0, regen.stderr
    subprocess.run(["unzip", "-tq", committed], check=True, capture_output=True)
    with open(committed, "rb") as f:
        data = f.read()
    with zipfile.ZipFile(io.BytesIO(data)) as z, tempfile.TemporaryDirectory() as d:
        names = z.namelist()
        assert names == ["pict1.bmp", "pict2.bmp", "pict3.bmp"], names
        for n in names:
            path = os.path.join(d, n)
            with open(path, "wb") as f:
                f.write(z.read(n))
            got = subprocess.run(["identify", "-format", "%m %w %h %z %k", path], check=True, capture_output=True,
                                 text=True).stdout.split()
            assert got[:4] == ["BMP3", "1024", "742", "8"], (n, got)
            assert int(got[4]) > 256, (n, "a picture of %s colours" % got[4])
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    on_card = subprocess.run(["mcopy", "-n", "-i", card, "::/pict_viewer/pict_viewer.zip", "-"], check=True,
                             capture_output=True, env=env).stdout
    assert on_card == data, "the card's pict_viewer.zip is not the committed archive"
    return 0


if __name__ == "__main__":
    sys.exit(main())
