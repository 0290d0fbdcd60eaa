// A product table for the configuration manager's tests: AIRFRAME (product 0), SYSTEM (1) and the alert
// products 23 and 24 have their own loaders; every other product calls the test's operations,
// which record each call.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cnfg_fake {

struct op_call {
  std::string op;   // "load", "rqst", "apply", "send", "verify", "wait", "store", "status"
  uint8_t prod;
  uint8_t state;    // the new state of a status call
};
const std::vector<op_call>& calls();
void clear();
// The result every working operation gives (1: handled).
void set_result(uint8_t r);
// The status operation writes "<prod> STATE <state>" and answers true when set.
void set_status_text(bool on);
// Work of the test inside an operation (null: none), called with the operation's name.
void on_op(std::function<void(const std::string&, uint8_t prod)> fn);

}  // namespace cnfg_fake
