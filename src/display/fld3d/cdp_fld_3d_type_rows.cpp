// The field-type rows of the 3D fields and gauges: what an application that carries these
// types copies into its field-type table (type, handler, descriptor size).
#include "cdp_fld_3d.h"
#include "cdp_fld_radio.h"
#include "cdp_fld_3d_alrt.h"
#include "cdp_fld_3d_clock.h"
#include "cdp_fld_3d_annun.h"
#include "cdp_fld_3d_dev.h"
#include "cdp_fld_3d_hdg.h"
#include "cdp_fld_3d_att.h"
#include "cdp_fld_3d_hsi.h"
#include "cdp_fld_3d_num.h"
#include "cdp_fld_3d_tilt.h"
#include "cdp_fld_3d_ias.h"
#include "cdp_fld_3d_vsi.h"
#include "cdp_fld_3d_alt.h"
#include "cdp_fld_3d_xpdr.h"

// Ties each field type to the handler that serves its messages and to the size of its descriptor.
// The rows are not sorted by type number, so a lookup has to compare types and cannot index by
// them. A handler copies as many bytes as its descriptor struct holds, so a struct and its size
// constant must change together.
extern "C" const cdp_fld_type_row cdp_fld_3d_type_rows[] = {
    {CDP_FLD_3D_SCRL, cdp_fld_3d_scrl_hdlr, CDP_FLD_3D_SCRL_SIZE},
    {CDP_FLD_RADIO, cdp_fld_radio_hdlr, CDP_FLD_RADIO_SIZE},
    {CDP_FLD_3D_ALRT, cdp_fld_3d_alrt_hndlr, CDP_FLD_3D_ALRT_SIZE},
    {CDP_FLD_3D_CLOCK, cdp_fld_3d_clock_hdlr, CDP_FLD_3D_CLOCK_SIZE},
    {CDP_FLD_3D_TAS, cdp_fld_3d_tas_hdlr, CDP_FLD_3D_TAS_SIZE},
    {CDP_FLD_3D_DEV, cdp_fld_3d_dev_hdlr, CDP_FLD_3D_DEV_SIZE},
    {CDP_FLD_3D_ANNUN, cdp_fld_3d_annun_hdlr, CDP_FLD_3D_ANNUN_SIZE},
    {CDP_FLD_3D_HDG, cdp_fld_3d_hdg_hdlr, CDP_FLD_3D_HDG_SIZE},
    {CDP_FLD_3D_ATT, cdp_fld_3d_att_hdlr, CDP_FLD_3D_ATT_SIZE},
    {CDP_FLD_3D_HSI, cdp_fld_3d_hsi_hdlr, CDP_FLD_3D_HSI_SIZE},
    {CDP_FLD_3D_TILT, cdp_fld_3d_hsi_tilt_hdlr, CDP_FLD_3D_TILT_SIZE},
    {CDP_FLD_3D_NUM, cdp_fld_3d_num_hdlr, CDP_FLD_3D_NUM_SIZE},
    {CDP_FLD_3D_IAS, cdp_fld_3d_ias_hdlr, CDP_FLD_3D_IAS_SIZE},
    {CDP_FLD_3D_VSI, cdp_fld_3d_vsi_hdlr, CDP_FLD_3D_VSI_SIZE},
    {CDP_FLD_3D_ALT, cdp_fld_3d_alt_hdlr, CDP_FLD_3D_ALT_SIZE},
    {CDP_FLD_3D_XPDR, cdp_fld_3d_xpdr_hdlr, CDP_FLD_3D_XPDR_SIZE},
};
// Worked out from the array, 16 rows at present, so a new row is counted by itself. The table has
// no closing row, so a reader needs this count to know where to stop.
extern "C" const uint32_t cdp_fld_3d_type_row_cnt = sizeof cdp_fld_3d_type_rows / sizeof cdp_fld_3d_type_rows[0];
