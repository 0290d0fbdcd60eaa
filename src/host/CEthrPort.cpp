// A host Ethernet port: UDP, adapter, loopback or none, with its receive and transmit threads.
#include "CEthrPort.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

#include "sim_pcap.h"

namespace {

uint32_t tick_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The first IPv4 address of a name or dotted address.
bool resolve(const std::string& name, in_addr* out) {
  if (inet_pton(AF_INET, name.c_str(), out) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
  *out = reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr;
  freeaddrinfo(res);
  return true;
}

bool is_loopback(in_addr a) { return (ntohl(a.s_addr) >> 24) == 127; }

void local_time_text(char* out, size_t size) {
  time_t t = time(nullptr);
  char buf[32];
  ctime_r(&t, buf);   // 24 characters and the line end
  snprintf(out, size, "%s", buf);
}

}  // namespace

// ---- rings and events ----

ethr_ring::ethr_ring(uint32_t size) : e_(new ethr_ring_entry[size]), mask_(size - 1) {}
ethr_ring::~ethr_ring() { delete[] e_; }

// The indices move in one order that both sides see (sequentially consistent): after a push
// the writer's count and after a pop the reader's next look cannot both miss the other's move,
// so a writer that finds one entry after its push signals a reader that found none.
bool ethr_ring::push(const void* data, uint32_t len, uint32_t tick) {
  uint32_t w = w_.load(std::memory_order_relaxed);
  uint32_t nw = (w + 1) & mask_;
  if (nw == r_.load()) return false;
  if (len > sizeof e_[w].data) len = sizeof e_[w].data;
  memcpy(e_[w].data, data, len);
  e_[w].len = len;
  e_[w].tick = tick;
  w_.store(nw);
  return true;
}

const ethr_ring_entry* ethr_ring::front() const {
  uint32_t r = r_.load(std::memory_order_relaxed);
  return r == w_.load() ? nullptr : &e_[r];
}

const ethr_ring_entry* ethr_ring::peek(uint32_t k) const {
  uint32_t r = r_.load(std::memory_order_relaxed);
  return k < ((w_.load() - r) & mask_) ? &e_[(r + k) & mask_] : nullptr;
}

void ethr_ring::pop() { r_.store((r_.load(std::memory_order_relaxed) + 1) & mask_); }

uint32_t ethr_ring::count() const { return (w_.load() - r_.load()) & mask_; }

void ethr_event::signal() {
  {
    std::lock_guard<std::mutex> l(m_);
    set_ = true;
  }
  cv_.notify_one();
}

bool ethr_event::wait(uint32_t ms) {
  std::unique_lock<std::mutex> l(m_);
  bool got = cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return set_; });
  set_ = false;
  return got;
}

// ---- the port ----

CEthrPort::CEthrPort(const char* text, uint16_t rx_port, uint16_t tx_port)
    : dest_(text ? text : ""), rx_port_(rx_port), tx_port_(tx_port), reader_took_at_(tick_ms() - RX_ASIDE_MS) {
  if (dest_.compare(0, 4, "FILE") == 0) {
    mode_ = MODE_FILE;
  } else if (dest_ == "NONE" || dest_.empty()) {
    // A port without a destination has no peer to speak to: it stays closed.
    dest_ = "NONE";
    mode_ = MODE_NONE;
  } else if (dest_ == "LOOPBACK") {
    mode_ = MODE_LOOPBACK;
  } else if (dest_.find("\\Device") != std::string::npos) {
    mode_ = MODE_ADAPTER;
  } else {
    mode_ = MODE_UDP;
  }
  if (mode_ == MODE_LOOPBACK) {
    rx_port_ = tx_port_;
    dest_ = "localhost";
  }
  if (mode_ == MODE_UDP || mode_ == MODE_LOOPBACK) {
    dest_addr_.sin_family = AF_INET;
    dest_addr_.sin_port = htons(tx_port_);
    dest_ok_ = resolve(dest_, &dest_addr_.sin_addr);
    dest_local_ = !dest_ok_ || is_loopback(dest_addr_.sin_addr);
  } else if (mode_ == MODE_ADAPTER) {
    const sim_pcap_api* api = sim_pcap();
    char err[256] = {};
    if (api) {
      // Capture whole frames: the snapshot length is the largest a capture file holds. Each
      // frame is handed over as it arrives; the read time-out only bounds a read that finds none.
      pcap_ = sim_pcap_open_adapter(sim_pcap_if_name(dest_.c_str()).c_str(), SIM_PCAP_SNAPLEN, 1000, err);
      if (!pcap_) {
        last_err_ = ENODEV;
        fprintf(stderr, "simhost: adapter %s: %s\n", dest_.c_str(), err);
      } else {
        open_rx_wait(api);
      }
    }
  } else if (mode_ == MODE_NONE) {
    last_err_ = ENODEV;
  }
  if (mode_ != MODE_NONE) {
    rx_ring_ = new ethr_ring(RX_RING);
    tx_ring_ = new ethr_ring(TX_RING);
  }
}

