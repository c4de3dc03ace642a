// The program's entry: prepares the process, then hands the run its
// arguments (see deroulement.h), and --class the grading of a class.
#include "classe.h"
#include "deroulement.h"
#include "plateforme.h"

int main(int argc, char** argv) {
  plateforme::preparer();
  return executerProgramme(argc, argv, &corrigerClasse);
}
