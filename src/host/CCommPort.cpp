// The host's serial ports: the six entries with their rings and the serial device or datagram
// link behind each.
#include "CCommPort.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "CEthrPort.h"
#include "sim_ethr.h"

namespace {

// RING_MASK wraps the indices by a bitwise and, which is right only while SIM_COMM_RING is a power
// of two.
enum : uint32_t {
  RING_MASK = SIM_COMM_RING - 1,
  STOP_POLL_MS = 100,        // the receive thread looks at its stop flag this often
  LINK_WAIT_MS = 5000,
  WRITE_MS = 5000,          // how long a write waits for a slow far end to take its bytes
  FULL_SLEEP_MS = 100,
};

// One port and its receive ring. The receive thread advances wr and the reader advances rd; equal
// indices mean empty, so one place stays unused and the ring holds at most SIM_COMM_RING - 1
// bytes.
struct comm_entry {
  uint32_t number = 0;
  std::string name = "NONE";
  CCommPort* port = nullptr;
  uint8_t* ring = nullptr;
  std::atomic<uint32_t> wr{0}, rd{0};
};

comm_entry g_entry[SIM_COMM_ENTRIES];
std::mutex g_mtx;

// Turns a device number into the name CCommPort is built from; a number of 7 or more gives "NONE",
// so a bad setting opens nothing.
const char* name_of(uint32_t number) {
  static const char* const NAMES[7] = {"NONE", "COM1", "COM2", "COM3", "COM4", "ETHR:127.0.0.1:6539:5539",
                                       "ETHR:127.0.0.1:6549:5549"};
  return number < 7 ? NAMES[number] : "NONE";
}

// Any name that is not NONE, COM1 to COM4 or an ETHR: link counts as a device and is later opened
// as a path just as it stands.
int kind_of(const std::string& n) {
  if (n == "NONE") return CCommPort::KIND_NONE;
  if (n == "COM1" || n == "COM2" || n == "COM3" || n == "COM4") return CCommPort::KIND_COM;
  if (n.compare(0, 5, "ETHR:") == 0) return CCommPort::KIND_LINK;
  return CCommPort::KIND_DEVICE;
}

bool get_tio(int fd, termios2* t) { return ioctl(fd, TCGETS2, t) == 0; }
bool set_tio(int fd, const termios2* t) { return ioctl(fd, TCSETS2, t) == 0; }

// 8 data bits, one stop bit, the parity and any baud rate.
void make_8n1(termios2* t, uint32_t baud, uint32_t parity) {
  t->c_cflag &= ~static_cast<tcflag_t>(CBAUD | CSIZE | CSTOPB | PARENB | PARODD);
  // BOTHER makes the kernel take the speed from c_ispeed and c_ospeed instead of a fixed rate
  // code. CLOCAL ignores the modem lines, and CREAD turns the receiver on.
  t->c_cflag |= BOTHER | CS8 | CREAD | CLOCAL;
  if (parity == 1) t->c_cflag |= PARENB | PARODD;
  if (parity == 2) t->c_cflag |= PARENB;
  t->c_ispeed = t->c_ospeed = baud;
}

// The inverse of make_8n1's parity argument: 0 none, 1 odd, 2 even.
uint32_t parity_of(const termios2& t) {
  if (!(t.c_cflag & PARENB)) return 0;
  return (t.c_cflag & PARODD) ? 1 : 2;
}

}  // namespace

std::string sim_comm_host_path(const char* name) {
  std::string n = name ? name : "";
  if (n.size() == 4 && n.compare(0, 3, "COM") == 0 && n[3] >= '1' && n[3] <= '4') {
    std::string var = "ORL_" + n;
    if (const char* p = getenv(var.c_str())) return p;
    // The host counts its serial ports from 0, so COM1 becomes /dev/ttyS0 and COM4 /dev/ttyS3,
    // unless the variable ORL_COM1 to ORL_COM4 names another path.
    return std::string("/dev/ttyS") + static_cast<char>(n[3] - 1);
  }
  return n;
}

