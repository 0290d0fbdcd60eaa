// Events, queued messages and synchronous requests between tasks: the results of the send,
// receive and reply services, allowances and the ring, front messages, the message filter, event
// collection, and a request's life from send to reply, time-out or the receiver's end.
//
// The tasks are actors: each sleeps until the host wakes it (event 0x8) with one job, runs the
// job in the task, and sleeps again. A job may stay blocked in a service; the host only ever
// waits for the tasks to settle and drives the tick itself.
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "krnl_actor.h"
#include "krnl_fixture.h"

namespace {

constexpr uint32_t kMsgSize = 16;

std::atomic<int> g_ptr_faults{0};   // send_msg_ex calls whose block lost its own pointers
TaskLog g_log;

void ends_at_once() {}

// ---- messages ----

struct Msg {
  uint8_t b[kMsgSize];
};

// Message code in the first two bytes (little-endian), a tag in the third.
Msg msg(uint16_t code, uint8_t tag) {
  Msg m{};
  m.b[0] = static_cast<uint8_t>(code);
  m.b[1] = static_cast<uint8_t>(code >> 8);
  m.b[2] = tag;
  return m;
}

struct Got {
  uint32_t r = 99;
  uint32_t from = 99;
  uint8_t tag = 0;
};

// In a task: one TSK_pvg_get_msg.
Got get() {
  uint8_t buf[TSK_RQST_MAX] = {};
  Got g;
  g.r = TSK_pvg_get_msg(buf, &g.from);
  g.tag = buf[2];
  return g;
}

// In a task: reads until nothing is left (bounded).
std::vector<Got> drain() {
  std::vector<Got> v;
  for (int i = 0; i < 40; ++i) {
    v.push_back(get());
    if (v.back().r != TSK_OK && v.back().r != TSK_RQST_RCVD) break;
  }
  return v;
}

// Expects the messages (sender, tag) in this order, then "nothing queued".
void expect_drained(const std::vector<Got>& got, const std::vector<std::pair<uint32_t, uint8_t>>& want) {
  ASSERT_EQ(got.size(), want.size() + 1);
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].r, TSK_OK);
    EXPECT_EQ(got[i].from, want[i].first);
    EXPECT_EQ(got[i].tag, want[i].second);
  }
  EXPECT_EQ(got.back().r, TSK_NO_MSG);
}

// In a task: TSK_pvg_send_msg_ex with a block of its own; counts a block that comes back with
// other message or reply pointers than it went in with.
uint32_t send_ex(uint32_t to, const void* m, uint32_t size, uint32_t mode, int32_t timeout = 0,
                 tsk_reply_type* reply = nullptr) {
  tsk_rqst_type blk{m, size, reply, timeout, mode};
  uint32_t r = TSK_pvg_send_msg_ex(to, &blk);
  if (blk.msg != m || blk.reply != reply) g_ptr_faults++;
  return r;
}

// A synchronous request and everything the kernel writes back to its sender.
struct Rq {
  std::atomic<uint32_t> r{99};
  const void* msg = nullptr;
  tsk_rqst_type blk{};
  tsk_reply_type rep{};
  uint8_t reply[TSK_RQST_MAX];
  bool kept = false;   // the block kept its message and reply pointers
};

// In a task: sends a request; `buf` null means a reply descriptor without a buffer.
void request(Rq& q, uint32_t to, const void* m, uint32_t size, void* buf, uint32_t cap, int32_t timeout,
             uint32_t mode = TSK_MODE_RQST) {
  memset(q.reply, 0xEE, sizeof q.reply);
  q.msg = m;
  q.rep = {buf, cap, -1};
  q.blk = {m, size, &q.rep, timeout, mode};
  uint32_t r = TSK_pvg_send_msg_ex(to, &q.blk);
  q.kept = q.blk.msg == m && q.blk.reply == &q.rep;
  q.r = r;
}

// In a task: a reply through TSK_pvg_reply_msg.
uint32_t reply(uint32_t to, const void* data, uint32_t size, int32_t result) {
  tsk_reply_type rp{const_cast<void*>(data), size, result};
  return TSK_pvg_reply_msg(to, &rp);
}

uint8_t pattern(uint32_t i) { return static_cast<uint8_t>(i * 7 + 3); }
uint8_t reply_pattern(uint32_t i) { return static_cast<uint8_t>(0x80 ^ i); }

class MsgTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    krnl_jobs_clear();
    g_ptr_faults = 0;
    g_log.clear();
    for (uint32_t i = 0; i < TSK_RQST_MAX + 1; ++i) {
      pat_[i] = pattern(i);
      rpat_[i] = reply_pattern(i);
    }
  }
  void TearDown() override {
    KernelTest::TearDown();
    krnl_jobs_clear();
  }

  // A task of the test process (index 17); adjust the descriptor before go().
  tsk_desc_type& task(int32_t id, uint8_t prio, tsk_entry_type entry = krnl_job_actor) {
    ids_[n_] = id;
    descs_[n_] = test_desc(entry, prio, "msg task");
    return descs_[n_++];
  }
  // Gives a task a queue and the allowances of its senders.
  void queue(tsk_desc_type& d, uint32_t msg_size, uint32_t depth,
             std::initializer_list<std::pair<int32_t, uint8_t>> senders) {
    tsk_quota_type* q = quotas_[&d - descs_];
    uint8_t n = 0;
    for (const auto& s : senders) q[n++] = {s.first, s.second, {}};
    d.msg_size = msg_size;
    d.q_depth = depth;
    d.quotas = q;
    d.quota_cnt = n;
  }
  void go() {
    hdr_ = test_hdr(17, n_, ids_, descs_);
    load(17, &hdr_);
    boot();
    for (uint32_t i = 0; i < n_; ++i) start(static_cast<uint32_t>(ids_[i]));
    ASSERT_TRUE(idle());
  }

  // Runs a job in an idle actor and waits until the tasks settle (the job may stay blocked).
  ::testing::AssertionResult run(uint32_t id, std::function<void()> job) {
    if (g_krnl_busy[id]) return ::testing::AssertionFailure() << "task " << id << " is still in a job";
    if (TSK_pvg_get_run_state(id) != TSK_ST_SLEEP)
      return ::testing::AssertionFailure() << "task " << id << " is not idle, state " << TSK_pvg_get_run_state(id);
    g_krnl_job[id] = std::move(job);
    g_krnl_busy[id] = true;
    send_from_host(id, TSK_EVNT_WAKE);
    if (!idle()) return ::testing::AssertionFailure() << "tasks did not settle after a job of task " << id;
    return ::testing::AssertionSuccess();
  }
  static void send_from_host(uint32_t id, uint32_t bits) {
    send(id, bits);
  }
  static bool busy(uint32_t id) { return g_krnl_busy[id].load(); }
  static uint16_t state(uint32_t id) { return TSK_pvg_get_run_state(id); }
  static int prio(uint32_t id) { return tsk_tcb[id].cur_prio; }
  static uint32_t ring_count(uint32_t id) {
    const tsk_tcb_type& t = tsk_tcb[id];
    return (t.ring_wr - t.ring_rd) & t.ring_mask;
  }
  static uint32_t queued(uint32_t r, uint32_t s) { return tsk_desc_tbl[r].queued[s]; }

  int32_t ids_[8];
  tsk_desc_type descs_[8];
  tsk_quota_type quotas_[8][8];
  uint32_t n_ = 0;
  tsk_hdr_type hdr_{};
  uint8_t pat_[TSK_RQST_MAX + 1];    // request data
  uint8_t rpat_[TSK_RQST_MAX + 1];   // reply data
};

