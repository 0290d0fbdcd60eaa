// The transfer prompt of the unit configuration pages: the SET>ACTV and ACTV>SET questions on
// the confirmation page, and the configuration manager's action 5 once the installer has said OK.
#include "cfgdisp_unit.h"

#include "cfgdisp_popup.h"
#include "iohub_cnfg_mngr_intf.h"

namespace {

enum : uint8_t { CNFRM_OK_CANCEL = 1, PRGRS_CNFG = 1, FLAG_SET_TO_UNIT = 0, FLAG_UNIT_TO_SET = 1 };

}  // namespace

extern "C" bool cdp_pg_cnfg_prompt_set_actv(cdp_ctx* ctx, uint8_t row, uint8_t q_actv, uint8_t q_copy) {
  if (!ctx || !ctx->cur) return false;
  if (row == CFG_UNIT_SK_SET_ACTV)
    cdp_cnfg_ask_cnfrm(ctx, CNFRM_OK_CANCEL, "Activate parameter settings?", q_actv);
  else if (row == CFG_UNIT_SK_ACTV_SET)
    cdp_cnfg_ask_cnfrm(ctx, CNFRM_OK_CANCEL, "Copy active settings?", q_copy);
  else
    return false;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  return true;
}

extern "C" bool cdp_pg_cnfg_answer_set_actv(cdp_ctx* ctx, uint8_t product, uint8_t item, uint8_t q_actv,
                                            uint8_t q_copy) {
  if (!ctx || !ctx->msg) return false;
  const uint8_t choice = ctx->msg->data[0], question = ctx->msg->data[1];
  if (choice != CFG_UNIT_ANS_OK) return false;
  uint8_t flag;
  if (question == q_actv)
    flag = FLAG_SET_TO_UNIT;
  else if (question == q_copy)
    flag = FLAG_UNIT_TO_SET;
  else
    return false;
  iohub_cnfg_mngr_rqst_5(product, flag, item, nullptr);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
  return true;
}
