#!/usr/bin/env python3
"""The embedded loader's test images of the file layer's self-test (the card's "fil_elf test").

Assembles and links ten ELF32 images with binutils (as --32, ld -m elf_i386, each placed at a page
range of its own in the process mapping area), then damages six of them by byte patches at the
offsets that pyelftools reports of the intact image:

  sys_cdp_skey.exe                 intact; needs "/mnt/card0/fil_elf test/resbank.dll"; defines "test"
  sys_cdp_skey2.exe                intact
  sys_iohub_b.exe                  intact; needs nothing, defines no "test"
  only_prog_hdr.exe                its section header table taken away (header fields zeroed, the
                                   file cut where the table began): only program headers remain
  bad_shf_flags.exe                the .bss section's flags made executable (no file bytes to map)
  sys_cdp_skey_bad_dll_needed.exe  as sys_cdp_skey.exe, its needed library's name beyond the
                                   dynamic string table
  truncated_section.exe            the .text section running past the end of the file
  resbank.dll                      intact library; needs nothing
  bad_dynamic_sec.exe              the dynamic section's string-table address outside every
                                   loadable segment
  bad_mmap_addr.exe                the .text section placed past the process mapping area (its
                                   page offset kept)

Every image holds SYS_dll_main, an initialised word and a cleared buffer. The output is the same
at every run for the same binutils.

Usage: mk_elf_test_images.py <out directory>
"""
import io
import os
import struct
import subprocess
import sys
import tempfile

from elftools.elf.elffile import ELFFile

CARD_DIR = '/mnt/card0/fil_elf test'
RESBANK = CARD_DIR + '/resbank.dll'
# The end of the area a process maps libraries in.
MAP_END = 0x60000000

SHF_WRITE, SHF_ALLOC, SHF_EXECINSTR = 0x1, 0x2, 0x4
SHDR_FLAGS, SHDR_ADDR, SHDR_SIZE = 8, 12, 20       # field offsets in an Elf32_Shdr
EHDR_SHOFF, EHDR_SHNUM, EHDR_SHSTRNDX = 32, 48, 50  # field offsets in the Elf32_Ehdr
DYN_ENTRY, DYN_VAL = 8, 4                          # size and value offset of an Elf32_Dyn

# name, base address, defines "test", needs resbank.dll
IMAGES = [
    ('sys_cdp_skey.exe', 0x5A000000, True, True),
    ('sys_cdp_skey2.exe', 0x5A100000, False, False),
    ('sys_iohub_b.exe', 0x5A200000, False, False),
    ('only_prog_hdr.exe', 0x5A300000, True, False),
    ('bad_shf_flags.exe', 0x5A400000, False, False),
    ('sys_cdp_skey_bad_dll_needed.exe', 0x5A500000, True, True),
    ('truncated_section.exe', 0x5A600000, False, False),
    ('resbank.dll', 0x5A700000, False, False),
    ('bad_dynamic_sec.exe', 0x5A800000, False, False),
    ('bad_mmap_addr.exe', 0x5A900000, False, False),
]


def source(word, with_test):
    s = ('.text\n.globl SYS_dll_main\n.type SYS_dll_main,@function\nSYS_dll_main:\n movl $1,%eax\n ret\n')
    if with_test:
        s += '.globl test\n.type test,@function\ntest:\n ret\n'
    s += ('.data\n.globl data_word\ndata_word:\n .long 0x%08X\n'
          '.bss\n.globl bss_buf\nbss_buf:\n .zero 256\n' % word)
    return s


def link(tmp, name, base, with_test, needed):
    src = os.path.join(tmp, name + '.s')
    obj = src + '.o'
    with open(src, 'w') as f:
        f.write(source(base >> 20, with_test))
    subprocess.run(['as', '--32', '-o', obj, src], check=True)
    out = os.path.join(tmp, name)
    soname = RESBANK if name == 'resbank.dll' else name
    cmd = ['ld', '-m', 'elf_i386', '-shared', '--hash-style=sysv', '--build-id=none',
           '-Ttext-segment=0x%X' % base, '-soname', soname, '-o', out, obj]
    if needed:
        cmd.append(needed)
    subprocess.run(cmd, check=True)
    with open(out, 'rb') as f:
        return bytearray(f.read())


def elf_of(data):
    return ELFFile(io.BytesIO(bytes(data)))


def shdr_at(elf, name):
    """File offset of the section header of the section named."""
    return elf['e_shoff'] + elf.get_section_index(name) * elf['e_shentsize']


def dyn_val_at(elf, tag):
    """File offset of the value of the dynamic section's first entry of the tag."""
    dyn = elf.get_section_by_name('.dynamic')
    for i, t in enumerate(dyn.iter_tags()):
        if t.entry.d_tag == tag:
            return dyn['sh_offset'] + i * DYN_ENTRY + DYN_VAL
    raise SystemExit('no %s entry' % tag)


def put32(data, at, value):
    struct.pack_into('<I', data, at, value)


def only_prog_hdr(data):
    elf = elf_of(data)
    cut = elf['e_shoff']
    put32(data, EHDR_SHOFF, 0)
    struct.pack_into('<HH', data, EHDR_SHNUM, 0, 0)
    return data[:cut]


def bad_shf_flags(data):
    at = shdr_at(elf_of(data), '.bss') + SHDR_FLAGS
    put32(data, at, SHF_WRITE | SHF_ALLOC | SHF_EXECINSTR)
    return data


def bad_dll_needed(data):
    elf = elf_of(data)
    strsz = next(t.entry.d_val for t in elf.get_section_by_name('.dynamic').iter_tags() if t.entry.d_tag == 'DT_STRSZ')
    put32(data, dyn_val_at(elf, 'DT_NEEDED'), strsz + 0x100)
    return data


def truncated_section(data):
    elf = elf_of(data)
    text = elf.get_section_by_name('.text')
    put32(data, shdr_at(elf, '.text') + SHDR_SIZE, len(data) - text['sh_offset'] + 0x1000)
    return data


def bad_dynamic_sec(data):
    put32(data, dyn_val_at(elf_of(data), 'DT_STRTAB'), 0xFFFF0000)
    return data


def bad_mmap_addr(data):
    elf = elf_of(data)
    text = elf.get_section_by_name('.text')
    put32(data, shdr_at(elf, '.text') + SHDR_ADDR, MAP_END + text['sh_offset'])
    return data


DAMAGE = {
    'only_prog_hdr.exe': only_prog_hdr,
    'bad_shf_flags.exe': bad_shf_flags,
    'sys_cdp_skey_bad_dll_needed.exe': bad_dll_needed,
    'truncated_section.exe': truncated_section,
    'bad_dynamic_sec.exe': bad_dynamic_sec,
    'bad_mmap_addr.exe': bad_mmap_addr,
}


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        built = {}
        resbank = link(tmp, 'resbank.dll', 0x5A700000, False, None)
        for name, base, with_test, needs in IMAGES:
            if name == 'resbank.dll':
                built[name] = resbank
                continue
            data = link(tmp, name, base, with_test, os.path.join(tmp, 'resbank.dll') if needs else None)
            built[name] = DAMAGE[name](data) if name in DAMAGE else data
        for name, data in built.items():
            with open(os.path.join(out, name), 'wb') as f:
                f.write(data)


if __name__ == '__main__':
    main()