// ---- refusals ----

TEST_F(MsgTest, SendReceiveAndEventRefusals) {
  queue(task(1, 20), kMsgSize, 2, {});   // a queue of its own: a request to itself fails only as such
  queue(task(2, 30), kMsgSize, 8, {{1, 2}, {3, 2}});
  task(3, 20).svc_mask = TSK_SVC_ALL & ~(TSK_SVC_SEND_EVNT | TSK_SVC_WAIT_EVNT | TSK_SVC_GET_MSG | TSK_SVC_SEND_MSG);
  task(4, 30);   // no queue
  queue(task(5, 30, ends_at_once), kMsgSize, 4, {{1, 2}});
  queue(task(7, 30), kMsgSize, 4, {{3, 1}});   // task 1 has no allowance here
  go();
  ASSERT_EQ(state(5), TSK_ST_DORMANT);

  static const Msg m = msg(0x10, 1);
  static const uint8_t big[kMsgSize + 1] = {};
  static tsk_reply_type rep{nullptr, 0, 0};
  struct Case {
    const char* what;
    uint32_t sender;
    uint32_t (*op)();
    uint32_t want;
  };
  // Every send waits 0 ms: a wrongly accepted one must not block the table.
  const Case cases[] = {
      {"msg: id 53", 1, [] { return TSK_pvg_send_msg(53, &m, 0, 1); }, TSK_INVALID},
      {"msg: no descriptor", 1, [] { return TSK_pvg_send_msg(6, &m, 0, 1); }, TSK_NOT_CREATED},
      {"msg: dormant receiver", 1, [] { return TSK_pvg_send_msg(5, &m, 0, 1); }, TSK_DORMANT},
      {"msg: receiver without queue", 1, [] { return TSK_pvg_send_msg(4, &m, 0, 1); }, TSK_NOT_PERMITTED},
      {"msg: allowance 0", 1, [] { return TSK_pvg_send_msg(7, &m, 0, 1); }, TSK_NOT_ALLOWED},
      {"msg: null message", 1, [] { return TSK_pvg_send_msg(2, nullptr, 0, 1); }, TSK_NULL_PTR},
      {"msg: sender without 0x200", 3, [] { return TSK_pvg_send_msg(2, &m, 0, 1); }, TSK_NOT_PERMITTED},
      {"ex: id 53", 1, [] { return send_ex(53, &m, 4, TSK_MODE_APPEND); }, TSK_INVALID},
      {"ex: larger than the receiver's messages", 1, [] { return send_ex(2, big, kMsgSize + 1, TSK_MODE_APPEND); },
       TSK_INVALID},
      {"ex: larger, in front", 1, [] { return send_ex(2, big, kMsgSize + 1, TSK_MODE_FRONT); }, TSK_INVALID},
      {"ex: no mode bit", 1, [] { return send_ex(2, &m, 4, 0); }, TSK_INVALID},
      {"ex: status bits only", 1,
       [] { return send_ex(2, &m, 4, TSK_MODE_TAKEN | TSK_MODE_REPLIED | TSK_MODE_NO_FIT); }, TSK_INVALID},
      {"ex: no descriptor", 1, [] { return send_ex(6, &m, 4, TSK_MODE_APPEND); }, TSK_NOT_CREATED},
      {"ex: dormant receiver", 1, [] { return send_ex(5, &m, 4, TSK_MODE_APPEND); }, TSK_DORMANT},
      {"ex: receiver without queue", 1, [] { return send_ex(4, &m, 4, TSK_MODE_FRONT); }, TSK_NOT_PERMITTED},
      {"ex: allowance 0", 1, [] { return send_ex(7, &m, 4, TSK_MODE_FRONT); }, TSK_NOT_ALLOWED},
      {"ex: null message", 1, [] { return send_ex(2, nullptr, 4, TSK_MODE_APPEND); }, TSK_NULL_PTR},
      {"ex: sender without 0x200", 3, [] { return send_ex(2, &m, 4, TSK_MODE_APPEND); }, TSK_NOT_PERMITTED},
      {"request: to itself", 1, [] { return send_ex(1, &m, 4, TSK_MODE_RQST, 0, &rep); }, TSK_INVALID},
      {"request: no reply descriptor", 1, [] { return send_ex(2, &m, 4, TSK_MODE_RQST, 0, nullptr); }, TSK_NULL_PTR},
      {"request: receiver without queue", 1, [] { return send_ex(4, &m, 4, TSK_MODE_RQST, 0, &rep); },
       TSK_NOT_PERMITTED},
      {"request: dormant receiver", 1, [] { return send_ex(5, &m, 4, TSK_MODE_RQST, 0, &rep); }, TSK_DORMANT},
      {"request: no descriptor", 1, [] { return send_ex(6, &m, 4, TSK_MODE_RQST, 0, &rep); }, TSK_NOT_CREATED},
      {"request: sender without 0x200", 3, [] { return send_ex(2, &m, 4, TSK_MODE_RQST, 0, &rep); },
       TSK_NOT_PERMITTED},
      {"event: id 53", 1, [] { return TSK_pvg_send_evnt(53, 0x200); }, TSK_INVALID},
      {"event: no descriptor", 1, [] { return TSK_pvg_send_evnt(6, 0x200); }, TSK_NOT_CREATED},
      {"event: dormant receiver", 1, [] { return TSK_pvg_send_evnt(5, 0x200); }, TSK_DORMANT},
      {"event: sender without 0x1", 3, [] { return TSK_pvg_send_evnt(2, 0x200); }, TSK_NOT_PERMITTED},
      {"event: no bits", 1, [] { return TSK_pvg_send_evnt(2, 0); }, TSK_OK},
      {"wait: caller without 0x2", 3,
       [] {
         uint32_t bits;
         return TSK_pvg_wait_evnt(&bits);
       },
       TSK_NOT_PERMITTED},
      {"get: caller without 0x100", 3,
       [] {
         uint8_t buf[kMsgSize];
         uint32_t from;
         return TSK_pvg_get_msg(buf, &from);
       },
       TSK_NOT_PERMITTED},
      {"get: null buffer", 1,
       [] {
         uint32_t from;
         return TSK_pvg_get_msg(nullptr, &from);
       },
       TSK_NULL_PTR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<uint32_t> got{99};
    ASSERT_TRUE(run(c.sender, [&] { got = c.op(); }));
    EXPECT_FALSE(busy(c.sender)) << "blocked";
    EXPECT_EQ(got.load(), c.want);
  }
  EXPECT_EQ(g_ptr_faults.load(), 0);
  // Nothing reached the receiver: no message, no count, no event, still asleep.
  EXPECT_EQ(ring_count(2), 0u);
  EXPECT_EQ(queued(2, 1), 0u);
  EXPECT_EQ(queued(2, 3), 0u);
  EXPECT_EQ(tsk_tcb[2].events, 0u);
  EXPECT_EQ(state(2), TSK_ST_SLEEP);
}

// ---- allowances and the ring ----

TEST_F(MsgTest, FullAllowanceBlocksTheSenderUntilOneOfItsOwnMessagesIsRead) {
  task(1, 20);
  task(3, 20);
  queue(task(2, 30), 8, 8, {{1, 2}, {3, 2}});
  go();
  const Msg b1 = msg(0x10, 31), a1 = msg(0x10, 11), a2 = msg(0x10, 12), a3 = msg(0x10, 13);
  std::atomic<uint32_t> r[4] = {99, 99, 99, 99};
  ASSERT_TRUE(run(3, [&] { r[0] = TSK_pvg_send_msg(2, &b1, 0, 1); }));
  ASSERT_TRUE(run(1, [&] {
    r[1] = TSK_pvg_send_msg(2, &a1, 0, 1);
    r[2] = TSK_pvg_send_msg(2, &a2, 0, 1);
    r[3] = TSK_pvg_send_msg(2, &a3, 0, 1);   // allowance used up, no wait
  }));
  EXPECT_EQ(r[0].load(), TSK_OK);
  EXPECT_EQ(r[1].load(), TSK_OK);
  EXPECT_EQ(r[2].load(), TSK_OK);
  EXPECT_EQ(r[3].load(), TSK_TIMEOUT);
  EXPECT_EQ(queued(2, 1), 2u);
  EXPECT_EQ(ring_count(2), 3u);

  std::atomic<uint32_t> blocked{99};
  ASSERT_TRUE(run(1, [&] {
    blocked = TSK_pvg_send_msg(2, &a3, -1, 1);
    g_log.add(1);
  }));
  EXPECT_TRUE(busy(1));
  EXPECT_EQ(state(1), TSK_ST_Q_FULL);

  // Reading task 3's message leaves task 1 waiting.
  Got g;
  ASSERT_TRUE(run(2, [&] {
    g = get();
    g_log.add(2);
  }));
  EXPECT_EQ(g.r, TSK_OK);
  EXPECT_EQ(g.from, 3u);
  EXPECT_EQ(g.tag, 31);
  EXPECT_TRUE(busy(1));
  EXPECT_EQ(state(1), TSK_ST_Q_FULL);

  // Reading one of task 1's wakes it, and being better it runs before the reader goes on.
  ASSERT_TRUE(run(2, [&] {
    g = get();
    g_log.add(2);
  }));
  EXPECT_EQ(g.from, 1u);
  EXPECT_EQ(g.tag, 11);
  EXPECT_FALSE(busy(1));
  EXPECT_EQ(blocked.load(), TSK_OK);
  ASSERT_EQ(g_log.n.load(), 3);
  EXPECT_EQ(g_log.v[1], 1);
  EXPECT_EQ(g_log.v[2], 2);
  EXPECT_EQ(queued(2, 1), 2u);

  std::vector<Got> got;
  ASSERT_TRUE(run(2, [&] { got = drain(); }));
  expect_drained(got, {{1, 12}, {1, 13}});
  EXPECT_EQ(queued(2, 1), 0u);
}

TEST_F(MsgTest, RingOfDepthFourHoldsThreeMessages) {
  task(1, 20);
  queue(task(2, 30), 8, 4, {{1, 4}});   // the allowance alone would admit four
  go();
  Msg m[8];
  for (uint8_t i = 0; i < 8; ++i) m[i] = msg(0x10, static_cast<uint8_t>(i + 1));
  std::atomic<uint32_t> r[4] = {99, 99, 99, 99};
  ASSERT_TRUE(run(1, [&] {
    for (int i = 0; i < 3; ++i) r[i] = TSK_pvg_send_msg(2, &m[i], 0, 1);
    r[3] = TSK_pvg_send_msg(2, &m[3], 0, 1);
  }));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i].load(), TSK_OK) << i;
  EXPECT_EQ(r[3].load(), TSK_TIMEOUT);
  EXPECT_EQ(ring_count(2), 3u);
  EXPECT_EQ(queued(2, 1), 3u);

  // The full ring blocks the sender until a slot is read free.
  ASSERT_TRUE(run(1, [&] { r[3] = TSK_pvg_send_msg(2, &m[3], -1, 1); }));
  EXPECT_TRUE(busy(1));
  EXPECT_EQ(state(1), TSK_ST_Q_FULL);
  Got g;
  ASSERT_TRUE(run(2, [&] { g = get(); }));
  EXPECT_EQ(g.tag, 1);
  EXPECT_FALSE(busy(1));
  EXPECT_EQ(r[3].load(), TSK_OK);

  // Full again, a message in front is refused the same way.
  ASSERT_TRUE(run(1, [&] { r[0] = TSK_pvg_send_msg(2, &m[4], 0, 0); }));
  EXPECT_EQ(r[0].load(), TSK_TIMEOUT);

  // Across the wrap of both indexes: read 2, 3, 4, then queue and read 5, 6, 7.
  std::vector<Got> got;
  ASSERT_TRUE(run(2, [&] { got = drain(); }));
  expect_drained(got, {{1, 2}, {1, 3}, {1, 4}});
  ASSERT_TRUE(run(1, [&] {
    for (int i = 0; i < 3; ++i) r[i] = TSK_pvg_send_msg(2, &m[4 + i], 0, 1);
  }));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i].load(), TSK_OK) << i;
  ASSERT_TRUE(run(2, [&] { got = drain(); }));
  expect_drained(got, {{1, 5}, {1, 6}, {1, 7}});
}

