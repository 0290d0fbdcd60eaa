/*
 * Drives a ring buffer of 4-byte elements through writes, reads and direct cursor moves, checking
 * both the answers and the record's own cursors. The record holds a simulated address, and the
 * fixture maps that address to host memory, so a test can look at the slots behind the queue's
 * back. fifo_in is the next slot to write and fifo_out the oldest unread one; -1 in fifo_out means
 * empty, which lets equal cursors mean full. Tests build on the cursor state left by their earlier
 * lines, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mem_krnl.h"
#include "utl.h"

namespace {

constexpr uint32_t QBUF = 0x58000000u;   // simulated storage for the tests' buffers
constexpr uint32_t CAP = 8;

class Queue : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = static_cast<uint32_t*>(plat_simmem_map(QBUF, 4096));
    ASSERT_NE(store_, nullptr);
    // A nonzero fill keeps a slot that was never written from passing for a stored zero.
    memset(store_, 0xEE, 4096);
    // Capacity 8, elements of 4 bytes, fifo_in 0 and fifo_out -1: an empty queue.
    q_ = {UTL_QUEUE_NO_OVFL, QBUF, CAP, 4, 0, -1};
  }
  // Sends one piece only; the second piece is null with length 0.
  int32_t put(std::vector<uint32_t> v, uint32_t skip = 0, uint32_t flags = 0) {
    return utl_queue_write(&q_, v.data(), static_cast<uint32_t>(v.size()), nullptr, 0, skip, nullptr, flags);
  }
  // The result has n elements even when the read moves nothing, and then holds zeros, so a refusal
  // shows only in answer.
  std::vector<uint32_t> get(uint32_t n, uint32_t skip = 0, uint32_t flags = 0, int32_t* answer = nullptr) {
    std::vector<uint32_t> out(n, 0);
    int32_t r = utl_queue_read(&q_, out.data(), n, skip, nullptr, flags);
    if (answer) *answer = r;
    return out;
  }
  uint32_t* store_ = nullptr;
  UTL_queue_def_type q_{};
};

using V = std::vector<uint32_t>;

TEST_F(Queue, FullBufferHoldsItsCapacityAndEmptiesWhenRead) {
  EXPECT_EQ(utl_queue_count(&q_), 0u);
  EXPECT_EQ(utl_queue_free(&q_), CAP);
  EXPECT_EQ(put({1, 2, 3, 4, 5, 6, 7, 8}), 8);
  // Eight writes bring fifo_in round to 0, where fifo_out stands. Only fifo_out not being -1 tells
  // this from empty.
  EXPECT_EQ(q_.fifo_in, static_cast<uint32_t>(q_.fifo_out));
  EXPECT_EQ(utl_queue_count(&q_), 8u);
  EXPECT_EQ(utl_queue_free(&q_), 0u);
  EXPECT_EQ(put({9}), ERR_NOMEM);
  int32_t r = 0;
  EXPECT_EQ(get(8, 0, 0, &r), (V{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(r, 8);
  EXPECT_EQ(q_.fifo_out, -1);
  EXPECT_EQ(utl_queue_count(&q_), 0u);
  get(1, 0, 0, &r);
  EXPECT_EQ(r, 0);
}

TEST_F(Queue, PeekAndSkip) {
  ASSERT_EQ(put({10, 11, 12, 13}), 4);
  int32_t r = 0;
  EXPECT_EQ(get(2, 0, UTL_QUEUE_PEEK, &r), (V{10, 11}));
  EXPECT_EQ(r, 2);
  EXPECT_EQ(utl_queue_count(&q_), 4u);
  EXPECT_EQ(get(2, 1, UTL_QUEUE_PEEK), (V{11, 12}));
  get(4, 1, 0, &r);   // more than held: nothing moves
  EXPECT_EQ(r, 0);
  EXPECT_EQ(utl_queue_count(&q_), 4u);
  EXPECT_EQ(get(1, 2), (V{12}));   // the skipped elements are consumed too
  EXPECT_EQ(utl_queue_count(&q_), 1u);
  EXPECT_EQ(get(1), (V{13}));
  EXPECT_EQ(q_.fifo_out, -1);
}

TEST_F(Queue, WrapsInTwoPieces) {
  ASSERT_EQ(put({0, 1, 2, 3, 4, 5}), 6);
  ASSERT_EQ(get(5), (V{0, 1, 2, 3, 4}));
  ASSERT_EQ(q_.fifo_out, 5);
  // Two pieces of data, gathered across the end of the storage.
  V a{6, 7}, b{8, 9, 10};
  EXPECT_EQ(utl_queue_write(&q_, a.data(), 2, b.data(), 3, 0, nullptr, 0), 5);
  // Writing starts at slot 6 and fills 6, 7, 0, 1, 2, so fifo_in becomes (6 + 5) mod 8 = 3.
  EXPECT_EQ(q_.fifo_in, 3u);
  EXPECT_EQ(store_[6], 6u);
  EXPECT_EQ(store_[7], 7u);
  EXPECT_EQ(store_[0], 8u);
  EXPECT_EQ(store_[2], 10u);
  EXPECT_EQ(store_[5], 5u);   // the unread element is left alone
  EXPECT_EQ(utl_queue_count(&q_), 6u);
  EXPECT_EQ(get(6), (V{5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(q_.fifo_out, -1);
}

TEST_F(Queue, WriteRefusals) {
  V nine(9, 1);
  EXPECT_EQ(utl_queue_write(&q_, nine.data(), 9, nullptr, 0, 0, nullptr, 0), ERR_INVAL);
  EXPECT_EQ(utl_queue_write(&q_, nine.data(), 5, nine.data(), 4, 0, nullptr, 0), ERR_INVAL);
  EXPECT_EQ(utl_queue_write(&q_, nullptr, 1, nullptr, 0, 0, nullptr, 0), ERR_INVAL);
  EXPECT_EQ(utl_queue_write(nullptr, nine.data(), 1, nullptr, 0, 0, nullptr, 0), ERR_INVAL);
  // Skipped slots need room too: 6 + 3 = 9 exceeds the 8 free. The data alone would fit, so the
  // answer is ERR_NOMEM and not the ERR_INVAL of a write larger than the capacity.
  EXPECT_EQ(utl_queue_write(&q_, nine.data(), 6, nullptr, 0, 3, nullptr, 0), ERR_NOMEM);
  EXPECT_EQ(utl_queue_count(&q_), 0u);
  EXPECT_EQ(q_.fifo_in, 0u);
  // A damaged record is refused, not followed out of its storage.
  q_.fifo_in = CAP;
  EXPECT_EQ(put({1}), ERR_INVAL);
  q_.fifo_in = 0;
  q_.fifo_out = 9;
  EXPECT_EQ(get(0, 0, 0, nullptr), V{});
  EXPECT_EQ(utl_queue_read(&q_, nine.data(), 1, 0, nullptr, 0), ERR_INVAL);
}

TEST_F(Queue, WriteWithSkipAndPeek) {
  EXPECT_EQ(put({5}, 2), 1);   // empty: the tail takes the old head
  EXPECT_EQ(q_.fifo_out, 0);
  EXPECT_EQ(q_.fifo_in, 3u);
  EXPECT_EQ(store_[2], 5u);
  // A peeking write stores at fifo_in, slot 3, but leaves the cursor there, so the element is not
  // counted as queued.
  EXPECT_EQ(put({6}, 0, UTL_QUEUE_PEEK), 1);
  EXPECT_EQ(store_[3], 6u);
  EXPECT_EQ(q_.fifo_in, 3u);
}

uint32_t g_copied;
// Zero reports success to the queue. The length arrives in bytes, so 6 elements add 24 to the
// counter.
uint32_t counting_copy(void* dst, const void* src, uint32_t n) {
  memcpy(dst, src, n);
  g_copied += n;
  return 0;
}
// Copies nothing and answers nonzero, which the queue turns into ERR_FAULT.
uint32_t failing_copy(void*, const void*, uint32_t n) { return n; }

TEST_F(Queue, CopyFunctions) {
  g_copied = 0;
  V six{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(utl_queue_write(&q_, six.data(), 6, nullptr, 0, 0, counting_copy, 0), 6);
  EXPECT_EQ(g_copied, 24u);
  V out(6);
  EXPECT_EQ(utl_queue_read(&q_, out.data(), 4, 0, failing_copy, 0), ERR_FAULT);
  // A failed copy must not move the cursor, or the later read of all six would miss elements.
  EXPECT_EQ(q_.fifo_out, 0);
  EXPECT_EQ(utl_queue_write(&q_, six.data(), 1, nullptr, 0, 0, failing_copy, 0), ERR_FAULT);
  EXPECT_EQ(q_.fifo_in, 6u);
  EXPECT_EQ(utl_queue_read(&q_, out.data(), 6, 0, counting_copy, 0), 6);
  EXPECT_EQ(out, six);
  EXPECT_EQ(g_copied, 48u);
}

TEST_F(Queue, Positions) {
  uint8_t* base = static_cast<uint8_t*>(mem_host_ptr(QBUF));
  EXPECT_EQ(utl_queue_position(&q_, 5, 0), base + 20);
  EXPECT_EQ(q_.fifo_in, 5u);
  EXPECT_EQ(utl_queue_position(&q_, 8, 0), nullptr);   // beyond the capacity
  EXPECT_EQ(q_.fifo_in, 5u);
  // 5 + 4 = 9 wraps to slot 1, which is byte 4.
  EXPECT_EQ(utl_queue_position(&q_, 4, UTL_QUEUE_RELATIVE), base + 4);   // wraps to 1
  EXPECT_EQ(q_.fifo_in, 1u);
  // 1 + 7 = 8 is just past the last slot; with wrapping forbidden the move is refused and fifo_in
  // stays.
  EXPECT_EQ(utl_queue_position(&q_, 7, UTL_QUEUE_RELATIVE | UTL_QUEUE_NO_WRAP), nullptr);
  EXPECT_EQ(q_.fifo_in, 1u);
  EXPECT_EQ(utl_queue_position(&q_, 6, UTL_QUEUE_RELATIVE | UTL_QUEUE_NO_WRAP), base + 28);
  // The empty tail starts from the head.
  EXPECT_EQ(utl_queue_position(&q_, 2, UTL_QUEUE_TAIL | UTL_QUEUE_RELATIVE), base + 4 * 1);
  // fifo_out was -1, so the move counts from fifo_in: 7 + 2 = 9 wraps to 1, leaving 7 - 1 = 6
  // elements.
  EXPECT_EQ(q_.fifo_out, 1);
  EXPECT_EQ(utl_queue_count(&q_), 6u);
  // The tail goes from 1 to 7 and meets fifo_in. UTL_QUEUE_EMPTY_MEET makes that meeting mean
  // empty, so -1 is stored although the pointer is still that of slot 7.
  EXPECT_EQ(utl_queue_position(&q_, 6, UTL_QUEUE_TAIL | UTL_QUEUE_RELATIVE | UTL_QUEUE_EMPTY_MEET), base + 28);
  EXPECT_EQ(q_.fifo_out, -1);
  EXPECT_EQ(utl_queue_count(&q_), 0u);
}

}  // namespace
