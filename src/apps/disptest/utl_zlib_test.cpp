// The zlib self-test of the UTL TEST page: twelve checks of the compressor's error returns,
// eight of the decompressor's, and round trips of a fixed text and of random data through 62
// configurations, each with its expected outcome. The library runs in the test's own work areas;
// the test gives up the processor every 512 library rounds and every 5,000 ms between records.
// The checks that write into the library's private state are left out: their states cannot be
// reached through the library's interface.
#include "utl_zlib_test.h"

#include <cstring>

#include "hwm_pvg.h"
#include "tsk_usr.h"
#include "utl_rpt.h"
#include "utl_zlib_area.h"

namespace {

const char SRC[] = "UTL_zlib_test";
// The round mask is one less than a power of two, so a plain AND finds each 512th round.
// RESULT_FAILED fits in a signed byte, which lets the round trip pass it on through its int8_t
// result unchanged.
enum : int32_t { RESULT_FAILED = -15, YIELD_MS = 5000, ROUND_YIELD_MASK = 511 };
enum : uint32_t {
  LINE_TABLE = 1223,
  LINE_ROUND_TRIP = 1447,
  ROUND_MAX = 1u << 22,      // a library loop that runs this long has stopped making progress
  RANDOM_SEED = 13,
};

// These static buffers are shared by all the round trips, so two runs must not overlap in time.
// The compressor writes g_comp and the expander reads it, and damages it in place when a record
// asks for that.
alignas(8) uint8_t g_random_in[UTL_ZLIB_TEST_ALL];
alignas(8) uint8_t g_out[UTL_ZLIB_TEST_ALL];
alignas(8) uint8_t g_comp[UTL_ZLIB_TEST_COMP_SIZE];
alignas(8) uint8_t g_dict[UTL_ZLIB_TEST_DICT_SIZE];
// The work areas must be 8-byte aligned: the area set-up refuses any other address with
// Z_MEM_ERROR before the library is called.
alignas(8) uint8_t g_deflate_area[UTL_ZLIB_DEFLATE_AREA];
alignas(8) uint8_t g_inflate_area[UTL_ZLIB_INFLATE_AREA];
// The compressor's set-up writes this length together with g_dict, and the expander reads both.
// The two halves of a round trip must therefore run in that order, with no other compression
// between them.
uint32_t g_dict_len;
// One generator state serves the data, dictionaries, portions and damage alike. Adding, removing
// or reordering a single draw changes everything drawn after it.
uint32_t g_rand_next = 1;

int32_t fail(uint32_t line) {
  UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr);
  return RESULT_FAILED;
}

uint32_t rnd() { return static_cast<uint32_t>(utl_zlib_test_rand()); }

// A portion of room: one byte now and then, else a random part of it, at least one byte.
uint32_t random_portion(uint32_t room) {
  // One draw in eight gives a single byte, the hardest case for a stream that must stop and
  // resume.
  if ((rnd() & 7u) == 7u) return 1;
  // The modulus is room + 1 so that the whole room can be drawn. A drawn 0 becomes 1, because a
  // portion of 0 would never hand anything out and the stream could not advance.
  const uint32_t n = rnd() % (room + 1);
  return n ? n : 1;
}

void yield_every_512(uint32_t round) {
  // The low nine bits are all set first in round 511, then in 1023 and so on, so a short stream
  // never gives up the processor here.
  if ((round & ROUND_YIELD_MASK) == ROUND_YIELD_MASK) tsk_usr_suspend(0);
}

