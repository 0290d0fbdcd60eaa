// Chip-select guards of the storage devices: the NAND chip (type 4) and the two selects of the
// workstation device (type 6), each behind its kernel semaphore while the scheduler runs, and
// driven through the host's simulated byte ports.
#include "hwm_krnl.h"
#include "sim_host.h"
#include "tsk_krnl.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_chip_enable";

namespace {

enum : uint32_t {
  CS_NAND = 4,
  CS_WS = 6,
  PORT_NAND = 0xF0100000u,
  PORT_WS0 = 0xF0110000u,
  PORT_WS1 = 0xF0120000u,
};

uint8_t port_in(uint32_t addr) { return SIM_hwm_gp_inp8 ? SIM_hwm_gp_inp8(addr) : 0; }
void port_out(uint32_t addr, uint8_t v) {
  if (SIM_hwm_gp_outp8) SIM_hwm_gp_outp8(addr, v);
}

// The semaphore and select port of a chip select; false for an unknown one.
bool select_of(uint32_t type, uint32_t index, uint32_t* sem, uint32_t* port) {
  if (type == CS_NAND) {
    *sem = HWM_SEM_NAND_CS;
    *port = PORT_NAND;
    return true;
  }
  if (type == CS_WS && index <= 1) {
    *sem = HWM_SEM_CARD_CS;
    *port = index == 0 ? PORT_WS0 : PORT_WS1;
    return true;
  }
  return false;
}

uint32_t sem_of(uint32_t type) { return type == CS_NAND ? uint32_t{HWM_SEM_NAND_CS} : uint32_t{HWM_SEM_CARD_CS}; }

}  // namespace

int32_t hwm_cs_enable(uint32_t type, uint32_t index, uint32_t lock) {
  bool take = lock && tsk_caller_is_sched_task() && (type == CS_NAND || type == CS_WS);
  if (take && tsk_smphr_reserve_krnl(sem_of(type), -1) != TSK_OK) return ERR_LOCK_FAILED;
  uint32_t sem = 0, port = 0;
  if (!select_of(type, index, &sem, &port)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "unknown chip select");
    if (take) tsk_smphr_release_krnl(sem_of(type));
    return ERR_INVAL;
  }
  port_in(port);
  port_out(port, 0);
  return ERR_OK;
}

int32_t hwm_cs_disable(uint32_t type, uint32_t index, uint32_t lock) {
  if (type == CS_NAND && index == 0) {
    port_in(PORT_NAND);
    port_out(PORT_NAND, 0);
  } else if (type == CS_WS && index <= 1) {
    port_in(index == 0 ? PORT_WS0 : PORT_WS1);
  } else {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "unknown chip select");
  }
  if (lock && tsk_caller_is_sched_task() && (type == CS_NAND || type == CS_WS) && tsk_sem_is_holder(&tsk_smphr[sem_of(type)]))
    tsk_smphr_release_krnl(sem_of(type));
  return ERR_OK;
}

void hwm_cs_read_all(void) {
  port_in(PORT_NAND);
  port_in(PORT_WS0);
  port_in(PORT_WS1);
}
