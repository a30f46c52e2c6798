#pragma once
// Splitting a note into notes at a delimiter, and the pieces' clones beside the source's clones.

class CElementData;

// For every other member of the source's clone group that has a parent: a fresh clone of the
// part inserted into that parent directly below the member.
void InsertPartBesideClones(CElementData* source, CElementData* part);