CEthrPort::~CEthrPort() {
  {
    std::lock_guard<std::mutex> l(log_mtx_);
    if (log_) fclose(log_);
    log_ = nullptr;
    log_open_ = false;
  }
  rx_stop_ = true;
  tx_stop_ = true;
  tx_evt_.signal();
  if (tx_thr_.joinable()) tx_thr_.join();
  // A blocked receive ends at once when its socket is shut down.
  int fd = rx_fd_.load();
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
  if (rx_wake_fd_ >= 0) {
    uint64_t one = 1;
    if (write(rx_wake_fd_, &one, sizeof one) != sizeof one) perror("simhost: adapter stop");
  } else if (pcap_) {
    if (const sim_pcap_api* api = sim_pcap()) api->breakloop(pcap_);
  }
  if (rx_thr_.joinable()) rx_thr_.join();
  if (rx_wake_fd_ >= 0) close(rx_wake_fd_);
  if (tx_fd_ >= 0) close(tx_fd_);
  if (pcap_) {
    if (const sim_pcap_api* api = sim_pcap()) api->close(pcap_);
  }
  pcap_ = nullptr;
  delete rx_ring_;
  delete tx_ring_;
}

bool CEthrPort::open_log(const char* path) {
  if (mode_ == MODE_FILE || !path) return false;
  std::lock_guard<std::mutex> l(log_mtx_);
  if (log_) fclose(log_);
  log_ = fopen(path, "wb");
  log_open_ = log_ != nullptr;
  return log_ != nullptr;
}

void CEthrPort::start_threads() {
  if (mode_ != MODE_NONE) {
    // The port receives once this returns: the socket is bound before the thread starts.
    if (mode_ != MODE_ADAPTER) rx_fd_ = open_rx_socket();
    rx_stop_ = false;
    rx_thr_ = std::thread(&CEthrPort::rx_main, this);
  }
  bool logging;
  {
    std::lock_guard<std::mutex> l(log_mtx_);
    logging = log_ != nullptr;
  }
  if (mode_ != MODE_NONE || logging) {
    if (mode_ != MODE_ADAPTER && dest_ != "NONE" && dest_ok_) tx_fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    tx_stop_ = false;
    tx_thr_ = std::thread(&CEthrPort::tx_main, this);
  }
}

bool CEthrPort::send(const void* data, uint32_t len) {
  if (tx_stop_ || !tx_ring_ || !data) return false;
  if (len > FRAME_MAX) len = FRAME_MAX;
  if (burst_open_ && !log_open_ && !tx_ring_->front()) {
    if (burst_n_ == TX_RUN_MAX) flush_burst();
    if (!tx_ring_->front()) {
      memcpy(burst_[burst_n_].data, data, len);
      burst_[burst_n_++].len = len;
      return true;
    }
  }
  flush_burst();   // the frames held before this one go first
  if (send_now(data, len)) return true;
  queue_frame(data, len);
  return true;
}

