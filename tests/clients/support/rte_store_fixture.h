// A client test over a fresh route store: the route client's mapping is forgotten before and
// after each test, so that every test maps the store it made.
#pragma once
#include <optional>

#include "clients_fixture.h"
#include "rte_intf.h"
#include "rte_store.h"

class RteStoreTest : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    udb_intf_reset_mapping();
    store.emplace();
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  std::optional<rte_store> store;
};
