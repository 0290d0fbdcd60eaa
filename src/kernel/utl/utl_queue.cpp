// Ring buffer of fixed-size elements in simulated memory: element counts, reads and writes in
// at most two pieces at the wrap, and moving the head and tail by hand.
#include <cstring>

#include "plat_simmem.h"
#include "utl.h"

// A record whose indexes or storage cannot be right is refused rather than followed: the
// records also come back from the registry.
static bool queue_sane(const UTL_queue_def_type* q) {
  // With a zero count, the modulo steps in the read and write paths would divide by zero.
  if (q->count == 0 || q->elem_size == 0 || q->buf == 0) return false;
  // The sum is made in 64 bits so that it cannot wrap; storage that ends exactly at the 4 GiB
  // limit still passes.
  if (static_cast<uint64_t>(q->count) * q->elem_size + q->buf > 0x100000000ull) return false;
  if (q->fifo_in >= q->count) return false;
  // A tail of -1 marks the empty queue. A tail equal to the head therefore means a full one, and
  // all count slots can be used.
  return q->fifo_out == -1 || (q->fifo_out >= 0 && static_cast<uint32_t>(q->fifo_out) < q->count);
}

static uint8_t* elem_at(const UTL_queue_def_type* q, uint32_t idx) {
  return static_cast<uint8_t*>(plat_simmem_ptr(q->buf)) + static_cast<size_t>(idx) * q->elem_size;
}

// The hook reports success with 0. An empty piece returns before the hook is called, so a transfer
// that does not wrap calls it once.
static bool copy_bytes(utl_queue_copy_fn copy, void* dst, const void* src, size_t bytes) {
  if (bytes == 0) return true;
  if (copy) return copy(dst, src, static_cast<uint32_t>(bytes)) == 0;
  memcpy(dst, src, bytes);
  return true;
}

// Stores k elements from src at position pos onward, wrapping at the end of the storage.
static bool put_elems(const UTL_queue_def_type* q, uint32_t pos, const void* src, uint32_t k, utl_queue_copy_fn copy) {
  if (k == 0) return true;
  // With count 8, pos 6 and k 5, two elements go to slots 6 and 7 and the other three to slots 0
  // to 2.
  uint32_t first = q->count - pos < k ? q->count - pos : k;
  const uint8_t* s = static_cast<const uint8_t*>(src);
  size_t esz = q->elem_size;
  return copy_bytes(copy, elem_at(q, pos), s, first * esz) &&
         copy_bytes(copy, elem_at(q, 0), s + first * esz, (k - first) * esz);
}

// With count 8, head 2 and tail 6 the queue holds 2 + 8 - 6 = 4. Equal indexes give the whole
// count.
extern "C" uint32_t utl_queue_count(const UTL_queue_def_type* q) {
  if (q == nullptr || q->fifo_out < 0) return 0;
  uint32_t tail = static_cast<uint32_t>(q->fifo_out);
  if (tail < q->fifo_in) return q->fifo_in - tail;
  return q->fifo_in + q->count - tail;
}

extern "C" uint32_t utl_queue_free(const UTL_queue_def_type* q) {
  if (q == nullptr) return 0;
  uint32_t held = utl_queue_count(q);
  // The record is not checked here, so a held figure above count gives 0 instead of wrapping to a
  // huge number.
  return held > q->count ? 0 : q->count - held;
}

