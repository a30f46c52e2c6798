/*
 * Converts fields and notes into other kinds of element and does the editing, formatting, menu and
 * form work that the cell fields share. A conversion builds the new element first and passes it to
 * ReplaceFieldBy, which puts it in the old one's place, records the undo step and removes the old
 * one. Notes reach the same path through the INoteConversions object. The font functions change a
 * copy of the property's font structure and store it back whole, so a refused command leaves the
 * property as it was.
 */
#include "forms/CellFields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>

#include "app/BarSettings.h"
#include "app/MenusInfo.h"
#include "cells/CellProperty.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "elements/ContextMenu.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/CommandIds.h"
#include "foundation/LogFont.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "forms/ListField.h"
#include "forms/TextForm.h"
#include "platform/Archive.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

constexpr int kEditSnapshotCode = 5;
constexpr int kPaletteColors = 16;
constexpr int kGridKind = 48;

// The first number of an entry is its command: 697 is the font dialog, and 702, 698, 701 and 699
// are the styles ToggleCellFontStyle handles. The separator has command 0.
const CItemToolbarButton kToolbar[kCellFieldToolbarButtons] = {
    {697, 31, "Format Font", 0, 1}, {700, 81, "Remove Formatting", 0, 5}, {0, -1, "---- Separator", 0, 0},
    {702, 14, "Bold", 0, 1},        {698, 15, "Italic", 0, 1},            {701, 13, "Underline", 0, 1},
    {699, 93, "Strikeout", 0, 5},
};

// Deletes an item while undo recording is suspended, as it never became part of the document. Null
// may be passed, since delete ignores it.
void DeleteUnrecorded(CElementData* item)
{
    CUndoSuspender suspended;
    delete item;
}

// Null for another type code as well as for failed memory; MakeTextLikeField passes the null on
// and ReplaceFieldBy answers it with 0.
CFieldData* NewTextLike(int typeCode)
{
    switch (typeCode) {
    case ET_TEXT_FIELD: return new (std::nothrow) CStringField;
    case ET_NUMERIC_FIELD: return new (std::nothrow) CNumericField;
    case ET_DATE_FIELD: return new (std::nothrow) CDateField;
    case ET_CURRENCY_FIELD: return new (std::nothrow) CCurrencyField;
    default: return nullptr;
    }
}

} // namespace

// Takes over made: on failure it is deleted and the answer is 0. After the answer 1 the old field
// belongs to the undo record or is gone, so callers must not use it again.
int ReplaceFieldBy(CElementData& field, CElementData* made, int undoCode)
{
    CCollectionData* parent = field.GetParent();
    if (!made || !parent) {
        DeleteUnrecorded(made);
        return 0;
    }
    bool recorded = false;
    {
        // The block releases both locks before the old field is removed below.
        CElementAutoLock parentLock(parent);
        CElementAutoLock lock(&field);
        const int index = parent->IndexOf(&field, 1);
        if (index < 0) {
            DeleteUnrecorded(made);
            return 0;
        }
        made->SetStamp(field.GetStamp());
        // The new element goes in at the old one's index while the old one is still there, so a
        // failed insertion leaves the topic with its field.
        if (parent->InsertChildWithClones(index, made, false) < INSERT_NO_SELECTOR_ROOM) {
            SafeMessageBox("Out of room in topic.", Msg::IconStop);
            DeleteUnrecorded(made);
            return 0;
        }
        made->SetChanged(true, true);
        // Recorded while the field is still in its parent. The flag decides below whether the
        // removed field lives on for undo.
        recorded = CreateUndoRecord(&field, parent, index, undoCode, false, nullptr) != nullptr;
    }
    // Steps undone earlier no longer fit the changed topic, so redo is emptied.
    ClearRedoList();
    parent->RemoveChildWithClones(&field, !recorded); // without a record the field is deleted
    return 1;
}

