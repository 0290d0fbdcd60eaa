// The host's serial ports: six port entries with their receive rings, and the port class that
// wraps a serial device (configured through termios, any baud rate) or a serial link carried in
// UDP datagrams, with its receive thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class CEthrPort;

enum : uint32_t { SIM_COMM_ENTRIES = 6, SIM_COMM_RING = 4096 };

class CCommPort {
 public:
  enum : int { KIND_NONE = 0, KIND_DEVICE = 1, KIND_COM = 2, KIND_LINK = 3 };

  explicit CCommPort(const char* name);
  virtual ~CCommPort();
  CCommPort(const CCommPort&) = delete;
  CCommPort& operator=(const CCommPort&) = delete;

  // Starts the receive thread that fills entry's ring; false when one runs already.
  bool start(uint32_t entry);
  // Asks the receive thread to end and waits for it.
  void stop();
  // Baud rate and parity (0 none, 1 odd, 2 even), with 8 data bits and one stop bit; the device
  // is touched only when either differs from its state.
  void set_params(uint32_t baud, uint32_t parity);
  // Bytes written.
  int32_t write(const void* data, uint32_t len);
  // Bytes read now (what the device holds, up to len).
  int32_t read(void* buf, uint32_t len);

  int kind() const { return kind_; }
  bool is_open() const { return fd_ >= 0 || link_ != nullptr; }
  int last_error() const { return last_err_; }
  uint32_t param_sets() const { return param_sets_; }   // times the device was reconfigured
  const std::string& name() const { return name_; }

 private:
  void rx_main(uint32_t entry);

  int kind_;
  std::string name_;
  int fd_ = -1;
  CEthrPort* link_ = nullptr;
  std::thread thr_;
  std::atomic<bool> running_{false}, stop_{false};
  int last_err_ = 0;
  uint32_t param_sets_ = 0;
};

// The host device of "COM1" to "COM4": the environment's ORL_COM1 to ORL_COM4 when set, else
// /dev/ttyS0 to /dev/ttyS3.
std::string sim_comm_host_path(const char* name);

// ---- the port entries ----
// Port-layer start: every entry "NONE" with an empty ring and no port.
void sim_comm_init(void);
// The device number of an entry (0 none, 1 to 4 "COM1" to "COM4", 5 and 6 the datagram links),
// from the settings "port1" and "port2"; the number of a settings name ("COM1", "ETHR1", ...).
void sim_comm_set_device(uint32_t entry, uint32_t number);
uint32_t sim_comm_device_of(const char* setting);
const char* sim_comm_name(uint32_t entry);
// Opens the entry's device (requests 3 and 4 on first use).
void sim_comm_open(uint32_t entry);
void sim_comm_set_params(uint32_t entry, uint32_t baud, uint32_t parity);
// Request 5: nothing for a "NONE" entry or one without a port.
void sim_comm_write(uint32_t entry, const void* data, uint32_t len);
CCommPort* sim_comm_port(uint32_t entry);
// The ring, read by the host's request task.
bool sim_comm_has_data(uint32_t entry);
uint8_t sim_comm_take(uint32_t entry);
uint32_t sim_comm_waiting(uint32_t entry);   // bytes in the ring
// The receive thread's side.
void sim_comm_ring_put(uint32_t entry, uint8_t byte, const std::atomic<bool>& stop);
// Kernel stop: stops and deletes every port, then the Ethernet ports.
void sim_comm_close_all(void);