// The receive that tells the length: a plain send is one whole message, a block send its block's
// size, a request its message size; the sender and the order are those of the plain receive.
TEST_F(MsgTest, ReceiveGivesTheLengthEachSenderGave) {
  task(1, 20);
  task(3, 20);
  queue(task(2, 30), kMsgSize, 8, {{1, 4}, {3, 4}});
  go();
  const Msg a = msg(0x10, 1), b = msg(0x10, 2), c = msg(0x10, 3), d = msg(0x10, 4);
  std::atomic<uint32_t> r[3] = {99, 99, 99};
  ASSERT_TRUE(run(1, [&] {
    r[0] = TSK_pvg_send_msg(2, &a, 0, 1);
    r[1] = send_ex(2, &b, 4, TSK_MODE_APPEND);
    r[2] = send_ex(2, &c, 3, TSK_MODE_FRONT);
  }));
  for (auto& x : r) EXPECT_EQ(x.load(), TSK_OK);
  Rq q;
  ASSERT_TRUE(run(3, [&] { request(q, 2, &d, 5, q.reply, 8, -1); }));

  struct Took {
    uint32_t r, from, len;
    uint8_t tag;
  };
  std::vector<Took> took;
  uint32_t null_len = 99, null_from = 99;
  ASSERT_TRUE(run(2, [&] {
    for (int i = 0; i < 5; ++i) {
      uint8_t buf[TSK_RQST_MAX] = {};
      Took t{99, 99, 99, 0};
      t.r = TSK_pvg_get_msg_len(buf, &t.from, &t.len);
      t.tag = buf[2];
      took.push_back(t);
    }
    reply(3, "ok", 3, 0);
  }));
  // Without a length word the call is the plain receive.
  ASSERT_TRUE(run(1, [&] { r[0] = send_ex(2, &b, 2, TSK_MODE_APPEND); }));
  ASSERT_TRUE(run(2, [&] {
    uint8_t buf[TSK_RQST_MAX];
    null_len = TSK_pvg_get_msg_len(buf, &null_from, nullptr);
  }));
  const Took want[] = {{TSK_RQST_RCVD, 3, 5, 4}, {TSK_OK, 1, 3, 3}, {TSK_OK, 1, kMsgSize, 1},
                       {TSK_OK, 1, 4, 2}, {TSK_NO_MSG, 99, 99, 0}};
  ASSERT_EQ(took.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(took[i].r, want[i].r);
    EXPECT_EQ(took[i].from, want[i].from);
    EXPECT_EQ(took[i].len, want[i].len);
    EXPECT_EQ(took[i].tag, want[i].tag);
  }
  EXPECT_EQ(null_len, TSK_OK);
  EXPECT_EQ(null_from, 1u);
  EXPECT_EQ(q.r.load(), TSK_OK);
}