CElementData* MakeTextLikeField(int typeCode, const CElementData& source, const CCellProperty& property,
                                const std::string& text)
{
    CFieldData* field = NewTextLike(typeCode);
    if (!field)
        return nullptr;
    field->CopyFrom(source, false, false);
    // Other layout flags come over from the source unchanged.
    field->SetLayoutFlagsRaw((field->GetLayoutFlags() & ~LayoutFlag::Maximized) | LayoutFlag::FilterMark);
    // The assignment replaces the whole property, value included, so it has to come before the
    // text, from which the property is updated afterwards.
    field->GetProperty() = property;
    field->EnsureValueKind(0);
    field->SetText(text, false);
    field->UpdatePropertyFromText();
    // Set last, because the assignment above brought the source's own flag along.
    field->GetProperty().SetAltFont(true);
    return field;
}

// ---- record and copy -------------------------------------------------------------------------------

void TakeCellProperty(CCellProperty& field, const CCellProperty& source, int valueType)
{
    // The assignment also copies the source's value type and font flag, so both are set after it.
    field = source;
    field.SetValueType(valueType, false);
    field.SetAltFont(true);
}

void SerializeCellProperty(CArchive& ar, CCellProperty& property)
{
    property.Serialize(ar);
    // After loading, the flag is set whatever the archive brought; storing leaves the property
    // alone.
    if (!ar.IsStoring())
        property.SetAltFont(true);
}

bool IsSameCellField(bool elementsSame, const CCellProperty& own, const CCellProperty* other)
{
    // A missing other property counts as different.
    return elementsSame && other && *other == own;
}

bool CopyCellFieldProperty(CCellProperty& own, const CCellProperty* other)
{
    // Without a source the own property stays untouched and the caller gets false.
    if (!other) {
        ASSERT_FAILED();
        return false;
    }
    own = *other;
    return true;
}

// ---- element operations --------------------------------------------------------------------------

const CItemToolbarButton* GetCellFieldToolbarButton(int index)
{
    // An index outside the table gives null instead of a button.
    return index >= 0 && index < int(std::size(kToolbar)) ? &kToolbar[index] : nullptr;
}

int InsertCellFieldIntoForm(CElementData& field, CCellProperty& property, CCollectionData* form,
                            const std::string& caption, int width, int height, int index)
{
    field.SetCaption(caption);
    // The field enters the form without a value, whatever it held before.
    property.SetHasValue(false);
    field.SetRectRaw(RECT{0, 0, width, height});
    field.SetLayoutFlagsRaw(field.GetLayoutFlags() & ~LayoutFlag::Maximized);
    // Without a form the field is only prepared, and that counts as success.
    if (!form)
        return INSERT_OK;
    // -1 asks for the form's current position. Whatever is negative after that is appended, so -2
    // goes straight to the end.
    if (index == -1)
        index = form->GetCurrentChildIndex(1);
    if (index < 0)
        return form->AppendChildWithClones(&field);
    return form->InsertChildWithClones(index, &field);
}

bool ApplyCellColorCommand(CElementData& field, CCellProperty& property, int index)
{
    // A refused call returns before the colour is set and before the field is marked as changed.
    if (index < 0 || index > kPaletteColors || field.GetReadOnlySource())
        return false;
    if (index == kPaletteColors) {
        // The entry after the palette: the field font's own colour.
        const CDocDefaultFonts& fonts = DocumentDefaultFonts();
        // The default depends on the font flag: with it the form colour applies, otherwise the
        // note colour.
        property.SetTextColor(property.GetAltFont() ? fonts.formColor : fonts.noteColor);
    } else {
        property.SetTextColor(COLORREF(GetPaletteColor(index)));
    }
    field.SetChanged(true, true);
    return true;
}

bool MergeCellFormat(CCellProperty& property, const CCellProperty& other, int mode)
{
    const bool changed = property.MergeFormat(other, mode);
    // The merge may have taken over the other property's flag, so it is set again; it does not
    // count in the answer.
    property.SetAltFont(true);
    return changed;
}

void CCellFieldEditUndo::Enter(CElementData& field, int value)
{
    m_entered = value;
    m_snapshot = nullptr;
    CCollectionData* parent = field.GetParent();
    // The whole chain of parents is searched. A field at any depth in a recycle bin gets no
    // snapshot, and Exit then has nothing to do.
    for (CElementData* up = parent; up; up = up->GetParent())
        if (up->AsRecycleBin())
            return;
    // Inside a form the snapshot covers the whole form, otherwise the field alone.
    CElementData* target = parent && parent->AsForm() ? static_cast<CElementData*>(parent) : &field;
    m_snapshot = RecordUndoSnapshot(target, kEditSnapshotCode);
}

