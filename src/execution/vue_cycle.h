// The view of the machine that a run's waits show (see vue_machine.h), kept
// up to date from the steps that the cycle tells of: a VueCycle owns the
// texts that its VueMachine points into.
#ifndef SIMULATEUR_VUE_CYCLE_H
#define SIMULATEUR_VUE_CYCLE_H

#include <cstdint>
#include <string>

#include "interactions.h"
#include "vue_machine.h"

class VueCycle {
 public:
  // The machine as the last step left it, or as it was before the first.
  const VueMachine& machine() const { return vue; }

  // The cycle begins with `memoire`.
  void commencer(const Memoire& memoire);

  // The step `pas` has run.
  void noter(const Pas& pas);

  // Standard output holds `position` bytes as the view is shown: the step
  // shown began where the view before was shown.
  void noterSortie(std::uint64_t position) {
    vue.debutPas = vue.positionSortie;
    vue.positionSortie = position;
  }

 private:
  // The entries of the table around the one just run.
  void noterEntrees(const Pas& pas);

  VueMachine vue;
  std::string MAR;
  std::string MBR;
  // IR after the step before, and as the step found it.
  std::string IRPrecedent;
  std::string IRAvant;
};

#endif
