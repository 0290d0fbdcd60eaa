// The packet-store coverage sequence of the main interface screen: for the stores of I/O
// processes B, C, D and D debug in turn, the readers with two packets the store knows and with
// id -1 (a variable-size read before and after sending the packet), the senders with sizes that
// fit and that do not and to id -1, the simulated-data puts in the system mode as it is and in
// mode 1, and a packet request to every unit. Every read's result goes into the set's bytes in
// order; a store without a reader (D debug has no part or whole reads) skips it.
#include <cstring>

#include "iohub_d_dbg_pkt_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_test.h"
#include "sys_usr.h"

namespace {

enum : uint16_t { ID_NONE = 0xFFFF, PART_LEN = 4, SMALL_SEND = 4, HUGE_SEND = 20000 };
enum : uint8_t { VAR_SIZE = 1, STATE_VALID = 1, MODE_NORMAL = 1 };
enum : uint32_t { BUF_SIZE = 4096 };

// The calls of one store; null where the store has no such call (the part and whole reads come
// together: whole_reads tells whether the store has them).
struct store_calls {
  bool whole_reads;
  uint8_t (*part)(uint16_t id, uint16_t ofst, uint16_t len, void* buf);
  uint8_t (*get)(uint16_t id, void* buf);
  uint8_t (*get_var)(uint16_t id, void* buf, uint16_t* len);
  bool (*info)(uint16_t id, iohub_pkt_desc* out);
  bool (*name)(uint16_t id, char* out);
  void (*send)(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state);
  uint32_t (*put)(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state);
  void (*rqst)(uint16_t id, uint32_t mask);
  uint16_t ids[2];
  uint16_t var_len;   // the size of the variable-size send between the two reads
};

constexpr store_calls STORES[] = {
    {true, iohub_b_pkt_read_part, iohub_b_pkt_get, iohub_b_pkt_get_var, iohub_b_pkt_get_info, iohub_b_pkt_get_name,
     iohub_b_pkt_send, iop_put_b_pkt_data_sim_proc, iohub_b_pkt_rqst, {98, 114}, 327},
    {true, iohub_c_pkt_get_part, iohub_c_pkt_get, iohub_c_pkt_get_var, iohub_c_pkt_get_info, iohub_c_pkt_get_name,
     iohub_c_pkt_send, iop_put_c_pkt_data_sim_proc, iohub_c_pkt_rqst, {64, 197}, 519},
    {true, iohub_d_pkt_get_part, iohub_d_pkt_get, iohub_d_pkt_get_var, iohub_d_pkt_get_info, iohub_d_pkt_get_name,
     iohub_d_pkt_send, iop_put_d_pkt_data_sim_proc, iohub_d_pkt_rqst, {0, 1}, 515},
    {false, nullptr, nullptr, iohub_d_dbg_pkt_get_var, iohub_d_dbg_pkt_get_info, iohub_d_dbg_pkt_get_name,
     iohub_d_dbg_pkt_send, nullptr, iohub_d_dbg_pkt_rqst, {12, 10}, 99},
};

// The reads of one store: per packet the part and whole reads where the store has them, the two
// variable-size reads, the information and the name.
constexpr uint32_t reads_of(const store_calls& s) { return 3 * ((s.whole_reads ? 2 : 0) + 4); }
constexpr uint32_t all_reads() {
  uint32_t n = 0;
  for (const store_calls& s : STORES) n += reads_of(s);
  return n;
}
static_assert(all_reads() == IOP_TEST_COVER_CNT);

uint8_t g_buf[BUF_SIZE];

// Writes the read results one after another.
struct results {
  uint8_t* at;
  uint32_t n;
  void put(bool r) { at[n++] = r ? 1 : 0; }
};

void cover_store(const store_calls& s, results& r) {
  const uint16_t ids[] = {s.ids[0], s.ids[1], ID_NONE};
  for (uint16_t id : ids) {
    uint16_t len = 0;
    if (s.whole_reads) {
      r.put(s.part(id, 0, PART_LEN, g_buf) == 1);
      r.put(s.get(id, g_buf) == 1);
    }
    r.put(s.get_var(id, g_buf, &len) == 1);
    s.send(id, g_buf, VAR_SIZE, s.var_len, STATE_VALID);
    r.put(s.get_var(id, g_buf, &len) == 1);
    iohub_pkt_desc d;
    r.put(s.info(id, &d));
    char name[IOHUB_PKT_NAME_MAX + 1];
    r.put(s.name(id, name));
  }
  // A size that fits, one past the largest packet, and no packet.
  s.send(s.ids[0], g_buf, VAR_SIZE, SMALL_SEND, STATE_VALID);
  s.send(s.ids[0], g_buf, VAR_SIZE, HUGE_SEND, STATE_VALID);
  s.send(ID_NONE, g_buf, VAR_SIZE, SMALL_SEND, STATE_VALID);
  if (s.put) {
    (void)s.put(s.ids[0], g_buf, VAR_SIZE, SMALL_SEND, STATE_VALID);
    const uint8_t mode = SYS_get_mode();
    SYS_set_mode(MODE_NORMAL);
    (void)s.put(s.ids[0], g_buf, VAR_SIZE, SMALL_SEND, STATE_VALID);
    SYS_set_mode(mode);
  }
  s.rqst(s.ids[0], IOP_TX_ALL_UNITS);
}

}  // namespace

uint32_t iop_test_pkt_cover(iop_test_pg_state* st, uint32_t set) {
  if (set >= IOP_TEST_COVER_SETS) return 0;
  memset(g_buf, 0, sizeof g_buf);
  results r{st->main_area + IOP_TEST_COVER_AREA + IOP_TEST_COVER_SET_SIZE * set, 0};
  for (const store_calls& s : STORES) cover_store(s, r);
  return r.n;
}