void CCellFieldEditUndo::Exit(int value)
{
    // An edit that ends on its starting value leaves no undo step: entered with 1 and left with 1,
    // the record is removed; left with 0, it stays.
    if (m_snapshot && value == m_entered)
        RemoveUndoRecord(m_snapshot, true);
    // Just the pointer is dropped; a kept record stays in the undo list.
    m_snapshot = nullptr;
}

// ---- conversions ---------------------------------------------------------------------------------

std::optional<int> ConvertCellField(CElementData& field, const CCellProperty& property, int typeCode,
                                    const std::string& noteText, const std::string& text)
{
    // Three kinds of answer: 1 after a replacement, 0 when it was refused or failed, and no value
    // for a type this function does not handle, which leaves the decision to the caller.
    switch (typeCode) {
    case ET_NOTE: {
        if (field.IsReadOnly(true))
            return 0;
        auto* note = new (std::nothrow) CDocData;
        if (!note)
            return 0;
        note->CopyFrom(field, false, false);
        // The numeric-only flag is cleared before the text goes in, so that the note is an
        // ordinary one.
        note->SetDocFlags(note->GetDocFlags() & ~uint32_t(DOCF_NUMERIC_ONLY));
        note->SetText(noteText, false);
        return ReplaceFieldBy(field, note, kToNoteUndo);
    }
    case ET_DATE_FIELD: {
        // The one date question of the fields, before a text that is no date.
        std::string plain = text;
        // The date test works on a copy without formatting; the new field still gets the text as
        // passed in.
        StripFormatting(plain);
        if (!IsDateText(plain) && !ConfirmInvalidDate())
            return 0;
        return ReplaceFieldBy(field, MakeTextLikeField(typeCode, field, property, text), kToDateFieldUndo);
    }
    case ET_TEXT_FIELD: return ReplaceFieldBy(field, MakeTextLikeField(typeCode, field, property, text), kToTextFieldUndo);
    case ET_NUMERIC_FIELD:
        return ReplaceFieldBy(field, MakeTextLikeField(typeCode, field, property, text), kToNumericFieldUndo);
    case ET_CURRENCY_FIELD:
        return ReplaceFieldBy(field, MakeTextLikeField(typeCode, field, property, text), kToCurrencyFieldUndo);
    default: return std::nullopt;
    }
}

bool IsCellFieldOperationAllowed(CElementData& field, int ownType, const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    // The qualified name calls the base version directly. A virtual call would come back here
    // through CCellFieldElement and never end.
    const bool elementAnswer = field.CElementData::IsOperationAllowed(query, answer.Flag());
    // A refusal by the base class is final; the rules below only settle what it did not refuse.
    if (answer.RefusedBy(elementAnswer))
        return false;
    if (query.action != Op::ChangeInto)
        return elementAnswer;
    // A field cannot be changed into the kind it already is.
    if (query.arg == ownType)
        return answer(false);
    switch (query.arg) {
    // No images to change into yet.
    case ET_DATABASE: case kGridKind: case ET_IMAGE: return answer(false);
    case ET_TEXT_FIELD: case ET_NUMERIC_FIELD: case ET_DATE_FIELD: case ET_CURRENCY_FIELD: case ET_LIST_FIELD:
    case ET_CHECKBOX_FIELD: return answer(true);
    default: return elementAnswer;
    }
}

