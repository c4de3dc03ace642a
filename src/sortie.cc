#include "sortie.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include <poll.h>
#include <unistd.h>

// overflow stores one byte after a flush, so the buffer holds at least one.
TamponSortie::TamponSortie(int descripteur, std::size_t capacite)
    : descripteur(descripteur), tampon(capacite > 0 ? capacite : 1) {
  setp(tampon.data(), tampon.data() + tampon.size());
}

TamponSortie::int_type TamponSortie::overflow(int_type c) {
  if (!vider()) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize TamponSortie::xsputn(const char* s, std::streamsize n) {
  const std::size_t libre = static_cast<std::size_t>(epptr() - pptr());
  const std::size_t longueur = static_cast<std::size_t>(n);
  if (longueur <= libre) {
    std::memcpy(pptr(), s, longueur);
    pbump(static_cast<int>(n));
    return n;
  }
  // Too long for what is left: empty the buffer, then write a large text
  // straight through rather than in buffer-sized pieces.
  if (!vider()) {
    return 0;
  }
  if (longueur >= tampon.size()) {
    return ecrire(s, longueur) ? n : 0;
  }
  std::memcpy(pptr(), s, longueur);
  pbump(static_cast<int>(n));
  return n;
}

int TamponSortie::sync() {
  return vider() ? 0 : -1;
}

bool TamponSortie::vider() {
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  setp(tampon.data(), tampon.data() + tampon.size());
  return ecrire(tampon.data(), n);
}

bool TamponSortie::ecrire(const char* octets, std::size_t n) {
  if (erreurEcriture != 0) {
    return false;
  }
  while (n > 0) {
    const ssize_t ecrits = ::write(descripteur, octets, n);
    if (ecrits < 0) {
      if (errno == EINTR) {
        continue;
      }
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && attendreEcriture()) {
        continue;
      }
      erreurEcriture = errno;
      return false;
    }
    octets += ecrits;
    n -= static_cast<std::size_t>(ecrits);
  }
  return true;
}

bool TamponSortie::attendreEcriture() {
  // Whoever started us may have left the descriptor non-blocking: a full
  // pipe is then no failure, only a reader that is slower than we are.
  struct pollfd attente = {descripteur, POLLOUT, 0};
  while (poll(&attente, 1, -1) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

SortieStandard::SortieStandard() : tampon(STDOUT_FILENO) {
  // A closed pipe must show up as EPIPE on the write, so that the run can
  // stop cleanly instead of dying in the middle of a terminal wait.
  std::signal(SIGPIPE, SIG_IGN);
  ancien = std::cout.rdbuf(&tampon);
}

SortieStandard::~SortieStandard() {
  std::cout.flush();
  std::cout.rdbuf(ancien);
}

int SortieStandard::terminer() {
  std::cout.flush();
  const int erreur = tampon.erreur();
  if (erreur == 0) {
    return 0;
  }
  if (erreur == EPIPE) {
    // A mask inherited from the parent may block it; raise would then only
    // leave it pending.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t masque;
    sigemptyset(&masque);
    sigaddset(&masque, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &masque, nullptr);
    std::raise(SIGPIPE);
  }
  std::cerr << "simulateur: standard output: " << std::strerror(erreur) << '\n';
  return 1;
}

void signaler(const std::string& message) {
  std::cout.flush();
  std::cerr << "simulateur: " << message << '\n';
}

std::string echapper(std::string_view mot) {
  constexpr std::size_t longueurMax = 40;
  static const char chiffres[] = "0123456789abcdef";
  std::string resultat;
  for (std::size_t i = 0; i < mot.size() && i < longueurMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(mot[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      resultat += static_cast<char>(c);
    } else {
      resultat += "\\x";
      resultat += chiffres[c >> 4];
      resultat += chiffres[c & 0xF];
    }
  }
  if (mot.size() > longueurMax) {
    resultat += "...";
  }
  return resultat;
}