// ---- the port ----

CCommPort::CCommPort(const char* name) : kind_(kind_of(name ? name : "NONE")), name_(name ? name : "NONE") {
  if (kind_ == KIND_NONE) return;
  if (kind_ == KIND_LINK) {
    // "ETHR:<address>:<receive port>:<transmit port>"
    std::string rest = name_.substr(5);
    // For the first link in name_of, a is 9 and b is 14, which gives receive port 6539 and
    // transmit port 5539. A missing field leaves its port at 0.
    size_t a = rest.find(':');
    size_t b = a == std::string::npos ? a : rest.find(':', a + 1);
    std::string addr = rest.substr(0, a);
    uint32_t rx = a == std::string::npos ? 0 : static_cast<uint32_t>(strtoul(rest.c_str() + a + 1, nullptr, 10));
    uint32_t tx = b == std::string::npos ? 0 : static_cast<uint32_t>(strtoul(rest.c_str() + b + 1, nullptr, 10));
    link_ = new CEthrPort(addr.c_str(), static_cast<uint16_t>(rx % 65536), static_cast<uint16_t>(tx % 65536));
    link_->start_threads();
    return;
  }
  std::string path = sim_comm_host_path(name_.c_str());
  // O_NONBLOCK lets read return at once when nothing is there and lets write keep its own
  // time-out; O_NOCTTY keeps the line from becoming the process's controlling terminal.
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    last_err_ = errno;
    fprintf(stderr, "simhost: serial port %s (%s): %s\n", name_.c_str(), path.c_str(), strerror(errno));
    return;
  }
  // Only COM ports are set up here, raw and at 4800 baud without parity; a device opened by path
  // keeps its settings until set_params is called.
  if (kind_ == KIND_COM) {
    termios2 t{};
    if (get_tio(fd_, &t)) {
      t.c_iflag = INPCK;   // parity checked
      t.c_oflag = 0;
      t.c_lflag = 0;
      make_8n1(&t, 4800, 0);
      t.c_cc[VMIN] = 0;
      t.c_cc[VTIME] = 0;
      if (!set_tio(fd_, &t)) last_err_ = errno;
    } else {
      last_err_ = errno;
    }
    ioctl(fd_, TCFLSH, TCIOFLUSH);
  }
}

// The receive thread must be joined before the descriptor is closed and the link deleted, because
// it uses both.
CCommPort::~CCommPort() {
  stop();
  if (fd_ >= 0) {
    ioctl(fd_, TCFLSH, TCIOFLUSH);
    close(fd_);
  }
  delete link_;
}

bool CCommPort::start(uint32_t entry) {
  // A thread that has ended but was not joined still counts as started, so stop must come before
  // another start.
  if (thr_.joinable()) {
    last_err_ = EEXIST;
    return false;
  }
  if (!is_open()) return false;
  stop_ = false;
  // Set before the thread exists, so that it cannot overwrite the false that rx_main stores as it
  // ends.
  running_ = true;
  thr_ = std::thread(&CCommPort::rx_main, this, entry);
  return true;
}

// Blocks until the receive thread sees the flag, which it checks between its waits and while it
// sleeps on a full ring. Calling it again, or without a start, does no harm.
void CCommPort::stop() {
  stop_ = true;
  if (thr_.joinable()) thr_.join();
  if (fd_ >= 0) ioctl(fd_, TCFLSH, TCIOFLUSH);
}

void CCommPort::set_params(uint32_t baud, uint32_t parity) {
  if (fd_ < 0) return;
  termios2 t{};
  if (!get_tio(fd_, &t)) {
    last_err_ = errno;
    return;
  }
  // Settings already in force are not written again, and param_sets_ counts only the changes that
  // were made.
  if (t.c_ospeed == baud && (t.c_cflag & CBAUD) == BOTHER && parity_of(t) == parity) return;
  make_8n1(&t, baud, parity);
  if (!set_tio(fd_, &t)) {
    last_err_ = errno;
    return;
  }
  ++param_sets_;
}

