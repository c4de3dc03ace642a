#include "console_windows.h"

namespace {

// Windows' virtual-key codes that the steps need.
constexpr unsigned short toucheRetourArriere = 0x08;
constexpr unsigned short toucheTabulation = 0x09;
constexpr unsigned short toucheEntree = 0x0D;
constexpr unsigned short toucheAlt = 0x12;
constexpr unsigned short toucheEchap = 0x1B;
constexpr unsigned short toucheEspace = 0x20;
constexpr unsigned short toucheEffacer = 0x0C;
constexpr unsigned short touchePagePrecedente = 0x21;
constexpr unsigned short toucheBas = 0x28;
constexpr unsigned short toucheInserer = 0x2D;
constexpr unsigned short toucheSupprimer = 0x2E;
constexpr unsigned short toucheF1 = 0x70;
constexpr unsigned short toucheF24 = 0x87;

// The code page of UTF-8, CP_UTF8.
constexpr unsigned codePageUtf8 = 65001;

}  // namespace

bool attendreAvantFermeture(const FinDeRun& fin) {
  return fin.processus == 1 && fin.entreeConsole && (fin.sortieConsole || fin.erreurConsole) &&
         !fin.arret;
}

Affichage affichageErreurWindows(bool erreurConsole, unsigned codePageSortie) {
  return !erreurConsole || codePageSortie == codePageUtf8 ? Affichage::UTF8 : Affichage::ASCII;
}

bool estToucheEtape(bool enfoncee, unsigned short codeVirtuel, wchar_t caractere) {
  if (!enfoncee) {
    return codeVirtuel == toucheAlt && caractere != 0;
  }
  if (caractere != 0) {
    return true;
  }
  // The keys of a character that a console may give without it.
  switch (codeVirtuel) {
    case toucheRetourArriere:
    case toucheTabulation:
    case toucheEntree:
    case toucheEchap:
    case toucheEspace:
      return true;
    default:
      break;
  }
  // Page Up, Page Down, End, Home, the arrows; Insert, Delete; the keypad's
  // 5 without Num Lock.
  return (codeVirtuel >= touchePagePrecedente && codeVirtuel <= toucheBas) ||
         codeVirtuel == toucheInserer || codeVirtuel == toucheSupprimer ||
         codeVirtuel == toucheEffacer || (codeVirtuel >= toucheF1 && codeVirtuel <= toucheF24);
}
