// The memory set aside for a run out of memory, the same on every platform.
#include <cstdlib>
#include <new>

#include "plateforme.h"

namespace {

// Taken from malloc: an allocation of C++ that fails throws, even one that
// gives null.
void* reserve = nullptr;

// Lets the memory go when an allocation first fails, so that the allocation
// may be tried again and, failing that, the exception that ends the run has
// room: the C++ library makes it on the heap when the room it sets aside at
// the start could not be had.
void memoireManquante() {
  if (reserve == nullptr) {
    throw std::bad_alloc();
  }
  std::free(reserve);
  reserve = nullptr;
}

}  // namespace

namespace plateforme {

bool reserverMemoireSecours() {
  if (reserve == nullptr) {
    reserve = std::malloc(1 << 16);
    if (reserve == nullptr) {
      return false;
    }
  }
  std::set_new_handler(memoireManquante);
  return true;
}

}  // namespace plateforme
