// Entry point of the unit tests. The console layer reads keys from standard
// input; the tests must never wait on the terminal they were started from,
// and the programs they start speak English unless a test asks otherwise.
#include <gtest/gtest.h>

#include "processus.h"

int main(int argc, char** argv) {
  entreeNeant();
  localeNeutre();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