void CEthrPort::queue_frame(const void* data, uint32_t len) {
  if (!tx_ring_->push(data, len, tick_ms())) return;   // a full ring drops the newest frame
  if (tx_ring_->count() == 1) tx_evt_.signal();
}

void CEthrPort::begin_burst() {
  if (!burst_) burst_.reset(new ethr_ring_entry[TX_RUN_MAX]);
  burst_open_ = true;
}

void CEthrPort::end_burst() {
  flush_burst();
  burst_open_ = false;
}

// The frames held since the burst began, in one call on the socket where it takes them; a frame
// the call did not take goes as send_now would send it, and one the adapter refuses to the
// transmit thread, which waits and tries again. While frames are held the ring is empty (a frame
// is held only then, and the held ones go before any frame is queued), so they keep their order.
// On an adapter the machine's own handling of each frame (on a link within the machine its whole
// receive path, up to the peer's acknowledgement) runs in this call: a sender whose window waits
// for that acknowledgement finds it in the capture when the call returns, where a hand-over to
// the transmit thread would add that thread's wake-up and the receive thread's to every round.
void CEthrPort::flush_burst() {
  uint32_t n = burst_n_, done = 0;
  burst_n_ = 0;
  if (n > 1) {
    mmsghdr m[TX_RUN_MAX];
    iovec v[TX_RUN_MAX];
    for (uint32_t i = 0; i < n; ++i) {
      v[i].iov_base = burst_[i].data;
      v[i].iov_len = burst_[i].len;
      m[i] = mmsghdr{};
      m[i].msg_hdr.msg_iov = &v[i];
      m[i].msg_hdr.msg_iovlen = 1;
      if (tx_fd_ >= 0) {
        m[i].msg_hdr.msg_name = &dest_addr_;
        m[i].msg_hdr.msg_namelen = sizeof dest_addr_;
      }
    }
    const sim_pcap_api* api = mode_ == MODE_ADAPTER && pcap_ ? sim_pcap() : nullptr;
    int s = tx_fd_ >= 0 ? tx_fd_ : api && api->fileno ? api->fileno(pcap_) : -1;
    int r = s >= 0 ? sendmmsg(s, m, n, 0) : -1;
    if (r > 0) {
      done = static_cast<uint32_t>(r);
      tx_cnt_ += done;
    }
  }
  for (uint32_t i = done; i < n; ++i)
    if (!send_now(burst_[i].data, burst_[i].len)) queue_frame(burst_[i].data, burst_[i].len);
}

// A datagram to the destination; an interrupted call stops the transmit side.
void CEthrPort::send_datagram(const void* data, uint32_t len) {
  if (sendto(tx_fd_, data, len, 0, reinterpret_cast<const sockaddr*>(&dest_addr_), sizeof dest_addr_) < 0 &&
      errno == EINTR)
    tx_stop_ = true;
}

// A port without a log whose transmit thread has nothing queued sends the frame at once from the
// caller's thread, as that thread would have sent it: waking the thread for each frame of an
// exchange costs more than the send. Queued frames are all sent (the thread pops each one after
// sending it), so the frames keep their order; the caller of send is the ring's only writer. A
// raw frame the adapter does not take goes to the thread, which waits and tries again.
bool CEthrPort::send_now(const void* data, uint32_t len) {
  if (log_open_ || tx_ring_->front()) return false;
  if (tx_fd_ >= 0) {
    ++tx_cnt_;
    send_datagram(data, len);
    return true;
  }
  const sim_pcap_api* api = mode_ == MODE_ADAPTER && pcap_ ? sim_pcap() : nullptr;
  if (!api || api->sendpacket(pcap_, static_cast<const uint8_t*>(data), static_cast<int>(len)) != 0) return false;
  ++tx_cnt_;
  return true;
}

int32_t CEthrPort::receive(void* buf, uint32_t size) {
  if (rx_stop_ || !rx_ring_) return -2;
  const ethr_ring_entry* e = rx_ring_->front();
  if (!e) {
    take_waiting();
    e = rx_ring_->front();
  }
  if (!e) return 0;
  uint32_t len = e->len;
  if (len > size) {
    rx_ring_->pop();
    return -1;
  }
  memcpy(buf, e->data, len);
  rx_ring_->pop();
  return static_cast<int32_t>(len);
}

