#pragma once
// Cell formulas after a synchronisation run: the new bases' databases were built from copies
// whose records and columns may stand in another order, so each formula is re-pointed through
// the database it came from.

class CCellLink;
class CCollectionData;
class CDatabaseData;

// 0 on success; -1, -2, -3 without the first source, the second source or the new base; -4 for
// an empty entry; -5 when a database of the new base was found in neither source (it is left as
// it is and the others are still re-pointed).
int RestoreSyncFormulas(CCollectionData* newBase, CCollectionData* first, CCollectionData* second);
// 0; -1 without a new database, -2 when neither source is given.
int RestoreDatabaseFormulas(CDatabaseData* fresh, CDatabaseData* first, CDatabaseData* second);
// The translation from the source's grid rows and columns to the new database's.
CCellLink BuildSyncCellLink(CDatabaseData* source, CDatabaseData* fresh);
