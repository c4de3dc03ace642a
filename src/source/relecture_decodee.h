// The second reading of the source as the text the words were read from:
// the same decoding stands in front of it as in front of the first reading,
// so that a line read again for an excerpt has the words' bytes and columns
// (no UTF-8 mark on the first line, UTF-16 as its UTF-8).
//
// A source without a mark, or with a UTF-8 one, is read byte for byte past
// its mark, and goes back to a line as its bytes do. A UTF-16 source goes
// back by decoding again from its start: such sources are small, and going
// back is rare, since diagnostics mostly come in the order of their lines.
#ifndef SIMULATEUR_RELECTURE_DECODEE_H
#define SIMULATEUR_RELECTURE_DECODEE_H

#include "relecture.h"

// `octets`, read from where it stands, as its text.
SourceRelisible relectureDecodee(SourceRelisible octets);

#endif