// All or nothing: returns 0 unless skip + n elements are held. The skipped elements are consumed
// along with those read, unless UTL_QUEUE_PEEK is set.
extern "C" int32_t utl_queue_read(UTL_queue_def_type* q, void* out, uint32_t n, uint32_t skip, utl_queue_copy_fn copy,
                                  uint32_t flags) {
  if (q == nullptr || (n > 0 && out == nullptr) || !queue_sane(q)) return ERR_INVAL;
  uint64_t want = static_cast<uint64_t>(n) + skip;
  if (utl_queue_count(q) < want) return 0;
  // An empty queue gets past the test above when nothing is wanted; leaving here keeps its -1 from
  // being used as a slot index.
  if (want == 0) return 0;
  uint32_t tail = static_cast<uint32_t>(q->fifo_out);
  uint32_t start = static_cast<uint32_t>((tail + static_cast<uint64_t>(skip)) % q->count);
  uint32_t first = q->count - start < n ? q->count - start : n;
  uint8_t* o = static_cast<uint8_t*>(out);
  size_t esz = q->elem_size;
  // The tail has not moved yet, so a failed copy loses no elements, though out may be partly
  // filled.
  if (!copy_bytes(copy, o, elem_at(q, start), first * esz) ||
      !copy_bytes(copy, o + first * esz, elem_at(q, 0), (n - first) * esz))
    return ERR_FAULT;
  if (!(flags & UTL_QUEUE_PEEK)) {
    uint32_t next = static_cast<uint32_t>((tail + want) % q->count);
    // A tail that catches up with the head has drained the queue and must become -1, or the queue
    // would count as full.
    q->fifo_out = next == q->fifo_in ? -1 : static_cast<int32_t>(next);
  }
  return static_cast<int32_t>(n);
}

extern "C" int32_t utl_queue_write(UTL_queue_def_type* q, const void* data, uint32_t n, const void* more, uint32_t m,
                                   uint32_t skip, utl_queue_copy_fn copy, uint32_t flags) {
  if (q == nullptr || (n > 0 && data == nullptr) || (m > 0 && more == nullptr) || !queue_sane(q)) return ERR_INVAL;
  uint64_t total = static_cast<uint64_t>(n) + m;
  // More elements than the queue has slots can never fit, whereas ERR_NOMEM below depends on how
  // much is held now.
  if (total > q->count) return ERR_INVAL;
  uint64_t want = total + skip;
  if (utl_queue_free(q) < want) return ERR_NOMEM;
  if (want == 0) return 0;
  uint32_t pos = static_cast<uint32_t>((q->fifo_in + static_cast<uint64_t>(skip)) % q->count);
  // With count 8, head 6, skip 1 and n 3, data starts at slot 7 and more at slot (7 + 3) % 8 = 2.
  uint32_t pos2 = static_cast<uint32_t>((pos + static_cast<uint64_t>(n)) % q->count);
  if (!put_elems(q, pos, data, n, copy) || !put_elems(q, pos2, more, m, copy)) return ERR_FAULT;
  // With UTL_QUEUE_PEEK the elements are stored but stay outside the queue until the head is moved
  // over them.
  if (!(flags & UTL_QUEUE_PEEK)) {
    uint32_t old = q->fifo_in;
    q->fifo_in = static_cast<uint32_t>((old + want) % q->count);
    // The first element of a queue that was empty is at the old head, so skipped slots count as
    // held too.
    if (q->fifo_out == -1) q->fifo_out = static_cast<int32_t>(old);
  }
  return static_cast<int32_t>(total);
}

extern "C" void* utl_queue_position(UTL_queue_def_type* q, uint32_t index, uint32_t flags) {
  if (q == nullptr || !queue_sane(q) || index >= q->count) return nullptr;
  bool on_tail = (flags & UTL_QUEUE_TAIL) != 0;
  // An empty queue has no tail slot, so a relative move of the tail starts from the head.
  uint32_t cur = on_tail ? (q->fifo_out == -1 ? q->fifo_in : static_cast<uint32_t>(q->fifo_out)) : q->fifo_in;
  uint32_t pos = index;
  if (flags & UTL_QUEUE_RELATIVE) {
    uint64_t p = static_cast<uint64_t>(cur) + index;
    if (p >= q->count) {
      if (flags & UTL_QUEUE_NO_WRAP) return nullptr;
      // Both terms are below count, so one subtraction is enough: 6 + 5 with count 8 gives 3.
      p -= q->count;
    }
    pos = static_cast<uint32_t>(p);
  }
  if (on_tail)
    q->fifo_out = static_cast<int32_t>(pos);
  else
    q->fifo_in = pos;
  // Without this flag, indexes that meet are taken as a full queue.
  if ((flags & UTL_QUEUE_EMPTY_MEET) && q->fifo_out >= 0 && static_cast<uint32_t>(q->fifo_out) == q->fifo_in)
    q->fifo_out = -1;
  return elem_at(q, pos);
}
