// The load chain of a unit that takes its whole configuration record over the bus and reports it
// back (the integrated units and the data concentrators): REQUEST, VERIFY against the record sent,
// STORE. Each kind of unit gives the chain its record size, its retry limit and how to reach it.
#pragma once
#include <cstdint>

#include "iohub_cnfg_prod_step.h"

struct iop_rec_unit_ops {
  uint32_t rec_size;
  uint32_t retry_max;   // the mismatch that ends the request
  uint8_t (*get_act)(uint32_t unit, uint8_t* out);       // the unit's report: 1 when valid
  bool (*ask_act)(uint32_t unit);                        // asks the unit for its report; true when sent
  void (*put_act)(uint32_t unit, const uint8_t* rec);    // the report, standing in for the unit
  void (*keep_rec)(uint32_t unit, const uint8_t* rec);   // stores a reported or verified record
};

// The product operations of the chain. `expect` is the record last sent (null: none sent), `work`
// a record buffer of the module's; each answers as the configuration manager's operations do.
uint8_t iop_rec_unit_rqst(const iop_rec_unit_ops& ops, uint32_t unit, cnfg_prod_wait& w);
uint8_t iop_rec_unit_verify(const iop_rec_unit_ops& ops, uint32_t unit, const uint8_t* expect, uint8_t* work);
uint8_t iop_rec_unit_store(const iop_rec_unit_ops& ops, uint32_t unit, uint8_t side, const uint8_t* expect,
                           uint8_t* work);

