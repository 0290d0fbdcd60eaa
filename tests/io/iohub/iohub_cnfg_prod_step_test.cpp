// The configuration products' shared steps on the kernel test double: the wait goes on to its
// state only after its time, the retry count ends a request at its limit, and a unit's status
// line in every state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iohub_fixture.h"

namespace {

class CnfgProdStep : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    cnfg_mngr_init();
  }
  static uint8_t state() { return cnfg_mngr_rgn_get()->state; }
};

TEST_F(CnfgProdStep, TheWaitGoesOnToItsStateOnlyAfterItsTime) {
  kf::set_ms(5000);
  cnfg_prod_wait w;
  cnfg_prod_wait_then(w, CNFG_ST_VERIFY);
  EXPECT_EQ(state(), CNFG_ST_WAIT);
  kf::set_ms(6000);
  cnfg_prod_wait_step(w, 1000);
  EXPECT_EQ(state(), CNFG_ST_WAIT);   // not yet more than the wait
  kf::set_ms(6001);
  cnfg_prod_wait_step(w, 1000);
  EXPECT_EQ(state(), CNFG_ST_VERIFY);
}

TEST_F(CnfgProdStep, RetriesEndTheRequestAtTheirLimit) {
  cnfg_mngr_set_state(CNFG_ST_RQST);
  EXPECT_TRUE(cnfg_prod_retry(3));
  EXPECT_TRUE(cnfg_prod_retry(3));
  EXPECT_EQ(state(), CNFG_ST_RQST);
  EXPECT_FALSE(cnfg_prod_retry(3));
  EXPECT_EQ(state(), CNFG_ST_FAILED);
  EXPECT_EQ(cnfg_mngr_get_retries(), 3u);
  EXPECT_EQ(cnfg_prod_fail(), 0);
}

TEST_F(CnfgProdStep, StatusLineOfANamedUnitInEveryState) {
  static const struct {
    uint8_t state;
    const char* line;   // nullptr: the state has no line
  } CASES[] = {
      {CNFG_ST_IDLE, ""},
      {CNFG_ST_APPLY, "CONFIGURING PXO #2"},
      {CNFG_ST_RQST, "REQUESTING PXO #2 CONFIG"},
      {CNFG_ST_VERIFY, "VERIFYING PXO #2 CONFIG"},
      {CNFG_ST_WAIT, "CONFIGURING PXO #2"},
      {CNFG_ST_LOAD, nullptr},
      {CNFG_ST_SEND, "CONFIGURING PXO #2"},
      {CNFG_ST_DONE, "PXO #2 CONFIGURED"},
      {CNFG_ST_FAILED, "PXO #2 CONFIG FAILED"},
      {CNFG_ST_CANCELLED, "PXO #2 CONFIG CANCELLED"},
      {CNFG_ST_STORE, "STORING PXO #2 CONFIG"},
      {CNFG_ST_STORE + 1, nullptr},
  };
  for (const auto& c : CASES) {
    char text[CNFG_MNGR_TEXT_SIZE];
    memset(text, 'x', sizeof text);
    const bool has = cnfg_prod_status_text("PXO #2", c.state, text);
    EXPECT_EQ(has, c.line != nullptr) << int(c.state);
    if (!c.line) {
      EXPECT_EQ(text[0], 'x') << "untouched in state " << int(c.state);
      continue;
    }
    EXPECT_EQ(std::string(text), c.line);
    EXPECT_EQ(text[CNFG_MNGR_TEXT_SIZE - 1], '\0');
    char empty[CNFG_MNGR_TEXT_SIZE];
    ASSERT_TRUE(cnfg_prod_status_text(nullptr, c.state, empty));
    EXPECT_EQ(empty[0], '\0');
  }
  EXPECT_FALSE(cnfg_prod_status_text("PXO #2", CNFG_ST_DONE, nullptr));
}

}  // namespace
