// The maintenance log's store: eight sections of 1024-byte blocks kept in registry tags
// 16000..16999, each section a ring of blocks holding packed records, with the queries that
// read one record at a time and the text file written to the data card.
#pragma once
#include <cstdint>

enum : uint32_t {
  MON_LOG_BLKS = 1000,
  MON_LOG_BLK_SIZE = 1024,
  MON_LOG_SECTIONS = 8,
  MON_LOG_BLK_TAG = 16000,
  MON_LOG_SECTION_TAG = 6261,
  MON_LOG_REC_SIZE = 64,
  MON_LOG_MAX_VALS = 10,
  MON_LOG_BOOT_MS = 40000,
  MON_LOG_FOUND = 0,
  MON_LOG_NOT_FOUND = 1,
  MON_LOG_FILE_OPEN_FAILED = static_cast<uint32_t>(-24),
};
#define MON_LOG_FILE_PATH "/mnt/card0/maint_log.dat"
// The work file beside it that a save writes whole before it takes the log's name.
#define MON_LOG_WORK_PATH "/mnt/card0/maint_log.new"

// The record header as an add request and the store carry it.
struct mon_log_hdr {
  uint16_t id;
  uint8_t count;   // 0..10
  uint8_t kind;    // kind | 0x80
  uint32_t time;   // seconds since 1990-01-01
};

struct mon_log_store {
  uint8_t blk[MON_LOG_BLKS][MON_LOG_BLK_SIZE];
  uint16_t first[MON_LOG_SECTIONS];   // first absolute block of each section
  uint16_t size[MON_LOG_SECTIONS];    // blocks of each section (0: none)
  uint16_t own_writes[MON_LOG_BLKS];  // change notices still to come for the store's own writes
};

// Where the last n-th query of a section found its record, so that the next one goes on from
// there instead of walking the section again.
struct mon_log_cursor {
  bool valid;
  uint32_t s, k;
  uint32_t i;       // the block's place in the ring walk from the oldest
  uint32_t b;       // the block within the section
  uint32_t total;   // records in the blocks before it
  uint32_t o;       // the record's offset
};

extern "C" {
// The stored length of a record from its count and type nibbles; 0 when they are not sound.
uint32_t mon_log_rec_len(const uint8_t* rec);
// Reads every block (writing zeroed blocks for missing tags) and the section table.
void mon_log_store_load(mon_log_store* st);
// Re-reads one block after a change of its tag; tags outside the log, and the notices of the
// store's own writes, are ignored. False when nothing was read.
bool mon_log_blk_reload(mon_log_store* st, uint32_t tag);
// Adds one record to each section of the mask (low byte); nothing while the system boots. 1 when
// the record is not sound (a count above 10 or a type above 3), else 0.
uint32_t mon_log_add(mon_log_store* st, uint32_t mask, const mon_log_hdr* hdr, const uint32_t* values,
                     const uint8_t* types);
// Queries: 0 with the 64-byte record in out, 1 when none.
uint32_t mon_log_get_nth(const mon_log_store* st, uint32_t section, uint32_t k, uint8_t* out);
// mon_log_get_nth, going on from the cursor when k follows its record; the same answers.
uint32_t mon_log_get_nth_cur(const mon_log_store* st, uint32_t section, uint32_t k, mon_log_cursor* cur, uint8_t* out);
uint32_t mon_log_get_first(const mon_log_store* st, uint32_t section, uint8_t* out);
uint32_t mon_log_get_last(const mon_log_store* st, uint32_t section, uint8_t* out);
uint32_t mon_log_get_next(const mon_log_store* st, uint32_t section, uint16_t blk, uint16_t ofst, uint8_t* out);
uint32_t mon_log_get_prev(const mon_log_store* st, uint32_t section, uint16_t blk, uint16_t ofst, uint8_t* out);
// Zeroes all blocks, each written to its tag.
void mon_log_store_clear(mon_log_store* st);
// Writes the log file: the close result, -24 when it cannot be opened, or the first write error.
int32_t mon_log_save_to_card(const mon_log_store* st);
}