TEST_F(MsgTest, MessagesInFrontAreReadBeforeQueuedOnes) {
  task(1, 20);
  task(3, 20);
  queue(task(2, 30), 8, 8, {{1, 4}, {3, 2}});
  go();
  const Msg m1 = msg(0x10, 1), m2 = msg(0x10, 2), m3 = msg(0x10, 3), m4 = msg(0x10, 4), m5 = msg(0x10, 5);
  std::atomic<uint32_t> r[5] = {99, 99, 99, 99, 99};
  ASSERT_TRUE(run(1, [&] {
    r[0] = TSK_pvg_send_msg(2, &m1, 0, 1);
    r[1] = TSK_pvg_send_msg(2, &m2, 0, 1);
  }));
  ASSERT_TRUE(run(3, [&] { r[2] = TSK_pvg_send_msg(2, &m3, 0, 0x100); }));   // low byte 0: in front
  ASSERT_TRUE(run(1, [&] { r[3] = send_ex(2, &m4, 4, TSK_MODE_FRONT); }));
  ASSERT_TRUE(run(3, [&] { r[4] = send_ex(2, &m5, 8, TSK_MODE_APPEND); }));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i].load(), TSK_OK) << i;
  EXPECT_EQ(g_ptr_faults.load(), 0);

  std::atomic<uint32_t> null_buf{99}, no_sender{99};
  uint8_t first[8] = {};
  std::vector<Got> got;
  ASSERT_TRUE(run(2, [&] {
    uint32_t from = 77;
    null_buf = TSK_pvg_get_msg(nullptr, &from);   // consumes nothing
    no_sender = TSK_pvg_get_msg(first, nullptr);
    got = drain();
  }));
  EXPECT_EQ(null_buf.load(), TSK_NULL_PTR);
  EXPECT_EQ(no_sender.load(), TSK_OK);
  EXPECT_EQ(first[2], 4);
  expect_drained(got, {{3, 3}, {1, 1}, {1, 2}, {3, 5}});
}

// ---- the filter ----

// The loader copies each task's filter ranges and their listed tasks into the message pool: ranges
// copied after an odd count of listed tasks start at their own alignment (they hold a pointer), and
// still decide.
TEST_F(MsgTest, FilterRangesCopiedAfterAnOddCountOfListedTasksKeepTheirAlignment) {
  static const int32_t only_task_1[] = {1};
  static const tsk_fltr_rng_type ranges[] = {{0x20, 0x2F, 1, 0, 0x0, only_task_1}};
  static const tsk_msg_fltr_type filter{1, 0, 0x2, ranges};
  task(1, 20).cls = 4;
  for (int32_t id : {2, 3}) {
    tsk_desc_type& r = task(id, 30);
    queue(r, 8, 4, {{1, 2}});
    r.fltr = &filter;
  }
  go();
  for (uint32_t t : {2u, 3u}) {
    SCOPED_TRACE("task " + std::to_string(t));
    const tsk_msg_fltr_type* f = tsk_tcb[t].desc->fltr;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(f->rng) % alignof(tsk_fltr_rng_type), 0u);
    const Msg m = msg(0x25, 1);
    std::atomic<uint32_t> got{99};
    ASSERT_TRUE(run(1, [&] { got = send_ex(t, &m, 8, TSK_MODE_APPEND); }));
    EXPECT_EQ(got.load(), TSK_OK) << "the listed task's message";
  }
}

