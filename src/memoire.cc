#include "memoire.h"

Memoire::Memoire() : memoire(TAILLE, 0), D0(0), accu(0) {}
