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

// The format commands of the field windows on a cell's font: 702 bold (a weight up to 400
// becomes 700, any other 400), 698 italic, 701 underline, 699 strikeout. False for another.
bool ToggleCellFontStyle(CCellProperty& property, int command);
// The size box's text in points (100 and more give 99) at ppi pixels per inch; false for 0 or
// no number, which changes nothing.
bool SetCellFontSize(CCellProperty& property, const std::string& text, int ppi);
// The face name box's text, cut to the face-name field; false for an empty name.
bool SetCellFontFace(CCellProperty& property, const std::string& face);
// The standard size list of scalable faces.
extern const char kScalableFontSizes[];

class CKorvaneMenu;
// The context menu additions of a current list or check-box field: "Edit &Values..." at the top
// of a list field's, the text colours and, for a list, "&Font..." at the end.
void AddCellFieldMenuEntries(CElementData& field, CKorvaneMenu& menu, bool list);
