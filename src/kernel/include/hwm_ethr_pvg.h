// The Ethernet device: the records that the kernel's driver and the host's simulated controllers
// share in kernel memory (control block, receive frame descriptor, transmit command block,
// statistics area), the kernel's exported Ethernet calls and the controller services of the host.
// Every 32-bit address field holds a simulated address.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  HWM_ETHR_PORT_CNT = 4,
  HWM_ETHR_RFD_CNT = 150,           // receive descriptors per port
  HWM_ETHR_TCB_CNT = 140,           // transmit blocks per port
  HWM_ETHR_FRAME_MAX = 1514,        // header and data of a stored frame
  HWM_ETHR_DATA_MAX = 1500,
  HWM_ETHR_HDR_SIZE = 14,
  HWM_ETHR_STATS_SIZE = 96,
  HWM_ETHR_LPBK_LEN = 255,          // the loopback test pattern
};

// Status word of the control block.
enum : uint16_t {
  HWM_ETHR_STS_CX = 0x8000,         // command done
  HWM_ETHR_STS_FR = 0x4000,         // frame received
  HWM_ETHR_STS_CNA = 0x2000,        // command unit left the active state
  HWM_ETHR_STS_RNR = 0x1000,        // receive unit left the ready state
  HWM_ETHR_STS_SWI = 0x0400,        // software interrupt
  HWM_ETHR_CU_MASK = 0x00C0,
  HWM_ETHR_CU_SUSP = 0x0040,
  HWM_ETHR_CU_ACTIVE = 0x0080,
  HWM_ETHR_RU_MASK = 0x003C,
  HWM_ETHR_RU_SUSP = 0x0004,
  HWM_ETHR_RU_NO_RES = 0x0008,
  HWM_ETHR_RU_READY = 0x0010,
};

// Commands: command unit in bits 7-4, receive unit in bits 2-0.
enum : uint8_t {
  HWM_ETHR_CMD_RU_START = 0x01,
  HWM_ETHR_CMD_RU_RESUME = 0x02,
  HWM_ETHR_CMD_CU_START = 0x10,
  HWM_ETHR_CMD_CU_RESUME = 0x20,
  HWM_ETHR_CMD_LOAD_DUMP = 0x40,
  HWM_ETHR_CMD_DUMP = 0x50,
  HWM_ETHR_CMD_LOAD_CU_BASE = 0x60,
};

// Descriptor and block words.
enum : uint16_t {
  HWM_ETHR_C = 0x8000,              // status: complete
  HWM_ETHR_OK = 0x2000,             // status: without error
  HWM_ETHR_DONE = 0xA000,
  HWM_ETHR_RX_TYPE = 0x0020,        // status: type field present
  HWM_ETHR_RX_NOT_MINE = 0x0002,    // status: not addressed to this station
  HWM_ETHR_EL = 0x8000,             // command: end of list
  HWM_ETHR_S = 0x4000,              // command: suspend after this one
  HWM_ETHR_OP_MASK = 0x0007,
  HWM_ETHR_OP_ADDR = 1,
  HWM_ETHR_OP_CONFIG = 2,
  HWM_ETHR_OP_TX = 4,
  HWM_ETHR_CNT_EOF = 0x8000,        // actual count: end of frame
  HWM_ETHR_CNT_VALID = 0x4000,
  HWM_ETHR_CNT_MASK = 0x3FFF,
  HWM_ETHR_DUMP_DONE = 0xA005,
};

enum : uint32_t {
  HWM_ETHR_MDI_INIT1 = 0x04201100u,
  HWM_ETHR_MDI_INIT2 = 0x04240441u,
  HWM_ETHR_MDI_FIRST_TX = 0x04200100u,
};

#pragma pack(push, 1)
struct hwm_ethr_csr_type {
  uint16_t status;
  uint8_t cmd;
  uint8_t int_mask;
  uint32_t gen_ptr;
  uint32_t port;
  uint32_t rsvd1;
  uint32_t mdi;
  uint8_t rsvd2[32];
};