// The frames already waiting on the socket or the capture, taken by the reader that found the
// ring empty: the receive thread may still be waking for them. Whichever of the two holds the
// take lock takes every waiting frame onto the ring in order; the reader never waits for the
// lock (the thread then has them), and reads the capture only while its reads return at once.
void CEthrPort::take_waiting() {
  std::unique_lock<std::mutex> l(rx_take_mtx_, std::try_to_lock);
  if (!l.owns_lock() || rx_ring_->front()) return;
  const int fd = rx_fd_.load();
  if (fd >= 0) {
    if (!direct_bufs_) direct_bufs_.reset(new rx_burst_bufs);
    udp_burst(fd, *direct_bufs_);
  } else if (pcap_ && rx_wake_fd_ >= 0) {
    const sim_pcap_api* api = sim_pcap();
    bool ended = false, drained = false;
    if (api && adapter_reads(api, RX_BURST_MAX, false, &ended, &drained) > 0) reader_took_at_ = tick_ms();
  }
}

// Binds to the loopback address for a destination on this machine; otherwise to any address,
// taking datagrams of the configured peer only.
int CEthrPort::open_rx_socket() {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(rx_port_);
  a.sin_addr.s_addr = htonl(dest_local_ ? INADDR_LOOPBACK : INADDR_ANY);
  timeval tv{1, 0};
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    last_err_ = errno;
    fprintf(stderr, "simhost: UDP port %u: %s\n", rx_port_, strerror(errno));
    close(fd);
    return -1;
  }
  return fd;
}

// The receive thread signals each arrival: the caller sleeps until then, never watching the ring.
// On an adapter whose reads return at once the caller waits on the capture itself, which then
// wakes only the one that takes the frames.
bool CEthrPort::wait_rx(uint32_t ms) {
  if (mode_ == MODE_ADAPTER && pcap_ && rx_wake_fd_ >= 0) return wait_capture(ms);
  return rx_evt_.wait(ms);
}

// True while the reader takes the adapter's frames itself: it waits on the capture, or took frames
// from it or ended a wait on it less than RX_ASIDE_MS ago.
bool CEthrPort::reader_on_capture() const {
  return reader_waits_.load() || tick_ms() - reader_took_at_.load() < RX_ASIDE_MS;
}

// The receive thread's sleep while the reader takes the frames: on the port's stop event only, so
// that a captured frame does not wake it.
void CEthrPort::stand_aside() {
  pollfd p{rx_wake_fd_, POLLIN, 0};
  poll(&p, 1, RX_ASIDE_MS);
}

// The reader's wait on the capture and the port's stop event. The flag is set under the take lock:
// frames the receive thread took before are on the ring, and it takes none while the flag stands,
// so a frame is either on the ring or still on the capture. A capture that reports an error and no
// frame leaves the wait to the receive thread's signal.
bool CEthrPort::wait_capture(uint32_t ms) {
  const sim_pcap_api* api = sim_pcap();
  if (!api || !api->fileno) return rx_evt_.wait(ms);
  {
    std::lock_guard<std::mutex> l(rx_take_mtx_);
    reader_waits_ = true;
  }
  bool got = rx_ring_->front() != nullptr, failed = false;
  if (!got) {
    pollfd p[2] = {{api->fileno(pcap_), POLLIN, 0}, {rx_wake_fd_, POLLIN, 0}};
    int r = poll(p, 2, static_cast<int>(ms));
    got = r > 0 && (p[0].revents & POLLIN);
    failed = r > 0 && !got && !p[1].revents;
  }
  reader_took_at_ = tick_ms();
  reader_waits_ = false;
  if (failed) return rx_evt_.wait(ms);
  return got;
}