// Returns the bytes taken, which may be fewer than len after a time-out or an error; a link always
// reports len.
int32_t CCommPort::write(const void* data, uint32_t len) {
  if (link_) {
    link_->send(data, len);
    return static_cast<int32_t>(len);
  }
  if (fd_ < 0) return 0;
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t done = 0;
  // The time-out runs from the last byte the far end took. A signal (the task threads' own
  // preemption) interrupts a write or the wait for room without ending either.
  auto since = std::chrono::steady_clock::now();
  while (done < len) {
    ssize_t n = ::write(fd_, p + done, len - done);
    if (n > 0) {
      done += static_cast<uint32_t>(n);
      since = std::chrono::steady_clock::now();
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      last_err_ = errno;
      break;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
    if (waited.count() >= WRITE_MS) break;   // the write time-out
    pollfd pf{fd_, POLLOUT, 0};
    // Waits only for what is left of the time-out: 1200 ms after the last progress, poll gets 3800
    // ms.
    if (poll(&pf, 1, static_cast<int>(WRITE_MS - waited.count())) < 0 && errno != EINTR) break;
  }
  return static_cast<int32_t>(done);
}

// Gives 0 alike for no data, an interrupted call, an error and a closed port; only a real error is
// kept in last_err_.
int32_t CCommPort::read(void* buf, uint32_t len) {
  if (fd_ < 0) return 0;
  ssize_t n = ::read(fd_, buf, len);
  if (n < 0) {
    if (errno != EAGAIN && errno != EINTR) last_err_ = errno;
    return 0;
  }
  return static_cast<int32_t>(n);
}

void CCommPort::rx_main(uint32_t entry) {
  uint8_t buf[SIM_COMM_RING];
  while (!stop_) {
    if (link_) {
      // A datagram link: each received datagram is one read.
      bool got = false;
      // Up to 50 waits of 100 ms, so that a stop request is noticed between them.
      for (uint32_t w = 0; w < LINK_WAIT_MS && !stop_ && !got; w += STOP_POLL_MS) got = link_->wait_rx(STOP_POLL_MS);
      for (;;) {
        int32_t n = link_->receive(buf, sizeof buf);
        if (n <= 0) break;
        for (int32_t i = 0; i < n && !stop_; ++i) sim_comm_ring_put(entry, buf[i], stop_);
      }
      continue;
    }
    pollfd pf{fd_, POLLIN, 0};
    int r = poll(&pf, 1, STOP_POLL_MS);
    if (r <= 0) continue;
    if (pf.revents & (POLLERR | POLLNVAL)) {
      usleep(STOP_POLL_MS * 1000);
      continue;
    }
    for (;;) {
      int32_t n = read(buf, sizeof buf);
      if (n <= 0) break;
      for (int32_t i = 0; i < n && !stop_; ++i) sim_comm_ring_put(entry, buf[i], stop_);
    }
    // A hung-up line makes poll return at once, so without this pause the loop would spin. It
    // comes after the reads, so bytes still queued are delivered first.
    if (pf.revents & POLLHUP) usleep(STOP_POLL_MS * 1000);   // the other end is gone for now
  }
  running_ = false;
}

// ---- the entries ----

void sim_comm_init(void) {
  // Device numbers, ports and rings are left as they are; only names and indices are reset.
  std::lock_guard<std::mutex> l(g_mtx);
  for (comm_entry& e : g_entry) {
    e.name = "NONE";
    e.wr = e.rd = 0;
  }
}

// Takes effect at the entry's next sim_comm_open, which turns the number into a name.
void sim_comm_set_device(uint32_t entry, uint32_t number) {
  if (entry < SIM_COMM_ENTRIES) g_entry[entry].number = number;
}

// Numbers match the order in name_of, so "ETHR2" gives 6, the second link; an unknown or null name
// gives 0, which is NONE.
uint32_t sim_comm_device_of(const char* s) {
  std::string n = s ? s : "";
  static const char* const NAMES[6] = {"COM1", "COM2", "COM3", "COM4", "ETHR1", "ETHR2"};
  for (uint32_t i = 0; i < 6; ++i)
    if (n == NAMES[i]) return i + 1;
  return 0;
}

const char* sim_comm_name(uint32_t entry) { return entry < SIM_COMM_ENTRIES ? g_entry[entry].name.c_str() : "NONE"; }

void sim_comm_open(uint32_t entry) {
  if (entry >= SIM_COMM_ENTRIES) return;
  std::lock_guard<std::mutex> l(g_mtx);
  comm_entry& e = g_entry[entry];
  e.name = name_of(e.number);
  // Deleting the old port joins its receive thread, which must happen before the ring it writes to
  // is freed. The new ring must likewise exist before start.
  delete e.port;
  e.port = new CCommPort(e.name.c_str());
  delete[] e.ring;
  e.ring = new uint8_t[SIM_COMM_RING]();
  e.port->start(entry);
}

void sim_comm_set_params(uint32_t entry, uint32_t baud, uint32_t parity) {
  if (entry < SIM_COMM_ENTRIES && g_entry[entry].port) g_entry[entry].port->set_params(baud, parity);
}

void sim_comm_write(uint32_t entry, const void* data, uint32_t len) {
  if (entry >= SIM_COMM_ENTRIES || !data) return;
  comm_entry& e = g_entry[entry];
  if (e.name == "NONE" || !e.port) return;
  e.port->write(data, len);
}

CCommPort* sim_comm_port(uint32_t entry) { return entry < SIM_COMM_ENTRIES ? g_entry[entry].port : nullptr; }

bool sim_comm_has_data(uint32_t entry) {
  if (entry >= SIM_COMM_ENTRIES || !g_entry[entry].ring) return false;
  // The acquire pairs with the release in sim_comm_ring_put, so a byte seen as present can also be
  // read.
  return g_entry[entry].wr.load(std::memory_order_acquire) != g_entry[entry].rd.load(std::memory_order_relaxed);
}

// Call only after sim_comm_has_data said true for the entry: neither the entry number, the ring
// nor emptiness is checked here.
uint8_t sim_comm_take(uint32_t entry) {
  comm_entry& e = g_entry[entry];
  uint32_t rd = e.rd.load(std::memory_order_relaxed);
  uint8_t b = e.ring[rd];
  e.rd.store((rd + 1) & RING_MASK, std::memory_order_release);
  return b;
}

uint32_t sim_comm_waiting(uint32_t entry) {
  if (entry >= SIM_COMM_ENTRIES) return 0;
  // The mask handles wrapping: with wr at 2 and rd three places before the ring's end, the result
  // is 5.
  return (g_entry[entry].wr.load() - g_entry[entry].rd.load()) & RING_MASK;
}

// While the ring is full the receive thread waits (100 ms at a time) for the request task to
// take bytes, and gives up when asked to stop.
void sim_comm_ring_put(uint32_t entry, uint8_t byte, const std::atomic<bool>& stop) {
  comm_entry& e = g_entry[entry];
  uint32_t wr = e.wr.load(std::memory_order_relaxed);
  // The place at wr is always the unused one, so it can be filled before room is known; the reader
  // sees the byte only once wr moves on.
  e.ring[wr] = byte;
  uint32_t nw = (wr + 1) & RING_MASK;
  while (nw == e.rd.load(std::memory_order_acquire)) {
    if (stop) return;
    usleep(FULL_SLEEP_MS * 1000);
  }
  e.wr.store(nw, std::memory_order_release);
}

void sim_comm_close_all(void) {
  {
    // The receive threads are joined under this lock, so code they run, such as sim_comm_ring_put,
    // must not take g_mtx.
    std::lock_guard<std::mutex> l(g_mtx);
    for (comm_entry& e : g_entry) {
      if (!e.port) continue;
      e.port->stop();
      delete e.port;
      e.port = nullptr;
      delete[] e.ring;
      e.ring = nullptr;
      e.wr = e.rd = 0;
    }
  }
  sim_ethr_close_all();
}
