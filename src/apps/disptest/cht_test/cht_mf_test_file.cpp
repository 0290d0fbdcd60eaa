// The logged file module test of the chart drawing layer: the in-memory chart file and a card
// file through open, size, seek, read and close, the directory length of a path, and chart file
// records whose fields no longer match, each check logged beside the value expected.
#include <cstring>

#include "cht_mf_test.h"
#include "cht_mf_test_steps.h"

namespace {

constexpr const char* TEST_START = "Test started...\r\n";
constexpr const char* TEST_STOP = "Test stopped.\r\n";
constexpr const char* MEM_FILE = "tmp_chrt.tcl";
constexpr const char* CARD_FILE = "/mnt/card0/test.txt";

// The reason is given negative, so subtracting it adds its size to op * 256: err_of(45, -9) is
// -(11520 + 9) = -11529. Operation and reason can both be read back from the magnitude, 0x2D09, as
// 0x2D = 45 and 9.
constexpr int32_t err_of(int32_t op, int32_t reason) { return -(op * 256 - reason); }

void valid_line(cht_mf_test_steps* run, uint32_t check, const cht_mf_file* f, bool expected) {
  cht_mf_test_handle(&run->log, check, f, expected);
}

// Card paths are opened as the chart task's own files: chart data names stay in the chart directory.
int32_t open_file(const char* name, cht_mf_file** f) {
  // The name is tested before std::strncmp, which may not be given null; a null name therefore
  // goes on to cht_mf_file_open.
  return name && std::strncmp(name, "/mnt/", 5) == 0 ? cht_mf_file_open_own(name, f) : cht_mf_file_open(name, f);
}

void open_check(cht_mf_test_steps* run, uint32_t check, const char* name, cht_mf_file** f, int32_t expected,
                bool valid) {
  *f = nullptr;
  // The pointer is cleared first, so an open that fails without writing to it is logged as an
  // invalid handle, not with the value of an earlier open.
  cht_mf_test_check(run, check, open_file(name, f), expected);
  valid_line(run, check, *f, valid);
}

void size_check(cht_mf_test_steps* run, uint32_t check, cht_mf_file* f, uint32_t* size, int32_t expected_size) {
  cht_mf_test_check(run, check, cht_mf_file_size(f, size), 1);
  // The size is read only after the call above has returned. It belongs to the caller, so a call
  // that fails without writing it logs the value of the check before.
  cht_mf_test_printf(&run->log, "Function on line %u returned size: %li, expected: %i\r\n", check, long(*size),
                     expected_size);
}

// The directory part of a path: 1 and its length, or the layer's failure.
int32_t path_len(const char* path, int32_t* length) {
  const int32_t n = cht_mf_dir_length(path);
  if (n < 0) return n;
  if (!length) return err_of(55, -9);
  *length = n;
  return 1;
}

void length_check(cht_mf_test_steps* run, uint32_t check, const char* path, int32_t expected) {
  // Starting from -1 keeps a failed call apart from a path with no directory part, whose expected
  // length is 0.
  int32_t length = -1;
  cht_mf_test_check(run, check, path_len(path, &length), 1);
  cht_mf_test_printf(&run->log, "Function on line %u returned length: %li, expected: %i\r\n", check, long(length),
                     expected);
}

// The read begins at the file's present position and from is the offset in text expected there, so
// each call depends on the seeks and reads before it. The zeroed buffer makes a read that delivers
// nothing log FALSE.
void read_check(cht_mf_test_steps* run, uint32_t check, cht_mf_file* f, const char* text, uint32_t from, uint32_t count) {
  char buf[32] = {};
  cht_mf_test_check(run, check, cht_mf_file_read(f, buf, count), 1);
  const bool same = count <= sizeof buf && std::memcmp(buf, text + from, count) == 0;
  cht_mf_test_printf(&run->log, "Function on line %u read was correct: %s, expected: TRUE\r\n", check,
                     same ? "TRUE" : "FALSE");
}

// As the checks below use it, origin 0 counts from the start, 1 from the present position and 2
// from the end.
void seek_check(cht_mf_test_steps* run, uint32_t check, cht_mf_file* f, int32_t offset, int32_t origin,
                int32_t expected) {
  cht_mf_test_check(run, check, cht_mf_file_seek(f, offset, origin), expected);
}

}  // namespace