uint32_t min_u(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Hands out more output room when the stream has none and room remains.
void give_out(z_stream* s, uint32_t room, uint32_t portion, uint32_t* given) {
  // Room the stream still holds is left alone. Only avail_out is renewed: the library has already
  // moved next_out on, and the pieces lie end to end in one buffer.
  if (s->avail_out != 0 || *given >= room) return;
  // The last piece is cut to what remains. With room 100 and portion 40 the stream gets 40, 40 and
  // 20 bytes, and given ends at exactly 100.
  const uint32_t n = min_u(room - *given, portion);
  s->avail_out = n;
  *given += n;
}

// Hands out more input, from the data plus what was consumed, when the stream has none.
void give_in(z_stream* s, const uint8_t* data, uint32_t len, uint32_t portion, uint32_t* given) {
  // The given count equals the bytes consumed only when avail_in is 0, which is why the pointer
  // below may be computed from it.
  if (s->avail_in != 0 || *given >= len) return;
  // A portion of 0 leaves given unchanged, so the stream sees no input and the caller's loop must
  // end on the library's answer.
  const uint32_t n = min_u(len - *given, portion);
  s->next_in = const_cast<Bytef*>(data) + *given;
  s->avail_in = n;
  *given += n;
}

uint32_t portion_of(int32_t v) { return v < 0 ? 0 : static_cast<uint32_t>(v); }

int32_t deflate_setup(const utl_zlib_test_cfg* c, z_stream* s) {
  // The plain set-up takes only the level from the record. Its method, window bits, memory level
  // and strategy have no effect on the compressor, though the expander still uses the window bits.
  if (c->plain_init) return utl_zlib_deflate_init(s, c->level, g_deflate_area, sizeof g_deflate_area);
  return utl_zlib_deflate_init2(s, c->level, c->method, c->window_bits, c->mem_level, c->strategy, g_deflate_area,
                                sizeof g_deflate_area);
}

// The record's preset dictionary, else a new random one when the record asks for it.
void deflate_dict(const utl_zlib_test_cfg* c, z_stream* s) {
  // A preset dictionary wins when the record also asks for a random one. The results of both calls
  // are dropped; a dictionary that was refused shows up later in the outcome of the round trip.
  if (c->dict) {
    deflateSetDictionary(s, c->dict, static_cast<uInt>(c->dict_len));
  } else if (c->random_dict) {
    // The new length may be 0, and it is kept because the expander must present exactly the same
    // bytes: the library compares their checksum with the one in the stream.
    g_dict_len = utl_zlib_test_fill(g_dict, sizeof g_dict);
    deflateSetDictionary(s, g_dict, g_dict_len);
  }
}

// Damage may leave the stream as it was, since zero bytes can be chosen or a byte can be replaced
// by its own value. The records that ask for damage therefore accept either outcome.
void damage(uint8_t* comp, uint32_t len) {
  // An empty stream must leave here, as the position below is taken modulo len.
  if (len == 0) return;
  if ((rnd() & 3u) == 3u) {
    // One time in four a random-length start of the stream is overwritten with new data. The bytes
    // after it stay.
    utl_zlib_test_fill(comp, len);
    return;
  }
  // Up to four neighbouring bytes change, and the loop stops at the end of the stream. With len
  // 10, at 8 and k 4, only bytes 8 and 9 are replaced.
  const uint32_t k = rnd() % 5, at = rnd() % len;
  for (uint32_t i = 0; i < k && at + i < len; ++i) comp[at + i] = static_cast<uint8_t>(rnd());
}

// The decompressor's dictionary answer: the record's or this round trip's random one.
int32_t inflate_dict(const utl_zlib_test_cfg* c, z_stream* s) {
  if (c->dict) return inflateSetDictionary(s, c->dict, static_cast<uInt>(c->dict_len));
  if (c->random_dict) return inflateSetDictionary(s, g_dict, g_dict_len);
  // With no dictionary to offer, the library's own request is returned as the result, which ends
  // the expansion as a failure.
  return Z_NEED_DICT;
}

int8_t expand_one_shot(uint32_t comp_len, const utl_zlib_test_cfg* c, const uint8_t* comp, uint8_t* out, uint32_t len) {
  // In the one-shot path the record's inflate_in is the output room, not an input portion. The
  // whole-input value stands for exactly len bytes, while a record with 33 offers 33 bytes
  // whatever the data's length.
  uint32_t cap = c->inflate_in == static_cast<int32_t>(UTL_ZLIB_TEST_ALL) ? len : portion_of(c->inflate_in);
  if (cap > UTL_ZLIB_TEST_ALL) cap = UTL_ZLIB_TEST_ALL;
  return static_cast<int8_t>(
      utl_zlib_uncompress(out, &cap, comp, comp_len, c->window_bits, g_inflate_area, sizeof g_inflate_area));
}

// The compressor set-up of the later error checks, in an area of size bytes.
int32_t check_setup(z_stream* s, uint32_t size) {
  // The stream is cleared first so that nothing of an earlier check's stream remains in it, even
  // when the set-up is refused.
  memset(s, 0, sizeof *s);
  return utl_zlib_deflate_init2(s, 1, Z_DEFLATED, 9, 4, Z_DEFAULT_STRATEGY, g_deflate_area, size);
}

// The records' short names: the test text and the whole input. of the fixed text's run through the records.
#define T utl_zlib_test_text
#define ALL static_cast<int32_t>(UTL_ZLIB_TEST_ALL)

}  // namespace

