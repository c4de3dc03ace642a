// The global allocation of simulateur_defaillant, the program built for the
// tests with an allocation that fails where the environment asks:
//
//   SIMULATEUR_ALLOCATION_EN_ECHEC=N   the Nth allocation that throws on
//                                      failure throws std::bad_alloc
//   SIMULATEUR_ECHECS_SUIVANTS=1       and every one after it as well
//   SIMULATEUR_ALLOCATIONS_COMPTEES=F  the number of allocations made is
//                                      written to F as the process ends
//
// Only the tests' program holds it; the shipped program allocates as the
// library does.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

struct Reglage {
  unsigned long long echec = 0;
  bool suivants = false;
  const char* compte = nullptr;
};

// Read at the first allocation, which may come before main.
const Reglage& reglage() {
  static const Reglage lu = [] {
    Reglage r;
    if (const char* echec = std::getenv("SIMULATEUR_ALLOCATION_EN_ECHEC")) {
      r.echec = std::strtoull(echec, nullptr, 10);
    }
    const char* suivants = std::getenv("SIMULATEUR_ECHECS_SUIVANTS");
    r.suivants = suivants != nullptr && suivants[0] == '1';
    r.compte = std::getenv("SIMULATEUR_ALLOCATIONS_COMPTEES");
    return r;
  }();
  return lu;
}

unsigned long long allocations = 0;

void* allouer(std::size_t n) {
  ++allocations;
  const Reglage& r = reglage();
  if (r.echec != 0 && (allocations == r.echec || (r.suivants && allocations > r.echec))) {
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(n == 0 ? 1 : n)) {
    return p;
  }
  throw std::bad_alloc();
}

// The allocations that may give null are left out: their callers go on
// without the memory (std::stable_sort sorts in place), and running out
// there is no failure of the run.
void* allouerSansException(std::size_t n) noexcept {
  return std::malloc(n == 0 ? 1 : n);
}

// Writes the count as the process's static objects are destroyed.
struct Compte {
  ~Compte() {
    if (reglage().compte == nullptr) {
      return;
    }
    if (std::FILE* f = std::fopen(reglage().compte, "w")) {
      std::fprintf(f, "%llu\n", allocations);
      std::fclose(f);
    }
  }
} compte;

}  // namespace

void* operator new(std::size_t n) {
  return allouer(n);
}
void* operator new[](std::size_t n) {
  return allouer(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return allouerSansException(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return allouerSansException(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
