#pragma once
// What the check-box and list fields share: the change of a field into another kind in its
// place, and the text-like fields made from a cell property.

#include <string>

class CCellProperty;
class CElementData;
class CUndo;

// Puts made at field's index in its parent with field's stamp and one undo step (undoCode);
// field leaves the parent. Without a parent or on failure made is deleted; 0 then, else 1.
int ReplaceFieldBy(CElementData& field, CElementData* made, int undoCode);

// A text-like field of the type code (10, 11, 12, 25) from source's element part, holding text
// and the format of property; null for another code.
CElementData* MakeTextLikeField(int typeCode, const CElementData& source, const CCellProperty& property,
                                const std::string& text);

// The snapshot taken when a field enters edit mode (of its form when in one); null in the
// Recycle Bin.
CUndo* TakeEditSnapshot(CElementData& field);
// Drops the snapshot again when the value did not change.
void DropEditSnapshot(CUndo*& snapshot, bool changed);