namespace {

bool IsTextLikeKind(int typeCode)
{
    return typeCode == ET_TEXT_FIELD || typeCode == ET_NUMERIC_FIELD || typeCode == ET_DATE_FIELD ||
           typeCode == ET_CURRENCY_FIELD;
}

// The field takes the note's element part and text; a text that is not a value of the kind is
// kept as typed (it counts as no value).
int ConvertToTextLikeField(CDocData& note, int typeCode)
{
    // The tests run from left to right, so the question about attachments comes up only for a
    // writable note that has a parent.
    if (note.IsReadOnly(true) || !note.GetParent() || !note.ConfirmAttachmentsLost())
        return 0;
    // The text has to be loaded before the date test and the copy below read it.
    note.EnsureTextLoaded();
    if (typeCode == ET_DATE_FIELD) {
        std::string plain = note.GetTextRef();
        StripFormatting(plain);
        if (!IsDateText(plain) && !ConfirmInvalidDate())
            return 0;
    }
    // A temporary field made from the note; the chosen kind is then constructed from it. Each case
    // sets its undo code along with the object, and the text field uses the initial one.
    CFieldData base(note);
    CElementData* made = nullptr;
    int undoCode = kToTextFieldUndo;
    switch (typeCode) {
    case ET_NUMERIC_FIELD: made = new (std::nothrow) CNumericField(base), undoCode = kToNumericFieldUndo; break;
    case ET_DATE_FIELD: made = new (std::nothrow) CDateField(base), undoCode = kToDateFieldUndo; break;
    case ET_CURRENCY_FIELD: made = new (std::nothrow) CCurrencyField(base), undoCode = kToCurrencyFieldUndo; break;
    default: made = new (std::nothrow) CStringField(base); break;
    }
    return ReplaceFieldBy(note, made, undoCode);
}

// A note without text forms stays as it is.
int ConvertToForm(CDocData& note)
{
    // A read-only note is left alone as well. Both cases answer 1 although nothing was replaced.
    if (!(note.GetDocFlags() & DOCF_TEXT_FORMS) || note.IsReadOnly(true))
        return 1;
    CElementData* form = ConvertTextFormToForm(note);
    if (!form)
        return 0;
    // The form is followed through a reference object, because after the replacement it is asked
    // again whether the form still exists before it becomes current.
    CElementRef made(form);
    const int result = ReplaceFieldBy(note, form, kToFormUndo);
    if (result == 1 && made.Get() && CElementModel::GetRootFile())
        made.Get()->MakeCurrent(false, false, 0);
    return result;
}

// The note's rich text as the page of a new HTML note.
int ConvertToHtmlNote(CDocData& note)
{
    auto* field = new (std::nothrow) CHTMLField;
    if (!field)
        return 0;
    {
        // Recording is suspended only while the new note is being filled. The scope must end
        // before ReplaceFieldBy, which creates the undo record of the conversion.
        CUndoSuspender quiet;
        note.EnsureTextLoaded();
        field->CElementData::CopyFrom(note, false, true);
        field->SetHtml(FormsHost().htmlPages.Get().DocumentToHtmlSpan(note));
    }
    return ReplaceFieldBy(note, field, kToHtmlNoteUndo);
}

// Offers and carries out the changes of a plain note. ConvertsNote only tells whether a kind is
// possible; ConvertNote does the work, its return value says whether it was responsible, and
// result holds the outcome.
class CNoteCellFieldConversions final : public INoteConversions
{
public:
    // Only a plain note: the kinds made from notes decide their own changes.
    bool ConvertsNote(CDocData& note, int typeCode) override
    {
        if (note.GetTypeCode() != ET_NOTE)
            return false;
        switch (typeCode) {
        case ET_LIST_FIELD: case ET_CHECKBOX_FIELD: case ET_TEXT_FIELD: case ET_NUMERIC_FIELD: case ET_DATE_FIELD:
        case ET_CURRENCY_FIELD: return true;
        case ET_FORM: return (note.GetDocFlags() & DOCF_TEXT_FORMS) != 0;
        case ET_HTML_FIELD: return true;
        default: return false;
        }
    }
    bool ConvertNote(CDocData& note, int typeCode, int& result) override
    {
        // Forms are handled before the ConvertsNote test, so a note without text forms also gets
        // an answer here: handled, with result 1 and no change.
        if (typeCode == ET_FORM && note.GetTypeCode() == ET_NOTE) {
            result = ConvertToForm(note);
            return true;
        }
        if (typeCode == ET_HTML_FIELD && note.GetTypeCode() == ET_NOTE) {
            result = ConvertToHtmlNote(note);
            return true;
        }
        // Returning false leaves result as the caller set it.
        if (!ConvertsNote(note, typeCode))
            return false;
        if (IsTextLikeKind(typeCode)) {
            result = ConvertToTextLikeField(note, typeCode);
            return true;
        }
        // The earlier branches leave only the list and the check box, so the else needs no test. A
        // failed allocation passes on as null and gives result 0.
        CElementData* made = nullptr;
        if (typeCode == ET_LIST_FIELD)
            made = new (std::nothrow) CComboBoxField(note);
        else
            made = new (std::nothrow) CCheckBoxField(note);
        result = ReplaceFieldBy(note, made, typeCode == ET_LIST_FIELD ? kToListFieldUndo : kToCheckBoxUndo);
        return true;
    }
};

} // namespace

