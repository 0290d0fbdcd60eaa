#!/usr/bin/env python3
"""The input set of the FIL TEST page's zip-archive suite.

Writes <out>/zip_test/input: the plain archive zip_test.zip (deflated and stored entries, an empty
one and a subdirectory), the encrypted archives (7z's AES-256 and zip's traditional encryption
with the configuration archives' password, 7z's AES-256 with the system loader's), the damaged
archives (byte patches of zipfile's archives, zip's bzip2 entries, an unsafe and an over-long
target name) and the directory nametolongggggggg_dir, whose one entry has a name too long for the
unit's file system (the FAT card holds it; the walk that meets it refuses it).

The two passwords are read from the kernel's settings file, the file the unit reads them from; they
are handed to zip and 7z on their command lines only and never printed.

The entries carry fixed dates and fixed content, so the plain and damaged archives are the same at
every run; the encrypted ones differ by the random salt and header bytes that the tools draw.

Usage: mk_zip_test_input.py <krnl_settings.ini> <out directory>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

# The date of every entry and of every file the tools read.
STAMP = (2020, 5, 6, 7, 8, 10)
STAMP_EPOCH = 1588749490  # 2020-05-06 07:18:10 UTC, an even second for FAT and zip dates
LONG_NAME = 'l' * 60 + '.txt'


def read_settings(path):
    """The settings file as the kernel reads it: key=value lines, ';' starts a comment line."""
    out = {}
    with open(path, 'rb') as f:
        for raw in f:
            line = raw.rstrip(b'\r\n')
            if not line or line.startswith(b';') or b'=' not in line:
                continue
            key, value = line.split(b'=', 1)
            if key and key.decode('latin-1') not in out:
                out[key.decode('latin-1')] = value
    return out


def data(n, seed):
    """n bytes of runs of letters and of pseudo-random bytes, 64 bytes each."""
    out = bytearray()
    for i in range(n):
        seed = (seed * 1103515245 + 12345) & 0xffffffff
        out.append((seed >> 24) if (i // 64) % 2 else 97 + i % 26)
    return bytes(out)


FILES = [('readme.txt', b'zip test archive\n' * 40), ('table.bin', data(9000, 3)), ('one.txt', b'1'),
         ('empty.dat', b'')]


def mk(name, entries):
    with zipfile.ZipFile(name, 'w') as z:
        for n, b, m in entries:
            z.writestr(zipfile.ZipInfo(n, STAMP), b, m)


def patch(src, dst, at, b):
    with open(src, 'rb') as f:
        d = bytearray(f.read())
    d[at(d):at(d) + len(b)] = b
    with open(dst, 'wb') as f:
        f.write(bytes(d))


def run(args, cwd):
    """A tool run quietly; its output shown on failure without the command line (it holds a password)."""
    r = subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode:
        sys.stderr.write('%s failed (%d):\n%s\n' % (args[0], r.returncode, r.stdout.decode('latin-1')))
        sys.exit(1)


def make_plain_and_damaged(inp, work):
    D, S = zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED
    mk(os.path.join(inp, 'zip_test.zip'),
       [('readme.txt', FILES[0][1], D), ('table.bin', FILES[1][1], D), ('one.txt', b'1', S),
        ('stored.bin', data(700, 9), S), ('empty.dat', b'', S), ('docs/notes.txt', b'notes\n' * 300, D)])
    plain = os.path.join(work, 'plain.zip')
    mk(plain, [('a.txt', b'plain a\n' * 50, D), ('b.txt', b'plain b\n' * 50, S)])
    with open(plain, 'rb') as f:
        p = f.read()
    with open(os.path.join(inp, 'bad_zip_no_cd.zip'), 'wb') as f:
        f.write(p[:p.find(b'PK\x01\x02')])
    patch(plain, os.path.join(inp, 'bad_zip_invalid_cd_end_sig.zip'), lambda d: d.find(b'PK\x05\x06'), b'PK\x05\x07')
    patch(plain, os.path.join(inp, 'bad_zip_invalid_cd_sig.zip'), lambda d: d.find(b'PK\x01\x02'), b'PK\x01\x03')
    patch(plain, os.path.join(inp, 'bad_zip_invalid_file_hdr_sig.zip'), lambda d: 0, b'PK\x03\x05')
    mk(os.path.join(inp, 'bad_zip_invalid_name.zip'), [('../escape.txt', b'out', S)])
    # Two entries that extract and one whose target path is longer than any the unit takes.
    mk(os.path.join(inp, 'bad_zip_test.zip'),
       [('unzip_bad_test/a.txt', b'bad test a\n', D), ('unzip_bad_test/sub/b.txt', b'bad test b\n', S),
        ('unzip_bad_test/' + 'l' * 160 + '.txt', b'no', S)])
    # Damaged entry data: the deflate stream, and the bytes of a stored entry (30-byte local header, 5-byte name).
    corr = os.path.join(work, 'corr.zip')
    mk(corr, [('c.txt', b'corrupted deflate ' * 200, D)])
    patch(corr, os.path.join(inp, 'bad_zip_corrupted_file.zip'), lambda d: 30 + 5 + 20, b'\xff\x00\xff')
    corr0 = os.path.join(work, 'corr0.zip')
    mk(corr0, [('c.txt', b'corrupted stored ' * 20, S)])
    patch(corr0, os.path.join(inp, 'bad_zip_corrupted_file_nocompr.zip'), lambda d: 30 + 5 + 10, b'#')


def make_tool_archives(inp, files, cfg, ldr):
    rel = os.path.relpath(inp, files)
    run(['zip', '-q', '-X', '-Z', 'bzip2', os.path.join(rel, 'bad_zip_unsupported_bzip_compr.zip'),
         'readme.txt', 'table.bin'], files)
    run(['7z', 'a', '-tzip', '-mem=AES256', b'-p' + cfg, os.path.join(rel, 'zip_test_enc_aes256_cfg_pwd.zip'),
         'readme.txt', 'table.bin', 'one.txt'], files)
    run(['zip', '-q', '-X', '-P', cfg, os.path.join(rel, 'zip_test_enc_orig_cfg_pwd.zip'), 'readme.txt', 'table.bin'],
        files)
    run(['7z', 'a', '-tzip', '-mem=AES256', b'-p' + ldr, os.path.join(rel, 'zip_test_enc_mult_sys_pwd.zip'),
         'readme.txt', 'table.bin', 'one.txt', 'empty.dat'], files)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    settings = read_settings(sys.argv[1])
    cfg, ldr = settings.get('cfg_arch_password_1', b''), settings.get('ldr_password_1', b'')
    if not cfg or not ldr:
        sys.stderr.write('%s: cfg_arch_password_1 or ldr_password_1 not set\n' % sys.argv[1])
        return 1
    top = os.path.join(sys.argv[2], 'zip_test')
    inp = os.path.join(top, 'input')
    shutil.rmtree(top, ignore_errors=True)
    os.makedirs(os.path.join(inp, 'nametolongggggggg_dir'))
    with tempfile.TemporaryDirectory(dir=sys.argv[2]) as work:
        files = os.path.join(work, 'f')
        os.makedirs(files)
        for n, b in FILES:
            with open(os.path.join(files, n), 'wb') as f:
                f.write(b)
            os.utime(os.path.join(files, n), (STAMP_EPOCH, STAMP_EPOCH))
        make_plain_and_damaged(inp, work)
        make_tool_archives(inp, files, cfg, ldr)
    for n, b in [('kept.txt', b'kept'), (LONG_NAME, b'too long a name')]:
        with open(os.path.join(inp, 'nametolongggggggg_dir', n), 'wb') as f:
            f.write(b)
    for d, _, names in os.walk(top):
        for n in names + ['']:
            os.utime(os.path.join(d, n), (STAMP_EPOCH, STAMP_EPOCH))
    return 0


if __name__ == '__main__':
    sys.exit(main())