TEST_F(MsgTest, FilterRefusalLeavesRingAndCountsUnchangedInBothModes) {
  static const int32_t only_task_1[] = {1};
  static const tsk_fltr_rng_type ranges[] = {
      {0x10, 0x1F, 0, 0, 0x4, nullptr},       // class 4 senders
      {0x20, 0x2F, 1, 0, 0x0, only_task_1},   // task 1 only
      {0x30, 0x3F, 0, 0, 0x0, nullptr},       // nobody
      {0x40, 0x4F, 0, 0, 0x0, nullptr},       // the first enclosing range decides ...
      {0x40, 0x4F, 0, 0, 0x6, nullptr},       // ... this one is never consulted
  };
  static const tsk_msg_fltr_type filter{5, 0, 0x2, ranges};   // class 2 by default
  task(1, 20).cls = 4;
  task(3, 20).cls = 2;
  tsk_desc_type& r = task(2, 30);
  queue(r, 8, 16, {{1, 8}, {3, 8}});
  r.fltr = &filter;
  queue(task(4, 30), 8, 4, {{1, 2}});   // no filter
  go();

  struct Case {
    const char* what;
    uint32_t sender;
    uint16_t code;
    uint32_t size;
    bool accepted;
  };
  const Case cases[] = {
      {"class in the range's mask", 1, 0x15, 8, true},
      {"class not in the range's mask", 3, 0x15, 8, false},
      {"listed task", 1, 0x25, 8, true},
      {"unlisted task", 3, 0x25, 8, false},
      {"range without tasks", 1, 0x35, 8, false},
      {"first enclosing range", 1, 0x45, 8, false},
      {"default mask refuses", 1, 0x50, 8, false},
      {"default mask accepts", 3, 0x50, 8, true},
      {"all 16 bits are the code", 1, 0x0115, 8, false},
      {"all 16 bits, class 2", 3, 0x0225, 8, true},
      {"one byte", 3, 0x50, 1, false},
      {"no bytes", 3, 0x50, 0, false},
  };
  std::deque<std::pair<uint32_t, uint8_t>> model;   // what the ring should hold, in read order
  uint8_t tag = 0;
  for (uint32_t mode : {TSK_MODE_APPEND, TSK_MODE_FRONT}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mode == TSK_MODE_APPEND ? ", at the tail" : ", in front"));
      const Msg m = msg(c.code, ++tag);
      const tsk_tcb_type& t = tsk_tcb[2];
      uint32_t wr = t.ring_wr, rd = t.ring_rd, count = queued(2, c.sender);
      std::atomic<uint32_t> got{99};
      ASSERT_TRUE(run(c.sender, [&] { got = send_ex(2, &m, c.size, mode); }));
      EXPECT_EQ(got.load(), c.accepted ? TSK_OK : TSK_NULL_PTR);
      if (c.accepted) {
        EXPECT_EQ(queued(2, c.sender), count + 1);
        if (mode == TSK_MODE_APPEND)
          model.emplace_back(c.sender, tag);
        else
          model.emplace_front(c.sender, tag);
      } else {
        EXPECT_EQ(t.ring_wr, wr);
        EXPECT_EQ(t.ring_rd, rd);
        EXPECT_EQ(queued(2, c.sender), count);
      }
    }
  }
  // A refused request does not wait (a request of no bytes is refused for its size).
  for (const Case& c : cases) {
    if (c.accepted || c.size == 0) continue;
    SCOPED_TRACE(std::string(c.what) + ", request");
    Rq q;
    const Msg m = msg(c.code, 0);
    ASSERT_TRUE(run(c.sender, [&] { request(q, 2, &m, c.size, nullptr, 0, -1); }));
    EXPECT_FALSE(busy(c.sender));
    EXPECT_EQ(q.r.load(), TSK_NULL_PTR);
    EXPECT_TRUE(q.kept);
  }
  EXPECT_EQ(g_ptr_faults.load(), 0);

  std::vector<Got> got;
  ASSERT_TRUE(run(2, [&] { got = drain(); }));
  expect_drained(got, std::vector<std::pair<uint32_t, uint8_t>>(model.begin(), model.end()));

  // Without a filter a one-byte message is queued.
  const Msg one = msg(0x50, 99);
  std::atomic<uint32_t> unfiltered{99};
  ASSERT_TRUE(run(1, [&] { unfiltered = send_ex(4, &one, 1, TSK_MODE_APPEND); }));
  EXPECT_EQ(unfiltered.load(), TSK_OK);
  EXPECT_EQ(queued(4, 1), 1u);
}

// ---- events ----

TEST_F(MsgTest, WaitCollectsPendingBitsAndKeepsTheMessageBitWhileMessagesRemain) {
  task(1, 20);
  queue(task(2, 30), 8, 4, {{1, 2}});
  task(3, 40);
  go();
  const Msg m = msg(0x10, 1);
  std::atomic<uint32_t> s[2] = {99, 99};
  ASSERT_TRUE(run(1, [&] {
    s[0] = TSK_pvg_send_msg(2, &m, 0, 1);
    s[1] = TSK_pvg_send_evnt(2, TSK_EVNT_PERIODIC);
  }));
  EXPECT_EQ(s[0].load(), TSK_OK);
  EXPECT_EQ(s[1].load(), TSK_OK);
  EXPECT_EQ(state(2), TSK_ST_SLEEP);   // a sleeping task only records them

  uint32_t w[3] = {0, 0, 0}, wr[3] = {99, 99, 99}, g[2] = {99, 99};
  ASSERT_TRUE(run(2, [&] {
    wr[0] = TSK_pvg_wait_evnt(&w[0]);
    wr[1] = TSK_pvg_wait_evnt(&w[1]);   // at once: the message is still queued
    g[0] = get().r;
    g[1] = get().r;
    wr[2] = TSK_pvg_wait_evnt(&w[2]);   // nothing pending: waits
    g_log.add(2);
  }));
  EXPECT_EQ(wr[0], TSK_OK);
  EXPECT_EQ(w[0], 0x3u);
  EXPECT_EQ(wr[1], TSK_OK);
  EXPECT_EQ(w[1], 0x2u);
  EXPECT_EQ(g[0], TSK_OK);
  EXPECT_EQ(g[1], TSK_NO_MSG);
  EXPECT_TRUE(busy(2));
  EXPECT_EQ(state(2), TSK_ST_EVNT);

  // Woken by a worse sender, the waiter runs before the sender goes on.
  ASSERT_TRUE(run(3, [&] {
    TSK_pvg_send_evnt(2, 0x400);
    g_log.add(3);
  }));
  EXPECT_FALSE(busy(2));
  EXPECT_EQ(wr[2], TSK_OK);
  EXPECT_EQ(w[2], 0x400u);
  ASSERT_EQ(g_log.n.load(), 2);
  EXPECT_EQ(g_log.v[0], 2);
  EXPECT_EQ(g_log.v[1], 3);

  // Woken by a better sender, it waits until the sender stops. A null pointer still takes the
  // pending bits.
  g_log.clear();
  send_from_host(2, 0x1000);
  ASSERT_TRUE(idle());
  EXPECT_EQ(state(2), TSK_ST_SLEEP);
  uint32_t null_result = 99, bits = 0;
  ASSERT_TRUE(run(2, [&] {
    null_result = TSK_pvg_wait_evnt(nullptr);
    TSK_pvg_wait_evnt(&bits);
    g_log.add(2);
  }));
  EXPECT_EQ(null_result, TSK_NULL_PTR);
  EXPECT_TRUE(busy(2));
  ASSERT_TRUE(run(1, [&] {
    TSK_pvg_send_evnt(2, 0x800);
    g_log.add(1);
  }));
  EXPECT_FALSE(busy(2));
  EXPECT_EQ(bits, 0x800u);
  ASSERT_EQ(g_log.n.load(), 2);
  EXPECT_EQ(g_log.v[0], 1);
  EXPECT_EQ(g_log.v[1], 2);
}