INoteConversions& GetNoteCellFieldConversions()
{
    // One shared object, built on the first call and kept until the program ends, so the reference
    // may be stored.
    static CNoteCellFieldConversions conversions;
    return conversions;
}

void RegisterCellFields()
{
    // The cast fixes the lambda's return type as the base pointer, so both creators have the same
    // form.
    RegisterElementCreator(ET_LIST_FIELD, [] { return static_cast<CElementData*>(new CComboBoxField); });
    RegisterElementCreator(ET_CHECKBOX_FIELD, [] { return static_cast<CElementData*>(new CCheckBoxField); });
}

namespace {

constexpr int kNewFieldWidth = 20;
constexpr int kNewFieldHeight = 2;
// Below -1 on purpose: -1 would ask for the form's current position instead of appending.
constexpr int kAtTheEnd = -2;

// Creates a field of either kind and appends it to the form. The form holds it after success;
// after a failed insertion it is deleted here without an undo record and the caller gets null.
template <class Field>
CElementData* PlaceCellField(CFormData& form, bool show, const std::string& caption)
{
    auto* field = new (std::nothrow) Field;
    if (!field)
        return nullptr;
    if (field->InsertIntoForm(&form, caption, kNewFieldWidth, kNewFieldHeight, kAtTheEnd) < INSERT_NO_SELECTOR_ROOM) {
        DeleteUnrecorded(field);
        return nullptr;
    }
    if (show) {
        // A collapsed form is expanded first, so that the field is visible when it becomes
        // current.
        if (!form.IsExpandedInCurrentMode())
            form.SetExpanded(true);
        field->MakeCurrent(false, false, 0);
    }
    return field;
}

} // namespace

CElementData* CFormData::NewComboBoxField(bool show, const std::string& caption)
{
    return PlaceCellField<CComboBoxField>(*this, show, caption);
}

CElementData* CFormData::NewCheckBoxField(bool show, const std::string& caption)
{
    return PlaceCellField<CCheckBoxField>(*this, show, caption);
}

// ---- format commands -----------------------------------------------------------------------------

const char kScalableFontSizes[] = "4 5 6 7 8 9 10 11 12 13 14 16 18 20 22 24 26 28 36 48 72 ";

bool ToggleCellFontStyle(CCellProperty& property, int command)
{
    LOGFONT font = property.GetFontStruct();
    switch (command) {
    // Weights up to normal become bold and heavier ones normal: 400 turns into 700 and 700 into
    // 400. A light 300 also becomes 700 and returns as 400.
    case 702: font.lfWeight = font.lfWeight <= FW_NORMAL ? FW_BOLD : FW_NORMAL; break;
    case 698: font.lfItalic = font.lfItalic ? 0 : 1; break;
    case 701: font.lfUnderline = font.lfUnderline ? 0 : 1; break;
    case 699: font.lfStrikeOut = font.lfStrikeOut ? 0 : 1; break;
    // An unknown command leaves before the font is stored, so the property stays unchanged.
    default: return false;
    }
    property.SetFontStruct(font);
    return true;
}

