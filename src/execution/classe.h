// The grading of a class, `simulateur --class DIR`: every folder directly in
// DIR is a student's, whose source (New.asm, or --source-name) is run
// unattended with the same --expect checks, several runs at a time in
// threads of this process, each with a Contexte of its own (no console,
// standard output to its transcript or nowhere, standard error nowhere,
// its state kept in memory). The rows and the summary then go to standard
// output (see rapport_classe.h), sorted by the bytes of the folders' names.
//
// A link to a folder is listed but not followed: its row says folder-link,
// so that no student's row can be another's folder or one outside the
// class. A source is opened without waiting and judged on what was opened
// (see plateforme::ouvrirSourceEleve); one over tailleMaxSource is not
// read. The memory a run may take grows with its source: each run takes
// its share of a budget before it starts, and waits while the others hold
// it, so that a few huge sources run one after another.
#ifndef SIMULATEUR_CLASSE_H
#define SIMULATEUR_CLASSE_H

#include <cstdint>

#include "contexte.h"
#include "ligne_commande.h"

// The largest source that a class's run reads.
inline constexpr std::uint64_t tailleMaxSource = std::uint64_t{16} << 20;

// Grades the class of `options.classe` with the checks of `options`,
// writing to the outputs of `contexte`. Gives 0 whatever the students'
// runs gave, 1 when the class's folder cannot be listed or the transcripts'
// folder made, 2 where no class can be graded (the page), or the stop's
// status once the rows completed before it are written.
int corrigerClasse(Contexte& contexte, const Options& options);

#endif