// Reads of the adapter that return at once when no frame waits, and an event of the port's own
// that ends the receive thread's wait for the capture at its stop. The capture's socket itself
// stays blocking, so that a send waits for room as before. Without these the reads wait up to
// the capture's read time-out and the library's break ends that wait.
void CEthrPort::open_rx_wait(const sim_pcap_api* api) {
  char err[256];
  int cap = api->fileno ? api->fileno(pcap_) : -1;
  if (!api->setnonblock || cap < 0) return;
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return;
  if (api->setnonblock(pcap_, 1, err) != 0) {
    close(fd);
    return;
  }
  int fl = fcntl(cap, F_GETFL);
  if (fl >= 0) fcntl(cap, F_SETFL, fl & ~O_NONBLOCK);
  rx_wake_fd_ = fd;
}

// Hands one arrived frame to the receiving side: counted, queued on the ring (a full ring drops
// it) and logged. The caller wakes the reader for a burst of frames, not for each.
void CEthrPort::deliver(const uint8_t* data, uint32_t len, const char* peer) {
  uint32_t cnt = ++rx_cnt_;
  rx_ring_->push(data, len, tick_ms());
  std::lock_guard<std::mutex> l(log_mtx_);
  if (log_) {
    char when[40];
    local_time_text(when, sizeof when);
    fprintf(log_, "\n\nRX packet size = %u. \nRX packet # = %u.\nSource IP Address  = %s UDP Port = %u\n%s", len, cnt,
            peer, rx_port_, when);
    fwrite(data, 1, len, log_);
    fflush(log_);
  }
}

// The state of one dispatch of the capture, passed to its callback as the user word.
namespace {
struct capture_take {
  CEthrPort* port;
  int32_t taken;
  bool wake;
};
}  // namespace

// One captured frame handed over by the library's dispatch: dropped when longer than a frame,
// else delivered, the reader woken at the first when asked.
void CEthrPort::take_captured(uint8_t* user, const void* hdr, const uint8_t* data) {
  auto* t = reinterpret_cast<capture_take*>(user);
  uint32_t caplen;
  memcpy(&caplen, static_cast<const uint8_t*>(hdr) + sizeof(timeval), 4);
  if (caplen > FRAME_MAX) {
    ++t->port->rx_dropped_;
    return;
  }
  t->port->deliver(data, caplen, "0.0.0.0");
  if (++t->taken == 1 && t->wake) t->port->rx_evt_.signal();
}

// The frames the adapter has captured already, `most` at most, handed over in their order (the
// caller holds the take lock): the number handed over; drained tells that the capture had no more
// at the end. Reads return at once when the port has its stop event (the capture is then
// non-blocking), so a burst ends where the captured frames end and no frame waits for a later
// one: the library's dispatch takes them in one call and stops at the first frame not yet
// captured, without asking the socket again. Without the event each read may wait up to the
// capture's read time-out, so a burst is one frame. With `wake` the reader is woken at the first.
int32_t CEthrPort::adapter_reads(const sim_pcap_api* api, uint32_t most, bool wake, bool* ended, bool* drained) {
  *drained = false;
  if (api->dispatch && rx_wake_fd_ >= 0) {
    capture_take t{this, 0, wake};
    int r = api->dispatch(pcap_, static_cast<int>(most), &CEthrPort::take_captured, reinterpret_cast<uint8_t*>(&t));
    if (r < 0) {
      *ended = true;
    } else if (static_cast<uint32_t>(r) < most) {
      *drained = true;
    }
    return t.taken;
  }
  int32_t n = 0;
  uint32_t seen = 0;
  while (seen < most) {
    void* hdr = nullptr;
    const uint8_t* data = nullptr;
    int r = api->next_ex(pcap_, &hdr, &data);
    if (r < 0) {
      *ended = true;
      break;
    }
    if (r == 0 || !hdr || !data) {
      *drained = true;
      break;
    }
    ++seen;
    uint32_t caplen;
    memcpy(&caplen, static_cast<uint8_t*>(hdr) + sizeof(timeval), 4);
    if (caplen > FRAME_MAX) {
      ++rx_dropped_;
      continue;
    }
    deliver(data, caplen, "0.0.0.0");
    if (++n == 1 && wake) rx_evt_.signal();
  }
  return n;
}