bool SetCellFontSize(CCellProperty& property, const std::string& text, int ppi)
{
    char* end = nullptr;
    const double points = std::strtod(text.c_str(), &end);
    // Refuses text without a leading number, and zero or negative sizes; written with the
    // negation, the test also catches NaN. Text after the number is ignored, so "12 pt" gives 12.
    if (end == text.c_str() || !(points > 0))
        return false;
    // Sizes from 100 upwards are cut to 99, while 99.5 stays as it is.
    const double size = points >= 100 ? 99 : points;
    LOGFONT font = property.GetFontStruct();
    // A negative lfHeight means character height rather than cell height. At 96 ppi, 10 points are
    // 13.33 pixels, stored as -13.
    font.lfHeight = -LONG(std::lround(size * ppi / 72.0));
    property.SetFontStruct(font);
    return true;
}

bool SetCellFontFace(CCellProperty& property, const std::string& face)
{
    if (face.empty())
        return false;
    LOGFONT font = property.GetFontStruct();
    // A longer name is cut to the size of the field and still ends with a null character.
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.c_str());
    property.SetFontStruct(font);
    return true;
}

std::string CellFontSizeText(const CCellProperty& property, int ppi)
{
    const LONG height = property.GetFontStruct().lfHeight;
    // The way back from SetCellFontSize: -13 at 96 ppi is 9.75 points and rounds to 10. The sign
    // is dropped, and a ppi of zero or less gives "0" instead of a division.
    const long points = ppi > 0 ? std::lround(std::abs(double(height)) * 72.0 / ppi) : 0;
    return std::to_string(points);
}

namespace {

constexpr int kEditValues = 1352;
constexpr int kFontDialog = 697;
constexpr int kFieldFont = 1536;
constexpr char kInsertFieldText[] = "&Insert Field";
// The first five blanks are non-breaking, as the menu has always shown it.
constexpr char kFieldFontText[] = "Set\xA0" "font\xA0&&\xA0" "color\xA0" "for\xA0selected field...";

// The form's "&Insert Field" popup taken to the top of the menu; false when the menu has none.
bool MoveInsertFieldToTop(CKorvaneMenu& menu)
{
    const std::vector<CKorvaneMenu::CEntry>& entries = menu.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].type != CKorvaneMenu::CEntry::Popup || entries[i].text != kInsertFieldText)
            continue;
        // Copied, because RemoveEntry changes the vector that the reference points into. For the
        // same reason the loop ends after the first match.
        const CKorvaneMenu::CEntry popup = entries[i];
        menu.RemoveEntry(i);
        menu.InsertPopup(0, popup.text, popup.popup, popup.image);
        return true;
    }
    return false;
}

} // namespace

// Entries inserted at position 0 push the earlier ones down, so the code runs from the bottom of
// the menu's top part upwards: the last one inserted ends up first.
void AddCellFieldMenuEntries(CElementData& field, CKorvaneMenu& menu, bool list)
{
    const bool configured = IsBuildingCustomContextMenu();
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    // Outside a custom menu every command counts as shown and the host is not asked.
    auto shown = [&](int command) { return !configured || host.IsContextCommandShown(field.GetSettingsType(), command); };
    if (CElementData::CurrentElement == &field) {
        if (!configured)
            menu.AppendColorPopup("Te&xt Color", ID_CAPTION_COLOR_FIRST, 0);
        if (!list) {
            menu.InsertSeparator(0);
        } else {
            if (shown(kFontDialog))
                menu.AppendItem("&Font...", kFontDialog,
                                theBarSettings.markNewFeatures && IsNewFeatureCommand(kFontDialog) ? kNewFeatureIcon : 0);
            CCollectionData* parent = field.GetParent();
            // A list inside an e-mail or a report gets no entry for editing its values.
            if (!(parent && (parent->AsEMail() || parent->AsReport())) && shown(kEditValues)) {
                // The separator goes in before the entry, so it ends up below it; an empty menu,
                // or one that starts with a separator, gets none.
                if (!menu.IsEmpty() && menu.Entries().front().type != CKorvaneMenu::CEntry::Separator)
                    menu.InsertSeparator(0);
                menu.InsertItem(0, "Edit &Values...", kEditValues);
            }
        }
    }
    if (!configured)
        return;
    if (shown(kFieldFont))
        menu.InsertItem(0, kFieldFontText, kFieldFont);
    // Runs last, so that the popup lands above the font entry just inserted. A menu without the
    // popup stays as it is.
    MoveInsertFieldToTop(menu);
}
