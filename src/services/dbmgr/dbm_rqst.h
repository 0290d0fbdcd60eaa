// The request protocol of the database manager: the 72-byte request message, the checks made
// before any operation runs, and the dispatch of each code to its operation with its reply.
#pragma once
#include <cstdint>

enum : uint32_t {
  DBM_RQST_SIZE = 72,
  DBM_RQST_FIRST = 0x8001,
  DBM_RQST_LAST = 0x801A,
  DBM_RPLY_MAX = 40,
  DBM_BAD_INPUT = 10,
};

// The answer to one request: its result and the reply bytes.
struct dbm_reply {
  int32_t result = 0;
  uint32_t size = 0;
  uint8_t data[DBM_RPLY_MAX] = {};
};

// Runs the request of len bytes and fills the answer; a message shorter than 72 bytes or with a
// code outside 0x8001..0x801A is answered with 10 (and the second logged).
void dbm_rqst_dispatch(const uint8_t* msg, uint32_t len, dbm_reply* out);
