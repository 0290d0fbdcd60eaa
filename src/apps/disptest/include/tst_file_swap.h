// The test pages' file swaps: a system file is moved aside to "<path>.bak" for a test and put back
// afterwards. A copy always goes through a temporary file beside its target and a rename, so a
// target is never left half written; a ".bak" that a page finds at its opening is what an
// interrupted run left, and goes back first.
#pragma once
#include <cstdint>

extern "C" {
// Copies src over dst through "<dst>.tmp" and a rename: true when dst now holds src's bytes.
bool tst_swap_copy_into_place(const char* dst, const char* src);
// Copies the file to "<path>.bak", overwriting an older one (a test that puts another file in
// the file's place first).
void tst_swap_save(const char* path);
// Moves the file aside: refused (false, nothing changed) when "<path>.bak" exists already or the
// file cannot be read; else copies it to "<path>.bak", checks the copy byte for byte and only then
// deletes the file. True when the file was moved.
bool tst_swap_move_aside(const char* path);
// Puts "<path>.bak" back in the file's place and deletes it once the file holds its bytes; false
// when there was none or the copy failed (the ".bak" stays then).
bool tst_swap_restore(const char* path);
// True when both files read back the same bytes.
bool tst_swap_same_bytes(const char* a, const char* b);
}