TEST_F(MsgTest, WakeBitEndsASleepEarlyAndDoesNotStayPending) {
  task(1, 20);
  task(2, 30);
  go();
  std::atomic<uint32_t> t0{0}, t1{0}, slept{99};
  ASSERT_TRUE(run(2, [&] {
    t0 = TSK_pvg_get_timer();
    slept = TSK_pvg_suspend(50);
    t1 = TSK_pvg_get_timer();
  }));
  step(3);
  EXPECT_TRUE(busy(2));
  std::atomic<uint32_t> e[2] = {99, 99};
  std::atomic<uint16_t> between{0};
  ASSERT_TRUE(run(1, [&] {
    e[0] = TSK_pvg_send_evnt(2, 0x200);   // recorded, the sleep goes on
    between = TSK_pvg_get_run_state(2);
    e[1] = TSK_pvg_send_evnt(2, TSK_EVNT_WAKE);
  }));
  EXPECT_EQ(e[0].load(), TSK_OK);
  EXPECT_EQ(e[1].load(), TSK_OK);
  EXPECT_EQ(between.load(), TSK_ST_SLEEP);
  EXPECT_FALSE(busy(2));
  EXPECT_EQ(slept.load(), TSK_OK);
  EXPECT_EQ(t1 - t0, 3u);

  uint32_t bits = 0;
  ASSERT_TRUE(run(2, [&] { TSK_pvg_wait_evnt(&bits); }));
  EXPECT_FALSE(busy(2));
  EXPECT_EQ(bits, 0x200u);
}

// ---- synchronous requests ----

TEST_F(MsgTest, RequestSizesReplyCapacityAndWhatComesBack) {
  task(1, 20);
  queue(task(2, 30), 120, 2, {});
  queue(task(4, 30), TSK_RQST_MAX, 2, {});
  go();
  struct Case {
    const char* what;
    uint32_t to, size;
    bool buf;
    uint32_t cap;
    uint32_t want_send;    // 0: the request is taken and answered
    uint32_t reply_size;   // what the receiver answers with
    uint32_t want_reply;   // TSK_pvg_reply_msg's result
    uint32_t want_size;    // bytes delivered
  };
  const Case cases[] = {
      {"120 with room for 100 exceeds 200", 2, 120, true, 100, TSK_INVALID, 0, 0, 0},
      {"120 with room for 80", 2, 120, true, 80, TSK_OK, 80, TSK_OK, 80},
      {"room without a buffer", 2, 10, false, 10, TSK_INVALID, 0, 0, 0},
      {"size 0", 2, 0, true, 10, TSK_INVALID, 0, 0, 0},
      {"size 201", 4, 201, false, 0, TSK_INVALID, 0, 0, 0},
      {"larger than the receiver's messages", 2, 121, false, 0, TSK_INVALID, 0, 0, 0},
      {"200 without reply room", 4, 200, false, 0, TSK_OK, 0, TSK_OK, 0},
      {"100 with room for 100", 4, 100, true, 100, TSK_OK, 100, TSK_OK, 100},
      {"reply of 40 into 40", 2, 10, true, 40, TSK_OK, 40, TSK_OK, 40},
      {"reply of 50 into 40", 2, 10, true, 40, TSK_OK, 50, TSK_REPLY_TOO_BIG, 0},
      {"reply without room", 4, 8, false, 0, TSK_OK, 1, TSK_REPLY_TOO_BIG, 0},
  };
  int32_t word = 0x5A00;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++word;
    Rq q;
    // Status bits left from an earlier request are cleared by the kernel.
    const uint32_t mode = TSK_MODE_RQST | TSK_MODE_TAKEN | TSK_MODE_REPLIED | TSK_MODE_NO_FIT;
    ASSERT_TRUE(run(1, [&] { request(q, c.to, pat_, c.size, c.buf ? q.reply : nullptr, c.cap, -1, mode); }));
    if (c.want_send != TSK_OK) {
      EXPECT_FALSE(busy(1));
      EXPECT_TRUE(q.kept);
      EXPECT_EQ(q.r.load(), c.want_send);
      EXPECT_EQ(q.rep.size, c.cap);   // the reply descriptor is left alone
      continue;
    }
    ASSERT_TRUE(busy(1));
    EXPECT_EQ(state(1), TSK_ST_REPLY);
    EXPECT_EQ(prio(c.to), 20);   // the receiver works at the requester's priority

    Got took;
    uint8_t seen[TSK_RQST_MAX + 1];
    std::atomic<uint32_t> replied{99};
    ASSERT_TRUE(run(c.to, [&] {
      memset(seen, 0, sizeof seen);
      took.r = TSK_pvg_get_msg(seen, &took.from);
      replied = reply(1, rpat_, c.reply_size, word);
    }));
    EXPECT_EQ(took.r, TSK_RQST_RCVD);
    EXPECT_EQ(took.from, 1u);
    EXPECT_EQ(memcmp(seen, pat_, c.size), 0);
    EXPECT_EQ(replied.load(), c.want_reply);
    EXPECT_FALSE(busy(1));
    EXPECT_EQ(q.r.load(), TSK_OK);
    EXPECT_TRUE(q.kept);
    EXPECT_EQ(q.rep.size, c.want_size);
    EXPECT_EQ(q.rep.result, word);
    EXPECT_EQ(memcmp(q.reply, rpat_, c.want_size), 0);
    EXPECT_EQ(q.reply[c.want_size], 0xEE);   // nothing written beyond the reply
    uint32_t status = TSK_MODE_TAKEN | TSK_MODE_REPLIED | (c.want_reply == TSK_REPLY_TOO_BIG ? TSK_MODE_NO_FIT : 0u);
    EXPECT_EQ(q.blk.mode, TSK_MODE_RQST | status);
    EXPECT_EQ(q.blk.size, c.size);
    EXPECT_EQ(prio(c.to), 30);
  }
}

