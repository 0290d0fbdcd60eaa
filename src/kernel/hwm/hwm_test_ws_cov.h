// The runs of the hardware coverage run that live in modules of their own: the block-device,
// buffer and NAND runs (hwm_test_ws_blk). Each answers 0; the caller has checked the gate.
#pragma once
#include <cstdint>

uint8_t hwm_cov_block_dev_run();
uint8_t hwm_cov_buffers_run_1();
uint8_t hwm_cov_buffers_run_5();
uint8_t hwm_cov_buffers_run_6();
uint8_t hwm_cov_nand_run_0();
uint8_t hwm_cov_nand_run_1();
uint8_t hwm_cov_nand_run_2();
