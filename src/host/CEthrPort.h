// A host Ethernet port: frames to and from UDP on a named host or address, a network adapter
// through the packet-capture library, a loopback, or nothing; with a receive ring filled by its
// receive thread, a transmit ring drained by its transmit thread and an optional text log of
// both directions. The serial ports' datagram links ride on the same class.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <string>
#include <thread>

// One frame of a ring: bytes, length and the tick count at which it arrived.
struct ethr_ring_entry {
  uint8_t data[1516];
  uint32_t len;
  uint32_t tick;
};
static_assert(sizeof(ethr_ring_entry) == 1524);

// A ring with one writer and one reader; a push onto a full ring drops the frame.
class ethr_ring {
 public:
  explicit ethr_ring(uint32_t size);   // a power of two
  ~ethr_ring();
  ethr_ring(const ethr_ring&) = delete;
  ethr_ring& operator=(const ethr_ring&) = delete;
  bool push(const void* data, uint32_t len, uint32_t tick);
  // The oldest entry, or null when empty; pop() lets go of it.
  const ethr_ring_entry* front() const;
  void pop();
  uint32_t count() const;
  // The k-th oldest entry, or null when fewer are queued.
  const ethr_ring_entry* peek(uint32_t k) const;
  // Moves on with every push: a change tells a reader that a frame arrived.
  uint32_t write_index() const { return w_.load(); }

 private:
  ethr_ring_entry* e_;
  uint32_t mask_;
  std::atomic<uint32_t> w_{0}, r_{0};
};

// An auto-reset event.
class ethr_event {
 public:
  void signal();
  // True when signalled within ms (the signal is consumed).
  bool wait(uint32_t ms);

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool set_ = false;
};

class CEthrPort {
 public:
  enum : int { MODE_NONE = 0, MODE_FILE = 1, MODE_UDP = 2, MODE_LOOPBACK = 3, MODE_ADAPTER = 4 };
  enum : uint32_t { RX_RING = 2048, TX_RING = 512, FRAME_MAX = 1514 };
  // Frames sent in one call at most; frames taken in at one wake-up of the receive thread at
  // most; the receive thread's wait for the adapter.
  enum : uint32_t { TX_RUN_MAX = 32, RX_BURST_MAX = 64, RX_WAIT_MS = 1000 };
  // On an adapter, the receive thread stays off the capture this long after the reader last took
  // frames from it itself or waited on it: the reader keeps up, and each frame the kernel captured
  // would otherwise also wake the thread.
  enum : uint32_t { RX_ASIDE_MS = 4 };

  CEthrPort(const char* text, uint16_t rx_port, uint16_t tx_port);
  virtual ~CEthrPort();
  CEthrPort(const CEthrPort&) = delete;
  CEthrPort& operator=(const CEthrPort&) = delete;

  // The log file of both directions (not in mode 1); false when it cannot be created.
  bool open_log(const char* path);
  void start_threads();

  // Queues one frame: false when the transmit side is stopped or there is no ring.
  bool send(const void* data, uint32_t len);
  // Between these the frames the caller sends are held and go out together at the end (or
  // whenever TX_RUN_MAX are held), in as few calls as the socket allows, from the caller's thread;
  // the caller's thread only, as for send.
  void begin_burst();
  void end_burst();
  // One received frame: its length, 0 none, -1 longer than size (lost), -2 receive side stopped.
  // With the ring empty the caller takes the frames already waiting on the socket or capture
  // itself, rather than wait for the receive thread to wake and hand them over.
  int32_t receive(void* buf, uint32_t size);
  // Waits up to ms for a frame to arrive. On an adapter the caller waits on the capture itself.
  bool wait_rx(uint32_t ms);
  bool is_adapter() const { return mode_ == MODE_ADAPTER; }
  int mode() const { return mode_; }
  uint16_t rx_port() const { return rx_port_; }
  uint16_t tx_port() const { return tx_port_; }
  const std::string& dest() const { return dest_; }
  uint32_t rx_frames() const { return rx_cnt_.load(); }
  uint32_t tx_frames() const { return tx_cnt_.load(); }
  // Frames dropped on arrival: longer than a frame, or from a sender other than the peer.
  uint32_t rx_dropped() const { return rx_dropped_.load(); }
  int last_error() const { return last_err_; }

 private:
  void rx_main();
  void tx_main();
  bool send_now(const void* data, uint32_t len);
  void queue_frame(const void* data, uint32_t len);
  void flush_burst();
  void send_datagram(const void* data, uint32_t len);
  // Room for one burst of datagrams taken in one call.
  struct rx_burst_bufs {
    rx_burst_bufs();   // each message pointing at its own buffer and address
    uint8_t data[RX_BURST_MAX][FRAME_MAX + 2];
    sockaddr_in from[RX_BURST_MAX];
    iovec iov[RX_BURST_MAX];
    mmsghdr msg[RX_BURST_MAX];
  };
  void open_rx_wait(const struct sim_pcap_api* api);
  void deliver(const uint8_t* data, uint32_t len, const char* peer);
  int32_t adapter_reads(const struct sim_pcap_api* api, uint32_t most, bool wake, bool* ended, bool* drained);
  static void take_captured(uint8_t* user, const void* hdr, const uint8_t* data);
  void adapter_wait(const struct sim_pcap_api* api, int32_t taken);
  bool reader_on_capture() const;
  void stand_aside();
  bool wait_capture(uint32_t ms);
  uint32_t udp_burst(int fd, rx_burst_bufs& b);
  void take_waiting();
  uint32_t send_run(int s, bool to_dest);
  int open_rx_socket();

  int mode_;
  std::string dest_;
  uint16_t rx_port_, tx_port_;
  bool dest_ok_ = false;            // destination resolved
  bool dest_local_ = true;          // destination on this machine
  sockaddr_in dest_addr_{};
  ethr_ring* rx_ring_ = nullptr;
  ethr_ring* tx_ring_ = nullptr;
  std::thread rx_thr_, tx_thr_;
  ethr_event rx_evt_, tx_evt_;
  std::atomic<bool> rx_stop_{true}, tx_stop_{true};
  int rx_wake_fd_ = -1;              // ends the receive thread's wait for the adapter (its stop)
  // The reader's own work on the capture: the tick at which it last took frames from it or ended
  // a wait on it, and whether it waits on it now (set under the take lock).
  std::atomic<uint32_t> reader_took_at_{0};
  std::atomic<bool> reader_waits_{false};
  std::atomic<uint32_t> rx_cnt_{0}, tx_cnt_{0}, rx_dropped_{0};
  std::atomic<int> rx_fd_{-1};
  // Taking frames off the socket or capture and onto the ring: the receive thread or the reader,
  // one at a time, so that the frames keep their order.
  std::mutex rx_take_mtx_;
  std::unique_ptr<rx_burst_bufs> rx_bufs_;      // the receive thread's
  std::unique_ptr<rx_burst_bufs> direct_bufs_;  // the reader's
  int tx_fd_ = -1;                   // the UDP socket frames are sent on (modes 2 and 3)
  std::atomic<bool> log_open_{false};
  void* pcap_ = nullptr;            // capture handle (mode 4)
  FILE* log_ = nullptr;
  std::mutex log_mtx_;
  int last_err_ = 0;
  std::unique_ptr<ethr_ring_entry[]> burst_;   // frames held between begin_burst and end_burst
  uint32_t burst_n_ = 0;
  bool burst_open_ = false;
};
