/*
 * Builds a run's context over two string writers; each reader empties what is still held before
 * copying its string.
 */
#include "capture_run.h"

CaptureRun::CaptureRun(Traduction langue, Console* console, bool aPart)
    : contexte(Reglages{
          ecrivainTexte(texteSortie), ecrivainTexte(texteErreur), langue, aPart, console, {}}) {}

std::string CaptureRun::sortie() {
  contexte.sortie.vider();
  return *texteSortie;
}

std::string CaptureRun::erreur() {
  contexte.signalement.viderDiagnostics();
  return *texteErreur;
}