TEST_F(MsgTest, ReplyRefusals) {
  task(1, 20);
  task(3, 20);
  queue(task(2, 30), kMsgSize, 4, {});
  go();
  const Msg m = msg(0x10, 1);
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Rq q;
  ASSERT_TRUE(run(1, [&] { request(q, 2, &m, 4, q.reply, 8, -1); }));
  ASSERT_TRUE(busy(1));

  uint32_t rr[6] = {99, 99, 99, 99, 99, 99};
  ASSERT_TRUE(run(2, [&] {
    rr[0] = reply(1, data, 4, 0);              // not taken yet
    rr[1] = reply(3, data, 4, 0);              // task 3 waits for nothing
    rr[2] = reply(53, data, 4, 0);
    rr[3] = reply(1, nullptr, 4, 0);           // size without a buffer
    rr[4] = reply(6, data, 4, 0);              // no descriptor
    rr[5] = TSK_pvg_reply_msg(1, nullptr);
  }));
  EXPECT_EQ(rr[0], TSK_TIMEOUT);
  EXPECT_EQ(rr[1], TSK_NOT_WAITING);
  EXPECT_EQ(rr[2], TSK_INVALID);
  EXPECT_EQ(rr[3], TSK_INVALID);
  EXPECT_EQ(rr[4], TSK_NOT_CREATED);
  EXPECT_EQ(rr[5], TSK_NULL_PTR);
  EXPECT_TRUE(busy(1));
  EXPECT_EQ(state(1), TSK_ST_REPLY);

  // Task 1 waits for task 2's reply, not for task 3's.
  std::atomic<uint32_t> other{99};
  ASSERT_TRUE(run(3, [&] { other = reply(1, data, 4, 0); }));
  EXPECT_EQ(other.load(), TSK_NOT_WAITING);
  EXPECT_TRUE(busy(1));

  // None of the refusals touched the request.
  Got took;
  std::atomic<uint32_t> ok{99};
  ASSERT_TRUE(run(2, [&] {
    took = get();
    ok = reply(1, data, 4, 9);
  }));
  EXPECT_EQ(took.r, TSK_RQST_RCVD);
  EXPECT_EQ(ok.load(), TSK_OK);
  EXPECT_FALSE(busy(1));
  EXPECT_EQ(q.r.load(), TSK_OK);
  EXPECT_EQ(q.rep.size, 4u);
  EXPECT_EQ(q.rep.result, 9);
  EXPECT_EQ(q.blk.mode, TSK_MODE_RQST | TSK_MODE_TAKEN | TSK_MODE_REPLIED);
}

TEST_F(MsgTest, TimedWaitsRunOutWithTimeOut) {
  task(1, 20);   // waits for its allowance
  task(3, 20);   // a request nobody takes
  task(5, 20);   // a request taken but never answered
  task(7, 20);   // a request that may not wait
  queue(task(2, 30), kMsgSize, 4, {{1, 1}});
  go();
  const Msg m = msg(0x10, 1), late_msg = msg(0x10, 2);
  const uint8_t data[4] = {1, 2, 3, 4};
  std::atomic<uint32_t> first{99}, timed{99};
  Rq q3, q5, q7;
  Got took;
  ASSERT_TRUE(run(1, [&] { first = TSK_pvg_send_msg(2, &m, 0, 1); }));
  ASSERT_EQ(first.load(), TSK_OK);
  // One time-out per tick: 3 ms, 4 ms and 5 ms.
  ASSERT_TRUE(run(7, [&] { request(q7, 2, &m, 4, q7.reply, 8, 0); }));
  ASSERT_TRUE(run(5, [&] { request(q5, 2, &m, 4, q5.reply, 8, 3); }));
  ASSERT_TRUE(run(2, [&] { took = get(); }));
  ASSERT_EQ(took.r, TSK_RQST_RCVD);
  ASSERT_EQ(took.from, 5u);
  ASSERT_TRUE(run(3, [&] { request(q3, 2, &m, 4, q3.reply, 8, 4); }));
  ASSERT_TRUE(run(1, [&] { timed = TSK_pvg_send_msg(2, &late_msg, 5, 1); }));

  EXPECT_FALSE(busy(7));
  EXPECT_EQ(q7.r.load(), TSK_TIMEOUT);
  EXPECT_TRUE(q7.kept);
  EXPECT_EQ(q7.blk.mode, TSK_MODE_RQST);
  step(2);
  EXPECT_TRUE(busy(5));
  EXPECT_TRUE(busy(3));
  EXPECT_TRUE(busy(1));
  EXPECT_EQ(prio(2), 20);
  step(1);
  EXPECT_FALSE(busy(5));
  EXPECT_EQ(q5.r.load(), TSK_TIMEOUT);
  EXPECT_TRUE(q5.kept);
  EXPECT_EQ(q5.rep.size, 0u);
  EXPECT_EQ(q5.blk.mode, TSK_MODE_RQST | TSK_MODE_TAKEN);
  EXPECT_TRUE(busy(3));
  step(1);
  EXPECT_FALSE(busy(3));
  EXPECT_EQ(q3.r.load(), TSK_TIMEOUT);
  EXPECT_TRUE(q3.kept);
  EXPECT_EQ(q3.blk.mode, TSK_MODE_RQST);
  EXPECT_EQ(prio(2), 20);   // still lent by the waiting sender
  EXPECT_TRUE(busy(1));
  step(1);
  EXPECT_FALSE(busy(1));
  EXPECT_EQ(timed.load(), TSK_TIMEOUT);
  EXPECT_EQ(queued(2, 1), 1u);
  EXPECT_EQ(ring_count(2), 1u);
  EXPECT_EQ(prio(2), 30);

  // The receiver finds only the queued message, and its replies come too late.
  std::vector<Got> got;
  std::atomic<uint32_t> late[2] = {99, 99};
  ASSERT_TRUE(run(2, [&] {
    got = drain();
    late[0] = reply(3, data, 4, 0);
    late[1] = reply(5, data, 4, 0);
  }));
  expect_drained(got, {{1, 1}});
  EXPECT_EQ(late[0].load(), TSK_NOT_WAITING);
  EXPECT_EQ(late[1].load(), TSK_NOT_WAITING);
}

