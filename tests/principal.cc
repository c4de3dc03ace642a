// Entry point of the unit tests. The console layer reads keys from standard
// input; the tests must never wait on the terminal they were started from.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  const int vide = open("/dev/null", O_RDONLY);
  if (vide >= 0) {
    dup2(vide, STDIN_FILENO);
    close(vide);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
