// The prompt of a wait on a POSIX terminal: taken in the console's
// language as the wait begins, shown with the cursor put back on its first
// cell for the terminal's width at that time, and shown again by the
// handler of a resize. What it keeps is the wait's own, for that handler.
#include "invite_posix.h"

#include <cstring>

#include <sys/ioctl.h>

#include "console.h"
#include "invite.h"
#include "plateforme.h"

namespace {

// The prompt of the wait under way, in its console's language, its bytes
// and its columns, set as the wait begins: the handler of a resize shows it
// again.
const char* texteInvite = plateforme::invitePause;
std::size_t octetsInvite = 0;
std::size_t colonnesInvite = 0;
// What brings the cursor back to the first cell of the prompt shown, made
// for the terminal's width at the time it is shown.
char retour[32];

}  // namespace

namespace invite_posix {

void ecrireInvite(int descripteur, const char* texte, std::size_t n) {
  static_cast<void>(plateforme::ecrire(descripteur, texte, n));
}

std::size_t largeurTerminal(int descripteur) {
  struct winsize taille;
  if (descripteur < 0 || ioctl(descripteur, TIOCGWINSZ, &taille) != 0) {
    return 0;
  }
  return taille.ws_col;
}

void preparerInvite(const Traduction& langue) {
  texteInvite = langue.traduire(plateforme::invitePause);
  octetsInvite = std::strlen(texteInvite);
  colonnesInvite = colonnesTexte(texteInvite);
}

void montrerInvite(int descripteur) {
  static char ensemble[256];
  const std::size_t longueurRetour =
      retourInvite(retour, sizeof retour, colonnesInvite, largeurTerminal(descripteur));
  if (octetsInvite + longueurRetour <= sizeof ensemble) {
    std::memcpy(ensemble, texteInvite, octetsInvite);
    std::memcpy(ensemble + octetsInvite, retour, longueurRetour);
    ecrireInvite(descripteur, ensemble, octetsInvite + longueurRetour);
  } else {
    ecrireInvite(descripteur, texteInvite, octetsInvite);
    ecrireInvite(descripteur, retour, longueurRetour);
  }
}

}  // namespace invite_posix
