// The zlib self-test: the compressor's and decompressor's error returns, and round trips of a
// fixed text and of random data through 62 configurations of the library.
#pragma once
#include <cstdint>

enum : uint32_t {
  UTL_ZLIB_TEST_CFG_CNT = 62,
  UTL_ZLIB_TEST_ALL = 0x20000,           // a portion of the whole input; the random input's size
  UTL_ZLIB_TEST_COMP_SIZE = 1572864,     // the compressed buffer
  UTL_ZLIB_TEST_DICT_SIZE = 66560,       // the random preset dictionary
  UTL_ZLIB_TEST_TEXT_LEN = 35,
};

// One configuration of the round trip.
struct utl_zlib_test_cfg {
  uint8_t plain_init;    // set up with the level alone
  uint8_t one_shot;      // decompressed by one one-shot call
  uint8_t corrupt;       // the compressed data is damaged first
  uint8_t expect;        // 0 the round trip fails, 1 it succeeds, 2 either
  uint8_t random_out;    // output room in random portions
  uint8_t random_dict;   // a random preset dictionary where the record gives none
  int32_t deflate_in;    // input portion per compressor call
  int32_t inflate_in;    // input portion per decompressor call; one-shot: the output capacity
  const uint8_t* dict;   // none, or the test text
  int32_t dict_len;
  int32_t flush_in;      // compressor calls while input remains
  int32_t flush_end;     // the call after the last input
  int32_t level, method, window_bits, mem_level, strategy;
};

// The state of the random round trips (phase 4) that the page keeps.
enum : uint8_t { UTL_ZLIB_RND_WAIT = 0, UTL_ZLIB_RND_RUN = 1, UTL_ZLIB_RND_DONE = 2 };

extern "C" {
extern const utl_zlib_test_cfg utl_zlib_test_cfgs[UTL_ZLIB_TEST_CFG_CNT];
extern const uint8_t utl_zlib_test_text[UTL_ZLIB_TEST_TEXT_LEN];

// Phases 1 to 3, then the random generator seeded with 13 for phase 4: 0 when every check
// passed, -15 after a failed check's fatal report.
int32_t utl_zlib_test_run(void);
// Phases 1 and 2: 0 or -15.
int32_t utl_zlib_test_deflate_api(void);
int32_t utl_zlib_test_inflate_api(void);
// One input of len bytes through every configuration: 0, or -15 at the first one whose outcome
// differs from its expectation (after its fatal report).
int8_t utl_zlib_test_round_trip(uint32_t len, const uint8_t* data, uint8_t* out);
// Compresses len bytes of data into comp, *room its room; *room comes back as the compressed
// length (0 when the set-up failed). The last result of the library.
int8_t utl_zlib_test_compress(const utl_zlib_test_cfg* cfg, const uint8_t* data, uint32_t len, uint8_t* comp,
                              uint32_t* room);
// Decompresses comp_len bytes of comp into out; *len goes in as the expected length and comes
// back as the produced length. The last result of the library.
int8_t utl_zlib_test_expand(uint32_t comp_len, const utl_zlib_test_cfg* cfg, uint8_t* comp, uint8_t* out,
                            uint32_t* len);
// Fills buf with random compressible data of a random length from 0 to limit: that length.
uint32_t utl_zlib_test_fill(uint8_t* buf, uint32_t limit);
// Phase 4, at most count random round trips: none while a key is still down from the start
// (*state UTL_ZLIB_RND_WAIT); they stop at a key press or a mismatch (after its fatal report),
// *state becoming UTL_ZLIB_RND_DONE. The round trips made.
uint32_t utl_zlib_test_random(uint8_t* state, uint32_t count);
// The test's pseudo-random generator: 0 to 32767.
void utl_zlib_test_srand(uint32_t seed);
int32_t utl_zlib_test_rand(void);
}