// The receive thread's sleep once the capture had no more frames: on the capture's descriptor and
// the port's stop event, up to the capture's read time-out, without the take lock; it never
// spins, so that on a busy machine the processor goes to the threads that make and take the
// frames. A blocking capture waits in its reads instead, and after one that found none.
void CEthrPort::adapter_wait(const sim_pcap_api* api, int32_t taken) {
  if (rx_wake_fd_ < 0) {
    if (!taken) usleep(5000);
    return;
  }
  pollfd p[2] = {{api->fileno(pcap_), POLLIN, 0}, {rx_wake_fd_, POLLIN, 0}};
  if (poll(p, 2, RX_WAIT_MS) == 0) usleep(5000);
}

// The datagrams waiting on the port's socket, RX_BURST_MAX at most, in one call that takes only
// those already queued (the caller holds the take lock): the number handed over. Longer than a
// frame, or not from the configured peer: counted and dropped.
CEthrPort::rx_burst_bufs::rx_burst_bufs() {
  for (uint32_t i = 0; i < RX_BURST_MAX; ++i) {
    iov[i].iov_base = data[i];
    iov[i].iov_len = FRAME_MAX;
    msg[i] = mmsghdr{};
    msg[i].msg_hdr.msg_name = &from[i];
    msg[i].msg_hdr.msg_namelen = sizeof from[i];
    msg[i].msg_hdr.msg_iov = &iov[i];
    msg[i].msg_hdr.msg_iovlen = 1;
  }
}

uint32_t CEthrPort::udp_burst(int fd, rx_burst_bufs& b) {
  // Nothing waiting, or a signal that interrupted the call (a stop and continue, a debugger):
  // only the port's close ends the thread, through rx_stop_ and the socket's shut-down.
  int r = recvmmsg(fd, b.msg, RX_BURST_MAX, MSG_DONTWAIT, nullptr);
  if (r <= 0) return 0;
  uint32_t n = 0;
  for (int i = 0; i < r; ++i) {
    mmsghdr& m = b.msg[i];
    m.msg_hdr.msg_namelen = sizeof b.from[i];   // for the next call, which the kernel changes
    if (m.msg_len == 0) continue;   // also what a shut-down socket returns
    if ((m.msg_hdr.msg_flags & MSG_TRUNC) ||
        (!dest_local_ && b.from[i].sin_addr.s_addr != dest_addr_.sin_addr.s_addr)) {
      ++rx_dropped_;
      continue;
    }
    char peer[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &b.from[i].sin_addr, peer, sizeof peer);
    deliver(b.data[i], m.msg_len, peer);
    ++n;
  }
  return n;
}

// Each wake-up of the thread hands every frame already arrived (and not taken by the reader
// meanwhile) to the ring and wakes the reader for the burst, not for each frame: a burst of
// datagrams once, after the one call that takes them; a burst of the adapter at its first frame,
// so that it waits for no later one, and once more at its end when more followed (a reader still
// busy with the first is not woken again). The thread sleeps again only once the capture had no
// more frames, and then without asking it once more. While the reader takes an adapter's frames
// itself the thread stands aside, off the capture.
void CEthrPort::rx_main() {
  int fd = rx_fd_.load();
  const sim_pcap_api* api = mode_ == MODE_ADAPTER ? sim_pcap() : nullptr;
  if (fd >= 0) rx_bufs_.reset(new rx_burst_bufs);
  const uint32_t most = rx_wake_fd_ >= 0 ? static_cast<uint32_t>(RX_BURST_MAX) : 1u;
  while (!rx_stop_) {
    if (fd < 0) {
      if (!pcap_ || !api) break;
      const bool aside = rx_wake_fd_ >= 0;   // the reader takes frames from the capture itself
      if (aside && reader_on_capture()) {
        stand_aside();
        continue;
      }
      bool ended = false, drained = false;
      int32_t n = -1;
      {
        std::lock_guard<std::mutex> l(rx_take_mtx_);
        if (!aside || !reader_on_capture()) n = adapter_reads(api, most, true, &ended, &drained);
      }
      if (n < 0) continue;
      if (n > 1) rx_evt_.signal();
      if (ended) break;
      if (drained) adapter_wait(api, n);
      continue;
    }
    // The wait outside the take lock, so that the reader may take the datagrams meanwhile; a
    // shut-down socket ends the wait at once.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, RX_WAIT_MS) > 0) {
      uint32_t n;
      {
        std::lock_guard<std::mutex> l(rx_take_mtx_);
        n = udp_burst(fd, *rx_bufs_);
      }
      if (n) rx_evt_.signal();
    }
  }
  // The reader takes from the socket only under the take lock: it never meets a closed one.
  std::lock_guard<std::mutex> l(rx_take_mtx_);
  rx_fd_ = -1;
  if (fd >= 0) close(fd);
}