TEST_F(MsgTest, RequestsComeBeforeQueuedMessagesBestRequesterFirst) {
  task(1, 20);
  task(3, 10);
  task(5, 20);
  queue(task(2, 30), kMsgSize, 4, {{5, 2}});
  go();
  const Msg queued_msg = msg(0x10, 5), r1 = msg(0x10, 1), r3 = msg(0x10, 3);
  std::atomic<uint32_t> sent{99};
  ASSERT_TRUE(run(5, [&] { sent = TSK_pvg_send_msg(2, &queued_msg, 0, 1); }));
  EXPECT_EQ(sent.load(), TSK_OK);
  Rq q1, q3;
  ASSERT_TRUE(run(1, [&] {
    request(q1, 2, &r1, 4, q1.reply, 8, -1);
    g_log.add(1);
  }));
  ASSERT_TRUE(run(3, [&] {
    request(q3, 2, &r3, 4, q3.reply, 8, -1);
    g_log.add(3);
  }));
  EXPECT_EQ(prio(2), 10);

  std::vector<Got> got;
  std::atomic<uint32_t> rep[2] = {99, 99};
  ASSERT_TRUE(run(2, [&] {
    got = drain();
    rep[0] = reply(1, "one", 4, 1);   // task 3 still lends its priority: no switch yet
    rep[1] = reply(3, "three", 6, 3);
    g_log.add(2);
  }));
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].r, TSK_RQST_RCVD);
  EXPECT_EQ(got[0].from, 3u);
  EXPECT_EQ(got[0].tag, 3);
  EXPECT_EQ(got[1].r, TSK_RQST_RCVD);
  EXPECT_EQ(got[1].from, 1u);
  EXPECT_EQ(got[1].tag, 1);
  EXPECT_EQ(got[2].r, TSK_OK);
  EXPECT_EQ(got[2].from, 5u);
  EXPECT_EQ(got[2].tag, 5);
  EXPECT_EQ(got[3].r, TSK_NO_MSG);
  EXPECT_EQ(rep[0].load(), TSK_OK);
  EXPECT_EQ(rep[1].load(), TSK_OK);
  EXPECT_EQ(q1.r.load(), TSK_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(q1.reply), "one");
  EXPECT_EQ(q3.r.load(), TSK_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(q3.reply), "three");
  ASSERT_EQ(g_log.n.load(), 3);
  EXPECT_EQ(g_log.v[0], 3);
  EXPECT_EQ(g_log.v[1], 1);
  EXPECT_EQ(g_log.v[2], 2);
  EXPECT_EQ(prio(2), 30);
}

std::atomic<uint32_t> g_end_took{99}, g_end_from{99};

// Sleeps until woken, takes one message or request and returns, which ends the task.
void takes_one_and_ends() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  TSK_pvg_suspend(KRNL_ACTOR_IDLE_MS);
  uint8_t buf[kMsgSize];
  uint32_t from = 99;
  g_end_took = TSK_pvg_get_msg(buf, &from);
  g_end_from = from;
}

TEST_F(MsgTest, ReceiverThatEndsReleasesItsWaitersWithEnded) {
  g_end_took = 99;
  g_end_from = 99;
  task(1, 20);
  task(3, 20);
  task(5, 20);
  queue(task(2, 30, takes_one_and_ends), kMsgSize, 4, {{5, 1}});
  go();
  const Msg m = msg(0x10, 1);
  std::atomic<uint32_t> s[2] = {99, 99};
  ASSERT_TRUE(run(5, [&] { s[0] = TSK_pvg_send_msg(2, &m, 0, 1); }));
  ASSERT_TRUE(run(5, [&] { s[1] = TSK_pvg_send_msg(2, &m, -1, 1); }));   // allowance used up
  Rq q1, q3;
  ASSERT_TRUE(run(1, [&] { request(q1, 2, &m, 4, q1.reply, 8, -1); }));
  ASSERT_TRUE(run(3, [&] { request(q3, 2, &m, 4, q3.reply, 8, -1); }));
  EXPECT_EQ(state(5), TSK_ST_Q_FULL);
  EXPECT_EQ(state(1), TSK_ST_REPLY);
  EXPECT_EQ(state(3), TSK_ST_REPLY);

  send_from_host(2, TSK_EVNT_WAKE);
  ASSERT_TRUE(idle());
  EXPECT_EQ(g_end_took.load(), TSK_RQST_RCVD);
  EXPECT_EQ(g_end_from.load(), 1u);
  EXPECT_EQ(state(2), TSK_ST_DORMANT);
  EXPECT_FALSE(busy(1));
  EXPECT_FALSE(busy(3));
  EXPECT_FALSE(busy(5));
  EXPECT_EQ(s[0].load(), TSK_OK);
  EXPECT_EQ(s[1].load(), TSK_ENDED);
  for (Rq* q : {&q1, &q3}) {
    EXPECT_EQ(q->r.load(), TSK_ENDED);
    EXPECT_TRUE(q->kept);
    EXPECT_EQ(q->rep.size, 0u);
    EXPECT_EQ(q->blk.mode & TSK_MODE_REPLIED, 0u);
  }
  EXPECT_EQ(q1.blk.mode & TSK_MODE_TAKEN, TSK_MODE_TAKEN);   // it had been taken
  EXPECT_EQ(q3.blk.mode & TSK_MODE_TAKEN, 0u);

  // The ended receiver is dormant to every send.
  std::atomic<uint32_t> d[3] = {99, 99, 99};
  Rq q;
  ASSERT_TRUE(run(1, [&] {
    d[0] = TSK_pvg_send_msg(2, &m, 0, 1);
    d[1] = TSK_pvg_send_evnt(2, 0x200);
    request(q, 2, &m, 4, q.reply, 8, 0);
  }));
  EXPECT_EQ(d[0].load(), TSK_DORMANT);
  EXPECT_EQ(d[1].load(), TSK_DORMANT);
  EXPECT_EQ(q.r.load(), TSK_DORMANT);
  EXPECT_TRUE(q.kept);
}

}  // namespace