extern "C" void cht_mf_test_file(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  char text[16];
  // Fifteen characters and the terminator fill the array exactly; len leaves the terminator out.
  std::memcpy(text, "This is a test!", sizeof text);
  const uint32_t len = 15;
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, 9, canvas, font, dc, TEST_START)) return;
  const int32_t open_bad = err_of(45, -9), size_bad = err_of(46, -9), seek_bad = err_of(47, -9);
  const int32_t read_bad = err_of(48, -9), close_bad = err_of(49, -9);
  cht_mf_file *M = nullptr, *T = nullptr, *X = nullptr;
  open_check(&run, 4556, nullptr, &X, open_bad, false);
  open_check(&run, 4562, "/mnt/card0/junk", &X, err_of(45, -2), false);
  open_check(&run, 4571, MEM_FILE, &M, 1, true);
  // Nothing here writes to the card file: it must already hold the 15 characters of text, or the
  // size and read checks on T log differences.
  open_check(&run, 4580, CARD_FILE, &T, 1, true);
  cht_mf_test_check(&run, 4589, open_file(CARD_FILE, nullptr), open_bad);
  uint32_t size = 0, t = 0;
  // The memory file is expected empty, the state in which the end of this test leaves it.
  size_check(&run, 4606, M, &size, 0);
  // The terminator is copied too but stays outside the file, as the size is set to 15.
  std::memcpy(cht_mf_mem_buffer(), text, len + 1);
  cht_mf_mem_set_size(len);
  size_check(&run, 4614, M, &size, 15);
  // This size is used again as the byte count of the card reads: t is 15 and t / 2 is 7.
  size_check(&run, 4620, T, &t, 15);
  cht_mf_test_check(&run, 4626, cht_mf_file_size(nullptr, nullptr), size_bad);
  length_check(&run, 4640, MEM_FILE, 0);
  // The length takes in the closing slash: "/mnt/card0/" is 11 characters.
  length_check(&run, 4646, CARD_FILE, 11);
  cht_mf_test_check(&run, 4652, path_len(nullptr, nullptr), err_of(55, -9));

  seek_check(&run, 4669, T, 0, 0, 1);
  read_check(&run, 4681, T, text, 0, t);
  seek_check(&run, 4687, T, 0, 0, 1);
  read_check(&run, 4690, T, text, 0, t / 2);
  // A move of 0 from the present position keeps it at 7, where the last read stopped, so the next
  // read expects characters 7 to 13.
  seek_check(&run, 4699, T, 0, 1, 1);
  read_check(&run, 4702, T, text, 7, 7);
  seek_check(&run, 4711, T, 0, 2, 1);
  seek_check(&run, 4714, T, -1, 1, 1);
  read_check(&run, 4717, T, text, len - 1, 1);
  seek_check(&run, 4726, T, -1, 2, 1);
  read_check(&run, 4730, T, text, len - 1, 1);

  seek_check(&run, 4741, M, 0, 0, 1);
  seek_check(&run, 4750, M, -1, 0, seek_bad);
  // The memory file holds 15 bytes, so 16 lies past its end. Both refused seeks must leave the
  // position at 0, since the next read expects the first character.
  seek_check(&run, 4754, M, int32_t(len + 1), 0, seek_bad);
  seek_check(&run, 4758, M, 0, 1, 1);
  read_check(&run, 4761, M, text, 0, 1);
  seek_check(&run, 4767, M, -1, 1, 1);
  read_check(&run, 4770, M, text, 0, 1);
  // The read before left the position at 1, so -2 would lead to -1.
  seek_check(&run, 4776, M, -2, 1, seek_bad);
  seek_check(&run, 4780, M, 0, 2, 1);
  char one = 0;
  // At the end of the file even one byte is too many; the reason is -3, not the -9 of a bad
  // argument.
  cht_mf_test_check(&run, 4783, cht_mf_file_read(M, &one, 1), err_of(48, -3));
  seek_check(&run, 4787, M, -1, 2, 1);
  read_check(&run, 4790, M, text, len - 1, 1);
  // The cast comes before the minus sign because len is unsigned; 15 - 16 gives -1, before the
  // start.
  seek_check(&run, 4796, M, -int32_t(len + 1), 2, seek_bad);
  // The same move before the start is expected to give reason -14 on the card file and -9 on the
  // memory file.
  seek_check(&run, 4803, T, -1, 0, err_of(47, -14));
  seek_check(&run, 4810, nullptr, 0, 0, seek_bad);
  cht_mf_test_check(&run, 4814, cht_mf_file_read(nullptr, nullptr, 1), read_bad);

  // A record whose in-memory mark no longer holds; the fields are planted only in a record that
  // was opened (a failed open leaves an error value, which the calls refuse all the same).
  const bool m_open = cht_mf_test_handle_valid(M), t_open = cht_mf_test_handle_valid(T);
  // The mark is kept because the later size check and the close of M need the record whole again.
  const uint8_t mark = m_open ? M->memory : 0;
  if (m_open) M->memory = 6;
  seek_check(&run, 4823, M, 0, 0, seek_bad);
  cht_mf_test_check(&run, 4827, cht_mf_file_read(M, &one, 1), read_bad);
  cht_mf_test_check(&run, 4831, cht_mf_file_size(M, &size), size_bad);
  if (m_open) M->memory = mark;

  seek_check(&run, 4850, T, 0, 0, 1);
  char buf[32];
  cht_mf_test_check(&run, 4853, cht_mf_file_read(T, buf, uint32_t(-1)), err_of(48, -3));
  // A record whose file handle is gone.
  const int32_t handle = t_open ? T->handle : 0;
  if (t_open) T->handle = 0;
  seek_check(&run, 4862, T, 0, 0, seek_bad);
  cht_mf_test_check(&run, 4865, cht_mf_file_size(T, &t), size_bad);
  cht_mf_test_check(&run, 4868, cht_mf_file_read(T, buf, t), read_bad);
  if (t_open) T->handle = 0;
  cht_mf_test_check(&run, 4890, cht_mf_file_close(T), close_bad);
  if (t_open) T->handle = handle;
  // As an unsigned size this is 4294967281. It is planted while M is still open, because the size
  // is asked for through M.
  cht_mf_mem_set_size(uint32_t(-15));
  cht_mf_test_check(&run, 4903, cht_mf_file_size(M, &size), err_of(46, -10));
  cht_mf_test_check(&run, 4920, cht_mf_file_close(M), 1);
  cht_mf_test_check(&run, 4923, cht_mf_file_close(T), 1);
  cht_mf_test_check(&run, 4926, cht_mf_file_close(nullptr), close_bad);
  // Text and size are cleared so that the next run finds the memory file empty again.
  std::memset(cht_mf_mem_buffer(), 0, len);
  cht_mf_mem_set_size(0);
  cht_mf_test_end(&run, TEST_STOP);
}