// Sends the frames queued at the front of the ring in one call on the socket s (to the
// destination when to_dest, else on the capture's socket as the library's own send would send
// each of them): the number sent (0 when fewer than two are queued or the call failed; the frames
// then go one at a time).
uint32_t CEthrPort::send_run(int s, bool to_dest) {
  if (s < 0) return 0;
  mmsghdr m[TX_RUN_MAX];
  iovec v[TX_RUN_MAX];
  uint32_t n = 0;
  for (const ethr_ring_entry* e; n < TX_RUN_MAX && (e = tx_ring_->peek(n)); ++n) {
    v[n].iov_base = const_cast<uint8_t*>(e->data);
    v[n].iov_len = e->len;
    m[n] = mmsghdr{};
    m[n].msg_hdr.msg_iov = &v[n];
    m[n].msg_hdr.msg_iovlen = 1;
    if (to_dest) {
      m[n].msg_hdr.msg_name = &dest_addr_;
      m[n].msg_hdr.msg_namelen = sizeof dest_addr_;
    }
  }
  if (n < 2) return 0;
  int r = sendmmsg(s, m, n, 0);
  return r > 0 ? static_cast<uint32_t>(r) : 0;
}

void CEthrPort::tx_main() {
  const int fd = tx_fd_;
  const sim_pcap_api* api = mode_ == MODE_ADAPTER ? sim_pcap() : nullptr;
  while (!tx_stop_) {
    bool logging;
    {
      std::lock_guard<std::mutex> l(log_mtx_);
      logging = log_ != nullptr;
    }
    if (fd < 0 && !(pcap_ && api) && !logging) break;
    // Sleeps until a send queues a frame onto the empty ring (or the stop).
    if (!tx_ring_ || !tx_ring_->front()) tx_evt_.wait(1000);
    uint32_t sent_ahead = 0;   // frames at the front already sent as one run
    while (tx_ring_) {
      const ethr_ring_entry* e = tx_ring_->front();
      if (!e) break;
      uint32_t cnt = ++tx_cnt_;
      if (fd >= 0) {
        if (!sent_ahead) sent_ahead = send_run(fd, true);
        if (sent_ahead) {
          --sent_ahead;
        } else {
          send_datagram(e->data, e->len);
        }
      } else if (pcap_ && api) {
        if (!sent_ahead) sent_ahead = send_run(api->fileno ? api->fileno(pcap_) : -1, false);
        if (sent_ahead) {
          --sent_ahead;
        } else if (api->sendpacket(pcap_, e->data, static_cast<int>(e->len)) != 0) {
          usleep(1000);
          api->sendpacket(pcap_, e->data, static_cast<int>(e->len));
        }
      }
      {
        std::lock_guard<std::mutex> l(log_mtx_);
        if (log_) {
          char when[40];
          local_time_text(when, sizeof when);
          fprintf(log_, "\n\nTX packet size = %u. \nTX packet # = %u. \nDestination Address = %s UDP Port = %i\n%s",
                  e->len, cnt, dest_.c_str(), tx_port_, when);
          fwrite(e->data, 1, e->len, log_);
          fflush(log_);
        }
      }
      tx_ring_->pop();
    }
  }
}