extern "C" {

// Several records preset the first bytes of this same text as their dictionary, with lengths from
// 35 down to 0, so the compressor can find matches before the start of its input.
const uint8_t utl_zlib_test_text[UTL_ZLIB_TEST_TEXT_LEN] = "This is a test of zlib compression";

// plain, one-shot, corrupt, expect, random out, random dict, deflate in, inflate in, dict, dict
// length, flush in, flush end, level, method, window bits, memory level, strategy.
const utl_zlib_test_cfg utl_zlib_test_cfgs[UTL_ZLIB_TEST_CFG_CNT] = {
    {1, 0, 0, 1, 0, 0, 1, ALL, nullptr, 0, 0, 4, 0, 8, 15, 1, 1},
    {0, 0, 0, 1, 0, 0, 1, 1, nullptr, 0, 0, 4, 1, 8, 9, 2, 2},
    {0, 0, 0, 1, 0, 0, 1, 1, nullptr, 0, 0, 4, 4, 8, 9, 2, 0},
    {0, 0, 0, 1, 0, 0, 1, 1, nullptr, 0, 0, 4, 9, 8, 9, 2, 0},
    {0, 0, 0, 1, 0, 0, 3, ALL, nullptr, 0, 0, 4, 2, 8, 9, 3, 3},
    {0, 0, 0, 1, 0, 0, 16, ALL, nullptr, 0, 0, 4, 3, 8, 10, 4, 0},
    {0, 0, 0, 1, 0, 0, 23, ALL, nullptr, 0, 0, 4, 4, 8, 11, 5, 0},
    {0, 0, 0, 1, 0, 0, 127, ALL, nullptr, 0, 0, 4, 5, 8, 12, 6, 0},
    {0, 0, 0, 1, 1, 1, ALL, ALL, T, 35, 0, 4, 6, 8, 13, 7, 0},
    {0, 0, 0, 1, 0, 0, ALL, ALL, T, 17, 0, 4, 7, 8, 12, 7, 0},
    {0, 0, 0, 1, 0, 0, ALL, ALL, T, 11, 0, 4, 8, 8, 15, 7, 0},
    {0, 0, 0, 1, 0, 0, ALL, ALL, T, 3, 0, 4, 2, 8, 9, 3, 3},
    {0, 0, 0, 1, 0, 0, ALL, ALL, T, 3, 0, 4, 1, 8, 15, 7, 0},
    {0, 0, 0, 1, 0, 0, ALL, ALL, T, 3, 0, 4, 8, 8, 15, 7, 0},
    {0, 0, 0, 1, 0, 0, ALL, ALL, T, 0, 0, 4, 255, 8, 15, 7, 0},
    {0, 0, 0, 1, 0, 0, ALL, ALL, T, 2, 0, 4, 8, 8, 15, 7, 0},
    {0, 0, 0, 1, 1, 1, ALL, ALL, nullptr, 0, 0, 4, 7, 8, 14, 8, 0},
    {0, 0, 0, 1, 1, 1, 1, 1, nullptr, 0, 0, 4, 7, 8, 14, 8, 0},
    {0, 0, 0, 1, 0, 0, ALL, ALL, nullptr, 0, 0, 4, 8, 8, 15, 8, 0},
    {0, 0, 0, 1, 0, 0, ALL, ALL, nullptr, 0, 0, 3, 8, 8, 15, 8, 0},
    {0, 0, 0, 1, 0, 0, 1, 1, nullptr, 0, 0, 3, 0, 8, 9, 2, 2},
    {0, 0, 0, 1, 0, 0, 1, 1, nullptr, 0, 0, 3, 1, 8, 9, 2, 2},
    {0, 0, 0, 1, 1, 0, 1, 1, nullptr, 0, 0, 3, 1, 8, 9, 2, 2},
    {0, 0, 0, 1, 0, 0, ALL, ALL, nullptr, 0, 0, 0, 2, 8, 15, 8, 2},
    {0, 1, 0, 1, 0, 0, ALL, ALL, nullptr, 0, 0, 0, 2, 8, 15, 8, 0},
    {0, 0, 0, 1, 0, 0, 1, ALL, nullptr, 0, 0, 4, 0, 8, -15, 1, 1},
    {0, 0, 0, 1, 0, 0, ALL, ALL, nullptr, 0, 0, 4, 0, 8, -15, 8, 1},
    {0, 0, 0, 1, 0, 0, 2, ALL, nullptr, 0, 0, 4, 1, 8, -9, 2, 2},
    {0, 0, 0, 1, 0, 0, 2, ALL, nullptr, 0, 0, 4, 2, 8, -9, 3, 3},
    {0, 0, 0, 1, 0, 0, 2, ALL, nullptr, 0, 0, 4, 3, 8, -10, 4, 0},
    {0, 0, 0, 1, 0, 0, 2, ALL, nullptr, 0, 0, 4, 4, 8, -11, 5, 0},
    {0, 0, 0, 1, 0, 0, 2, ALL, nullptr, 0, 0, 4, 5, 8, -12, 6, 0},
    {0, 0, 0, 1, 0, 0, ALL, ALL, nullptr, 0, 0, 4, 6, 8, -13, 7, 0},
    {0, 0, 0, 1, 0, 0, ALL, ALL, nullptr, 0, 0, 4, 7, 8, -14, 8, 0},
    {0, 0, 0, 1, 0, 0, 13, 2, nullptr, 0, 0, 4, 8, 8, -15, 8, 0},
    {0, 0, 0, 1, 1, 0, 16, 2, nullptr, 0, 1, 4, 8, 8, -15, 8, 0},
    {0, 0, 0, 1, 1, 0, 8, 2, nullptr, 0, 2, 4, 8, 8, -15, 8, 0},
    {0, 0, 0, 1, 1, 0, 8, 2, nullptr, 0, 2, 4, 8, 8, -15, 8, 3},
    {0, 0, 0, 1, 1, 0, 8, 2, nullptr, 0, 0, 0, 8, 8, -15, 8, 3},
    {0, 0, 0, 1, 0, 0, 7, 2, nullptr, 0, 3, 4, 8, 8, -15, 8, 0},
    {0, 0, 0, 1, 1, 0, ALL, 1, nullptr, 0, 1, 4, 0, 8, -15, 8, 0},
    {0, 0, 0, 1, 1, 0, ALL, ALL, nullptr, 0, 1, 4, 0, 8, -9, 1, 0},
    {0, 0, 0, 1, 1, 0, 8, 2, nullptr, 0, 2, 4, 0, 8, -9, 1, 0},
    {0, 0, 0, 1, 1, 0, 8, 2, nullptr, 0, 2, 0, 0, 8, -15, 8, 0},
    {0, 0, 0, 1, 0, 0, 7, 2, nullptr, 0, 3, 4, 0, 8, -15, 8, 0},
    {0, 0, 0, 1, 0, 0, 7, 2, nullptr, 0, 3, 4, 0, 8, -15, 8, 0},
    {0, 0, 0, 1, 1, 0, ALL, ALL, nullptr, 0, 0, 4, 9, 8, -15, 8, 0},
    {0, 0, 0, 2, 0, 1, 0, ALL, nullptr, 0, 0, 4, 1, 8, -9, 2, 2},
    {0, 0, 0, 2, 0, 1, 2, 0, nullptr, 0, 0, 4, 2, 8, -9, 3, 3},
    {0, 0, 0, 0, 0, 1, 2, ALL, T, 35, 0, 4, 254, 8, -10, 4, 0},
    {0, 0, 0, 0, 0, 1, 2, ALL, nullptr, 0, 0, 4, 10, 8, -12, 6, 0},
    {0, 0, 0, 0, 0, 1, ALL, ALL, nullptr, 0, 0, 4, 6, 19, 13, 7, 0},
    {0, 0, 0, 0, 0, 1, ALL, ALL, nullptr, 0, 0, 4, 7, 8, 16, 8, 0},
    {0, 0, 0, 0, 0, 1, ALL, ALL, nullptr, 0, 0, 4, 8, 8, 15, 9, 0},
    {0, 0, 0, 2, 0, 1, ALL, ALL, nullptr, 0, 16, 4, 8, 8, 8, 8, 0},
    {0, 0, 0, 2, 0, 1, ALL, ALL, nullptr, 0, 16, 4, 8, 8, 8, 8, 0},
    {1, 1, 0, 2, 0, 1, 1, 33, nullptr, 0, 0, 4, 0, 8, -15, 1, 1},
    {0, 1, 0, 2, 0, 0, ALL, ALL, nullptr, 0, 0, 4, 8, 8, -15, 8, 0},
    {0, 1, 1, 2, 0, 0, ALL, ALL, nullptr, 0, 0, 4, 8, 8, -15, 8, 0},
    {0, 1, 1, 2, 0, 0, ALL, ALL, nullptr, 0, 0, 4, 8, 8, -15, 8, 0},
    {0, 0, 1, 2, 0, 0, ALL, ALL, nullptr, 0, 0, 3, 8, 8, 15, 8, 0},
    {0, 0, 1, 2, 0, 0, ALL, ALL, nullptr, 0, 0, 3, 1, 8, 15, 8, 0},
};

#undef T
#undef ALL

void utl_zlib_test_srand(uint32_t seed) { g_rand_next = seed; }

int32_t utl_zlib_test_rand(void) {
  // The unsigned product wraps modulo 2^32 as intended. From state 1 the new state is 1103527590,
  // and its bits 16 to 30 give 16838.
  g_rand_next = g_rand_next * 1103515245u + 12345u;
  return static_cast<int32_t>((g_rand_next >> 16) & 0x7FFFu);
}

uint32_t utl_zlib_test_fill(uint8_t* buf, uint32_t limit) {
  // The length is 0 to limit, but a draw is at most 32767, so a larger buffer is never filled
  // beyond that. Bytes past the returned length keep their old content.
  const uint32_t n = rnd() % (limit + 1);
  uint32_t at = 0;
  while (at < n) {
    // A run length of 0 is allowed and only costs another turn. The upper bound n - at keeps both
    // kinds of run inside the chosen length.
    const uint32_t k = rnd() % (n - at + 1);
    // One time in four the last k bytes are repeated, which gives the compressor matches to find.
    // With at 10 and k 4, bytes 6 to 9 are copied to 10 to 13. The at > k test keeps the source
    // inside the buffer.
    if ((rnd() & 3u) == 3u && at > k) {
      memmove(buf + at, buf + at - k, k);
    } else {
      memset(buf + at, static_cast<int>(rnd() & 0xFFu), k);
    }
    at += k;
  }
  return n;
}

// On entry room is the capacity of comp; on return it is the compressed size, or 0 when no output
// is kept. The result is the library's code, with Z_STREAM_END as the only full success.
int8_t utl_zlib_test_compress(const utl_zlib_test_cfg* c, const uint8_t* data, uint32_t len, uint8_t* comp,
                              uint32_t* room) {
  const uint32_t total = *room;
  // The portion is drawn once and holds for the whole stream, so one random size is used for all
  // its output pieces.
  const uint32_t portion = c->random_out ? random_portion(total) : total;
  z_stream s;
  memset(&s, 0, sizeof s);
  s.next_in = const_cast<Bytef*>(data);
  s.next_out = comp;
  int32_t r = deflate_setup(c, &s);
  // The dictionary must be in place before the first deflate call. This also runs after a refused
  // set-up, so a random dictionary is drawn either way and the number of draws does not depend on
  // the set-up's result.
  deflate_dict(c, &s);
  if (r != Z_OK) {
    *room = 0;
    return static_cast<int8_t>(r);
  }
  uint32_t out_given = 0, in_given = 0;
  bool keep_output = false;
  for (uint32_t round = 0;; ++round) {
    yield_every_512(round);
    if (round >= ROUND_MAX) {
      r = Z_BUF_ERROR;
      break;
    }
    give_out(&s, total, portion, &out_given);
    give_in(&s, data, len, portion_of(c->deflate_in), &in_given);
    // This is taken after the hand-out above, so it tells whether a stream that fills its current
    // piece can still be given another.
    const bool room_left = out_given < total;
    if (in_given < len) {
      r = deflate(&s, c->flush_in);
      // A full output piece is no reason to stop while more room can be given, whatever the code
      // was. Any other answer than Z_OK ends the loop, and the bytes written so far are kept for
      // the expander while r still carries the error.
      if (r == Z_OK || (s.avail_out == 0 && room_left)) continue;
      keep_output = true;
      break;
    }
    // Once all input is handed out, a stream that has grown beyond its input is finished directly.
    // Otherwise the record's own flush is tried first.
    if (s.total_out > s.total_in) {
      r = deflate(&s, Z_FINISH);
    } else {
      r = deflate(&s, c->flush_end);
      // Only Z_FINISH can end a stream, so a record with another end flush needs this second call.
      // It waits while the output piece is full, because the flush may still have bytes pending.
      if (c->flush_end != Z_FINISH && s.avail_out != 0) r = deflate(&s, Z_FINISH);
    }
    if (s.avail_out == 0 && room_left) continue;
    if (r == Z_STREAM_END) {
      keep_output = true;
    } else if (r == Z_OK) {
      // Z_OK here means that the room ran out before the end of the stream, which counts as a
      // failure with size 0.
      r = Z_BUF_ERROR;
    }
    break;
  }
  *room = keep_output ? static_cast<uint32_t>(s.total_out) : 0;
  // The reset sets total_out back to 0, so the size has to be taken before it. It also takes the
  // stream out of its busy state, in which deflateEnd would report a data error.
  deflateReset(&s);
  deflateEnd(&s);
  return static_cast<int8_t>(r);
}

// On entry len is the size expected; on return it is the number of bytes produced. The one-shot
// path leaves it as it was, so there the result code and the byte comparison decide.
int8_t utl_zlib_test_expand(uint32_t comp_len, const utl_zlib_test_cfg* c, uint8_t* comp, uint8_t* out,
                            uint32_t* len) {
  const uint32_t expected = *len;
  if (c->corrupt) damage(comp, comp_len);
  if (c->one_shot) return expand_one_shot(comp_len, c, comp, out, expected);
  const uint32_t portion = c->random_out ? random_portion(expected) : expected;
  z_stream s;
  memset(&s, 0, sizeof s);
  s.next_in = comp;
  s.next_out = out;
  int32_t r = utl_zlib_inflate_init2(&s, c->window_bits, g_inflate_area, sizeof g_inflate_area);
  const bool raw = c->window_bits < 0;
  // A raw stream has no header and so never asks for a dictionary. A record that combines the two
  // and demands success contradicts itself, and is reported as an error of the table.
  if (raw && (c->dict || c->random_dict) && c->expect == 1) UTL_rpt_err(SRC, LINE_TABLE, UTL_RPT_FATAL, nullptr);
  if (r != Z_OK) {
    *len = 0;
    return static_cast<int8_t>(r);
  }
  uint32_t out_given = 0, in_given = 0;
  for (uint32_t round = 0;; ++round) {
    yield_every_512(round);
    if (round >= ROUND_MAX) {
      r = Z_BUF_ERROR;
      break;
    }
    give_out(&s, expected, portion, &out_given);
    give_in(&s, comp, comp_len, portion_of(c->inflate_in), &in_given);
    const bool input_left = in_given < comp_len;
    if (input_left) {
      r = inflate(&s, Z_NO_FLUSH);
    } else {
      // Z_FINISH makes inflate report a buffer error when the output does not fit, so the record's
      // end flush waits until all the room is given out. Raw streams keep to Z_SYNC_FLUSH.
      r = inflate(&s, !raw && out_given >= expected ? c->flush_end : Z_SYNC_FLUSH);
    }
    // A dictionary taken lets the stream go on in the next round.
    if (r == Z_NEED_DICT) {
      r = inflate_dict(c, &s);
      if (r == Z_OK) continue;
      break;
    }
    // While input remains to be handed out, only Z_OK goes on. Even Z_STREAM_END stops the loop
    // here, with that code as the result.
    if (input_left) {
      if (r == Z_OK) continue;
      break;
    }
    if (r == Z_STREAM_END) break;
    if (raw) {
      if (out_given < expected) {
        if (r == Z_OK) continue;
        break;
      }
      // Once all output room is given out, a raw stream counts as ended whatever the library
      // answered. It carries no checksum, so the round trip's comparison of length and bytes
      // decides.
      r = Z_STREAM_END;
      break;
    }
    if (s.avail_out == 0) {
      // With the output full, the stream may still have its trailer to read, so another round is
      // made as long as the library answers Z_OK.
      if (r == Z_OK) continue;
      break;
    }
    // Output room is left but no input, so the stream was cut short, and Z_OK must not pass as an
    // end.
    if (r == Z_OK) r = Z_BUF_ERROR;
    break;
  }
  *len = static_cast<uint32_t>(s.total_out);
  inflateEnd(&s);
  return static_cast<int8_t>(r);
}

int8_t utl_zlib_test_round_trip(uint32_t len, const uint8_t* data, uint8_t* out) {
  uint32_t since = tsk_usr_get_timer();
  for (uint32_t i = 0; i < UTL_ZLIB_TEST_CFG_CNT; ++i) {
    const utl_zlib_test_cfg* c = &utl_zlib_test_cfgs[i];
    // The unsigned difference stays right when the timer wraps past zero.
    if (tsk_usr_get_timer() - since > static_cast<uint32_t>(YIELD_MS)) {
      tsk_usr_suspend(0);
      since = tsk_usr_get_timer();
    }
    // The output is cleared for each record so that the correct bytes of an earlier record cannot
    // make a failed expansion pass the comparison.
    memset(out, 0, len);
    uint32_t comp_len = sizeof g_comp;
    const int8_t rc = utl_zlib_test_compress(c, data, len, g_comp, &comp_len);
    uint32_t out_len = len;
    // The expander runs even when the compressor failed, then with whatever length it left, often
    // 0.
    const int8_t rd = utl_zlib_test_expand(comp_len, c, g_comp, out, &out_len);
    const bool ok = rc == Z_STREAM_END && rd == Z_STREAM_END && out_len == len && memcmp(out, data, len) == 0;
    // Expect 1 demands a full round trip and 0 demands that it fails; with 2 the record is run but
    // not judged. The first record that misses its expectation ends the run.
    if (c->expect != 2 && ok != (c->expect == 1)) return static_cast<int8_t>(fail(LINE_ROUND_TRIP));
  }
  return 0;
}

int32_t utl_zlib_test_deflate_api(void) {
  z_stream s;
  memset(&s, 0, sizeof s);
  if (deflate(nullptr, Z_NO_FLUSH) != Z_STREAM_ERROR) return fail(788);
  if (deflateEnd(nullptr) != Z_STREAM_ERROR) return fail(795);
  if (utl_zlib_deflate_init(nullptr, 0, nullptr, 0) != Z_STREAM_ERROR) return fail(802);
  if (deflateReset(nullptr) != Z_STREAM_ERROR) return fail(809);
  // A cleared stream has no library state behind it, which the library must notice without a
  // set-up.
  if (deflate(&s, Z_NO_FLUSH) != Z_STREAM_ERROR) return fail(818);
  if (deflateSetDictionary(&s, nullptr, 0) != Z_STREAM_ERROR) return fail(825);
  if (deflateSetDictionary(nullptr, nullptr, 0) != Z_STREAM_ERROR) return fail(832);
  if (deflate(&s, Z_NO_FLUSH) != Z_STREAM_ERROR) return fail(843);

  uint8_t in[1] = {'a'}, out[50];
  check_setup(&s, sizeof g_deflate_area);
  s.next_out = out;
  // The stream is valid but has no output room, so no progress is possible. It is ended before the
  // result is judged, so that a failed check does not leave it open.
  const int32_t no_room = deflate(&s, Z_NO_FLUSH);
  deflateEnd(&s);
  if (no_room != Z_BUF_ERROR) return fail(857);

  check_setup(&s, sizeof g_deflate_area);
  s.next_in = in;
  s.avail_in = 1;
  s.next_out = out;
  s.avail_out = sizeof out;
  deflate(&s, Z_FINISH);
  // The one byte was consumed and the stream finished by the call above. Offering input after the
  // finish must be answered with a buffer error.
  s.avail_in = 1;
  const int32_t after_end = deflate(&s, Z_FINISH);
  deflateEnd(&s);
  if (after_end != Z_BUF_ERROR) return fail(875);

  // One byte cannot hold the area's 16-byte book, so the set-up is refused before the library is
  // called and there is no stream to end.
  if (check_setup(&s, 1) != Z_MEM_ERROR) return fail(886);
  return 0;
}

int32_t utl_zlib_test_inflate_api(void) {
  z_stream s;
  memset(&s, 0, sizeof s);
  if (inflate(nullptr, Z_NO_FLUSH) != Z_STREAM_ERROR) return fail(939);
  if (inflate(&s, Z_NO_FLUSH) != Z_STREAM_ERROR) return fail(947);
  if (inflateEnd(nullptr) != Z_STREAM_ERROR) return fail(954);
  if (inflateEnd(&s) != Z_STREAM_ERROR) return fail(962);
  inflateReset(nullptr);
  // The missing area is refused before the source, the destination or the length is touched, so
  // these may be null here.
  if (utl_zlib_uncompress(nullptr, nullptr, nullptr, 0, 15, nullptr, 0) != Z_MEM_ERROR) return fail(970);
  if (inflateSetDictionary(nullptr, nullptr, 0) != Z_STREAM_ERROR) return fail(977);
  if (inflateSetDictionary(&s, nullptr, 0) != Z_STREAM_ERROR) return fail(985);
  return 0;
}

int32_t utl_zlib_test_run(void) {
  int32_t r = utl_zlib_test_deflate_api();
  if (r != 0) return r;
  r = utl_zlib_test_inflate_api();
  if (r != 0) return r;
  uint8_t out[UTL_ZLIB_TEST_TEXT_LEN];
  if (utl_zlib_test_round_trip(sizeof utl_zlib_test_text, utl_zlib_test_text, out) != 0) return RESULT_FAILED;
  // Seeding comes after the text's run, which draws numbers too. The random data that follows thus
  // starts from the same state each time.
  utl_zlib_test_srand(RANDOM_SEED);
  return 0;
}

uint32_t utl_zlib_test_random(uint8_t* state, uint32_t count) {
  // Done is a lasting state, entered on a key press or a failed round trip alike. The caller has
  // to set the state back to start again.
  if (*state == UTL_ZLIB_RND_DONE) return 0;
  if (*state == UTL_ZLIB_RND_WAIT) {
    // The key that started the test may still be down. Nothing runs until it is released, or that
    // same press would stop the test at once.
    if (HWM_pvg_key_pressed()) return 0;
    *state = UTL_ZLIB_RND_RUN;
  }
  uint32_t made = 0;
  while (made < count) {
    if (HWM_pvg_key_pressed()) {
      *state = UTL_ZLIB_RND_DONE;
      break;
    }
    const uint32_t len = utl_zlib_test_fill(g_random_in, sizeof g_random_in);
    // The count is raised before the round trip, so an input that fails is included in the result.
    ++made;
    if (utl_zlib_test_round_trip(len, g_random_in, g_out) != 0) {
      *state = UTL_ZLIB_RND_DONE;
      break;
    }
  }
  return made;
}

}  // extern "C"