struct hwm_ethr_rfd_type {
  uint16_t status;
  uint16_t cmd;
  uint32_t link;
  uint32_t rsvd;                    // 0xFFFFFFFF
  uint16_t count;
  uint16_t size;                    // 1514
  uint8_t frame[HWM_ETHR_FRAME_MAX];  // destination, source, type (network order), data
  uint8_t pad[2];
};

struct hwm_ethr_tcb_type {
  uint16_t status;
  uint16_t cmd;
  uint32_t link;
  uint32_t tbd;                     // configure bytes / station address start here
  uint16_t byte_cnt;                // data length + 8
  uint8_t threshold;                // 0xE0
  uint8_t tbd_cnt;
  uint8_t dest[6];
  uint8_t type[2];                  // network order
  uint8_t data[HWM_ETHR_DATA_MAX];
  uint32_t prev;                    // kernel only from here
  uint8_t prio;
  uint8_t pad[7];
};

struct hwm_ethr_stats_type {
  uint32_t tx_ok;
  uint32_t tx_err[8];
  uint32_t rx_ok;
  uint32_t rx_err[9];
  uint32_t marker;                  // 0xA005 after a dump
  uint64_t rx_bytes;                // frame payload + 18 per frame
  uint64_t tx_bytes;
};
#pragma pack(pop)

static_assert(sizeof(hwm_ethr_csr_type) == 52);
static_assert(offsetof(hwm_ethr_csr_type, gen_ptr) == 4);
static_assert(offsetof(hwm_ethr_csr_type, mdi) == 16);
static_assert(sizeof(hwm_ethr_rfd_type) == 1532);
static_assert(offsetof(hwm_ethr_rfd_type, count) == 12);
static_assert(offsetof(hwm_ethr_rfd_type, frame) == 16);
static_assert(sizeof(hwm_ethr_tcb_type) == 1536);
static_assert(offsetof(hwm_ethr_tcb_type, byte_cnt) == 12);
static_assert(offsetof(hwm_ethr_tcb_type, dest) == 16);
static_assert(offsetof(hwm_ethr_tcb_type, type) == 22);
static_assert(offsetof(hwm_ethr_tcb_type, data) == 24);
static_assert(offsetof(hwm_ethr_tcb_type, prev) == 1524);
static_assert(offsetof(hwm_ethr_tcb_type, prio) == 1528);
static_assert(sizeof(hwm_ethr_stats_type) == HWM_ETHR_STATS_SIZE);
static_assert(offsetof(hwm_ethr_stats_type, rx_ok) == 36);
static_assert(offsetof(hwm_ethr_stats_type, marker) == 76);
static_assert(offsetof(hwm_ethr_stats_type, rx_bytes) == 80);

extern "C" {
// The four control blocks, one per port.
extern hwm_ethr_csr_type hwm_ethr_csr_data[HWM_ETHR_PORT_CNT];

// The host's request task, every 10 ms: while the receive poll is armed, takes the controllers'
// status, starts pending transmit queues, lets the controllers store frames and wakes the bus
// manager once a frame waits.
void hwm_ethr_isr_poll(void);
// 0 and the 96-byte statistics area; -15 bad port, -16 failed port or no dump, -12 bad buffer.
int32_t HWM_pvg_ethr_get_stats(uint32_t port, void* out);
// Loopback self-test: 1 passed, 0 otherwise.
int32_t HWM_pvg_lpbk_ethr(uint32_t port);
// The number of Ethernet ports this unit has (3 or 4, by its model).
uint32_t HWM_pvg_ethr_port_cnt(void);
// The port's 6-byte station address; -15 for a port above 3.
int32_t HWM_get_ethr_mac_address(uint32_t port, uint8_t* out);

// The host's simulated controllers (bound weakly: without a host the commands go nowhere).
void SIM_pwrp_ethr(void) __attribute__((weak));
void SIM_ethr_cmd(uint32_t port) __attribute__((weak));
void SIM_ethr_rx(uint32_t port) __attribute__((weak));
}
