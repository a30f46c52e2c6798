#include "forms/CellFields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "cells/CellProperty.h"
#include "elements/ContextMenu.h"
#include "elements/ElemTypes.h"
#include "foundation/CommandIds.h"
#include "foundation/LogFont.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "forms/ListField.h"
#include "topics/ElementFactory.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kEditSnapshotCode = 5;

void DeleteUnrecorded(CElementData* item)
{
    CUndoSuspender suspended;
    delete item;
}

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

int ReplaceFieldBy(CElementData& field, CElementData* made, int undoCode)
{
    CCollectionData* parent = field.GetParent();
    if (!made || !parent) {
        DeleteUnrecorded(made);
        return 0;
    }
    bool recorded = false;
    {
        CElementAutoLock parentLock(parent);
        CElementAutoLock lock(&field);
        const int index = parent->IndexOf(&field, 1);
        if (index < 0) {
            DeleteUnrecorded(made);
            return 0;
        }
        made->SetStamp(field.GetStamp());
        if (parent->InsertChildWithClones(index, made, false) < INSERT_NO_SELECTOR_ROOM) {
            SafeMessageBox("Out of room in topic.", Msg::IconStop);
            DeleteUnrecorded(made);
            return 0;
        }
        made->SetChanged(true, true);
        recorded = CreateUndoRecord(&field, parent, index, undoCode, false, nullptr) != nullptr;
    }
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
    field->SetLayoutFlagsRaw((field->GetLayoutFlags() & ~LayoutFlag::Maximized) | LayoutFlag::FilterMark);
    field->GetProperty() = property;
    field->EnsureValueKind(0);
    field->SetText(text, false);
    field->UpdatePropertyFromText();
    field->GetProperty().SetAltFont(true);
    return field;
}

CUndo* TakeEditSnapshot(CElementData& field)
{
    CCollectionData* parent = field.GetParent();
    for (CElementData* up = parent; up; up = up->GetParent())
        if (up->AsRecycleBin())
            return nullptr;
    CElementData* target = parent && parent->AsForm() ? static_cast<CElementData*>(parent) : &field;
    return RecordUndoSnapshot(target, kEditSnapshotCode);
}

void DropEditSnapshot(CUndo*& snapshot, bool changed)
{
    if (snapshot && !changed)
        RemoveUndoRecord(snapshot, true);
    snapshot = nullptr;
}

void RegisterCellFields()
{
    RegisterElementCreator(ET_LIST_FIELD, [] { return static_cast<CElementData*>(new CComboBoxField); });
    RegisterElementCreator(ET_CHECKBOX_FIELD, [] { return static_cast<CElementData*>(new CCheckBoxField); });
}

namespace {

constexpr int kNewFieldWidth = 20;
constexpr int kNewFieldHeight = 2;
constexpr int kAtTheEnd = -2;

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
    case 702: font.lfWeight = font.lfWeight <= FW_NORMAL ? FW_BOLD : FW_NORMAL; break;
    case 698: font.lfItalic = font.lfItalic ? 0 : 1; break;
    case 701: font.lfUnderline = font.lfUnderline ? 0 : 1; break;
    case 699: font.lfStrikeOut = font.lfStrikeOut ? 0 : 1; break;
    default: return false;
    }
    property.SetFontStruct(font);
    return true;
}

bool SetCellFontSize(CCellProperty& property, const std::string& text, int ppi)
{
    char* end = nullptr;
    const double points = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !(points > 0))
        return false;
    const double size = points >= 100 ? 99 : points;
    LOGFONT font = property.GetFontStruct();
    font.lfHeight = -LONG(std::lround(size * ppi / 72.0));
    property.SetFontStruct(font);
    return true;
}

bool SetCellFontFace(CCellProperty& property, const std::string& face)
{
    if (face.empty())
        return false;
    LOGFONT font = property.GetFontStruct();
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.c_str());
    property.SetFontStruct(font);
    return true;
}

void AddCellFieldMenuEntries(CElementData& field, CKorvaneMenu& menu, bool list)
{
    if (CElementData::CurrentElement != &field)
        return;
    menu.AppendColorPopup("Te&xt Color", ID_CAPTION_COLOR_FIRST, 0);
    if (!list) {
        menu.InsertSeparator(0);
        return;
    }
    menu.AppendItem("&Font...", 697);
    CCollectionData* parent = field.GetParent();
    if (parent && (parent->AsEMail() || parent->AsReport()))
        return;
    if (!menu.IsEmpty() && menu.Entries().front().type != CKorvaneMenu::CEntry::Separator)
        menu.InsertSeparator(0);
    menu.InsertItem(0, "Edit &Values...", 1352);
}
