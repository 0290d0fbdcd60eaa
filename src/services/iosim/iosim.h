// The simulation's I/O task (process 22, task 30 "iosim_main"), run in demo mode: the simulated
// aircraft flown from the host's controls and the simulator settings, whose GPS receivers, air
// data computers, attitude/heading units, magnetometers, COM, NAV, ADF and DME radios,
// engine/airframe unit and autopilot publish their packets through I/O processes B and C as units
// on the bus do, whose transponders answer in I/O process D's store (with that process's own
// status byte), whose traffic system,
// lightning sensor and data-link weather receiver fill their regions, and whose weather radar
// paints the storm that the lightning sensor and the receiver report.
#pragma once
#include <cstdint>

#include "iosim_adf.h"
#include "iosim_afcs.h"
#include "iosim_alt_enc.h"
#include "iosim_com.h"
#include "iosim_ctrl.h"
#include "iosim_dlwx.h"
#include "iosim_dme.h"
#include "iosim_dsts.h"
#include "iosim_eau.h"
#include "iosim_tach.h"
#include "iosim_fdm.h"
#include "iosim_nav.h"
#include "iosim_pkt.h"
#include "iosim_sttng.h"
#include "iosim_xpdr.h"
#include "iosim_strm.h"
#include "iosim_trfc.h"
#include "iosim_wxr.h"
#include "tsk_usr.h"

enum : uint32_t {
  IOSIM_PROC = 22,
  IOSIM_TASK = 30,
  IOSIM_MSG_SIZE = 204,
  IOSIM_Q_DEPTH = 32,
  IOSIM_PERIOD_MS = 50,
  IOSIM_SUBSTEP_MS = 50,      // the longest step of the flight model
  IOSIM_STEP_MAX_MS = 250,    // the longest time one step makes up for
  IOSIM_POLL_MS = 1000,       // the settings without a change notice are read this often
  IOSIM_GPS_MS = 1000,
  IOSIM_GPS_STS_MS = 10000,
  IOSIM_COM_MS = 100,
  IOSIM_EAU_MS = 100,
  IOSIM_ONLINE_PXO1 = 0x100,
  IOSIM_ONLINE_PXO2 = 0x200,
};

// The task's state.
struct iosim_task {
  iosim_sttngs s;
  iosim_fdm f;
  iosim_ctrl_state ctrl;
  iosim_puts puts;
  double utc;             // simulated UTC, seconds since 1970
  double mag_var;         // rad, at the last look
  double hold_trk;        // true ground track held in track mode 0, rad
  uint32_t last_ms;       // the kernel's clock at the last step
  iosim_com com;
  iosim_eau eau;
  iosim_tach tach;        // the hour meter of a PFD 1 that is not there
  iosim_nav nav;
  iosim_adf adf;
  iosim_dme dme;
  iosim_xpdr xpdr;
  iosim_dsts dsts;
  iosim_alt_enc alt_enc;
  iosim_afcs afcs;
  iosim_trfc trfc;
  iosim_strm strm;
  iosim_wxr wxr;
  iosim_dlwx dlwx;
  uint32_t poll_ms, gps_ms, sts_ms, com_ms, eau_ms;
  uint32_t steps;
  uint32_t online;        // the simulated-online mask set
  uint32_t refused_msgs;
  bool started;
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_iosim_hdr;

void iosim_main(void);
// The start: waits for I/O processes B and C, reads every setting, puts the aircraft at its start,
// marks the working integrated units online and has B and C answer for them.
void iosim_start(void);
// One periodic step at the kernel's clock now.
void iosim_step(uint32_t now);
// One message of len bytes: 0 when it is one the task takes, -1 for any other code (logged).
int32_t iosim_msg(const uint8_t* msg, uint32_t len);
// The task's state (for its tests).
const iosim_task* iosim_state(void);
}
