#pragma once
// What the check-box and list fields share: their record and copy steps around the one cell
// property, the toolbar, the insertion into a form, colours and format merges, the edit-mode
// undo step, the changes into other kinds and the format commands of their windows.

#include <cstdint>
#include <optional>
#include <string>

class CArchive;
class CCellProperty;
class CCollectionData;
class CElementData;
class CKorvaneMenu;
class CUndo;
class INoteConversions;
struct CItemToolbarButton;

// ---- record and copy -------------------------------------------------------------------------------

// The property of a field made from another item: taken over, given the field's value type,
// the alternate default font chosen.
void TakeCellProperty(CCellProperty& field, const CCellProperty& source, int valueType);
// The property's record; a read one chooses the alternate default font again.
void SerializeCellProperty(CArchive& ar, CCellProperty& property);
// The element comparison, and other's property (null: not of the same kind) equal to own.
bool IsSameCellField(bool elementsSame, const CCellProperty& own, const CCellProperty* other);
// CopyAttributes from other's property (null: not of the same kind, an assertion failure and
// nothing taken); true when taken.
bool CopyCellFieldProperty(CCellProperty& own, const CCellProperty* other);

// ---- element operations --------------------------------------------------------------------------

// Both kinds' item toolbar: font, remove formatting, separator, bold, italic, underline, strikeout.
constexpr int kCellFieldToolbarButtons = 7;
const CItemToolbarButton* GetCellFieldToolbarButton(int index);

// Caption, no value, the rectangle (0, 0, width, height), not maximised; then into form at
// index (-1: its current child's place, other negatives: appended). INSERT_OK without a form.
int InsertCellFieldIntoForm(CElementData& field, CCellProperty& property, CCollectionData* form,
                            const std::string& caption, int width, int height, int index);

// Colour command 12288 + index on the field's text: 0-15 the palette, 16 the field font's
// default colour; false for another index or a read-only field.
bool ApplyCellColorCommand(CElementData& field, CCellProperty& property, int index);

// The format of other merged in (MERGE_ mode), the alternate default font chosen again.
bool MergeCellFormat(CCellProperty& property, const CCellProperty& other, int mode);

// The undo snapshot of a stay in edit mode (of the form when the field is in one), dropped
// again when the value (the mark or the chosen entry) left it unchanged.
class CCellFieldEditUndo
{
public:
    void Enter(CElementData& field, int value);
    void Exit(int value);

private:
    CUndo* m_snapshot = nullptr;
    int m_entered = 0;
};

// ---- conversions ---------------------------------------------------------------------------------

// Puts made at field's index in its parent with field's stamp and one undo step (undoCode);
// field leaves the parent. Without a parent or on failure made is deleted; 0 then, else 1.
int ReplaceFieldBy(CElementData& field, CElementData* made, int undoCode);

// A text-like field of the type code (10, 11, 12, 25) from source's element part, holding text
// and the format of property; null for another code.
CElementData* MakeTextLikeField(int typeCode, const CElementData& source, const CCellProperty& property,
                                const std::string& text);

// The change of a list or check-box field into a note (holding noteText) or a text-like field
// (holding text; a date only after the fields' date rule); nothing for another type code.
std::optional<int> ConvertCellField(CElementData& field, const CCellProperty& property, int typeCode,
                                    const std::string& noteText, const std::string& text);

// Both kinds' answers: the element's, then a final one to the conversion query (ownType, the
// kind itself, refused).
struct COperationQuery;
bool IsCellFieldOperationAllowed(CElementData& field, int ownType, const COperationQuery& query, bool* answered);

// A note changes into a list or check-box field made from its text.
INoteConversions& GetNoteCellFieldConversions();

// ---- format commands -----------------------------------------------------------------------------

// The format commands of the field windows on a cell's font: 702 bold (a weight up to 400
// becomes 700, any other 400), 698 italic, 701 underline, 699 strikeout. False for another.
bool ToggleCellFontStyle(CCellProperty& property, int command);
// The size box's text in points (100 and more give 99) at ppi pixels per inch; false for 0 or
// no number, which changes nothing.
bool SetCellFontSize(CCellProperty& property, const std::string& text, int ppi);
// The face name box's text, cut to the face-name field; false for an empty name.
bool SetCellFontFace(CCellProperty& property, const std::string& face);
// The size box's entry of the cell's font: its height in points at ppi pixels per inch.
std::string CellFontSizeText(const CCellProperty& property, int ppi);
// The standard size list of scalable faces.
extern const char kScalableFontSizes[];

// The context menu additions of a list or check-box field. Of the current field: "Edit
// &Values..." at the top of a list's (unless in an e-mail or a report), "&Font..." at a list's
// end, and, outside the user's configured menu, the text colours. In the configured menu each
// only when the kind's choice shows it, and above them "Set font & color for selected field..."
// with the form's "&Insert Field" popup at the very top.
void AddCellFieldMenuEntries(CElementData& field, CKorvaneMenu& menu, bool list);
