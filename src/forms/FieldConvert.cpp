// Fields changed into notes and into other text-like field kinds: the new item takes the field's
// place and stamp, and the field goes into the undo record.

#include <new>

#include "app/AppSettings.h"
#include "elements/ElemTypes.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr char kMarker = '\x17';

const char kInvalidDateText[] = "The text of this document is not a valid date.\n Proceeding will cause a loss of data.";

void DeleteUnrecorded(CElementData* item)
{
    CUndoSuspender suspended;
    delete item;
}

} // namespace

bool IsDateText(const std::string& text)
{
    const char* cursor = text.c_str();
    if (ParseDate(cursor).IsEmpty())
        return false;
    for (; *cursor; ++cursor)
        if (*cursor != ' ' && *cursor != kMarker)
            return false;
    return true;
}

bool ConfirmInvalidDate()
{
    CAppSettings& settings = theAppSettings;
    if (!settings.warnInvalidFieldText)
        return settings.answerInvalidFieldText != 0;
    CQuestion question = CQuestion::FromStyle(kInvalidDateText, Msg::OkCancel | Msg::IconQuestion);
    question.dontAskKey = "FieldData_warningInvalidText";
    // The answer is kept in the settings here, not in the message host's kept answers.
    const CAnswer answer = FoundationHost().messages.Get().Ask(question);
    const bool goAhead = answer.id == Msg::IdOk;
    if (answer.dontAskAgain) {
        settings.warnInvalidFieldText = 0;
        settings.answerInvalidFieldText = goAhead ? 1 : 0;
    }
    return goAhead;
}

int CFieldData::ConvertInto(int typeCode, int arg)
{
    switch (typeCode) {
    case ET_NOTE: return ConvertToNote();
    case ET_TEXT_FIELD: return ConvertToTextField();
    case ET_NUMERIC_FIELD: return ConvertToNumericField();
    case ET_DATE_FIELD: return ConvertToDateField();
    case ET_CURRENCY_FIELD: return ConvertToCurrencyField();
    case ET_LIST_FIELD: return ReplaceBy(new (std::nothrow) CComboBoxField(*this), kToListFieldUndo);
    case ET_CHECKBOX_FIELD: return ReplaceBy(new (std::nothrow) CCheckBoxField(*this), kToCheckBoxUndo);
    default: return CDocData::ConvertInto(typeCode, arg);
    }
}

int CFieldData::ReplaceBy(CElementData* made, int undoCode)
{
    CCollectionData* parent = GetParent();
    ASSERT(parent != nullptr);
    if (!made || !parent) {
        DeleteUnrecorded(made);
        return 0;
    }
    bool recorded = false;
    {
        CElementAutoLock parentLock(parent);
        CElementAutoLock lock(this);
        const int index = parent->IndexOf(this, 1);
        if (index < 0) {
            DeleteUnrecorded(made);
            return 0;
        }
        made->SetStamp(GetStamp());
        if (parent->InsertChildWithClones(index, made, false) < INSERT_NO_SELECTOR_ROOM) {
            SafeMessageBox("Out of room in topic.", Msg::IconStop);
            DeleteUnrecorded(made);
            return 0;
        }
        made->SetChanged(true, true);
        recorded = CreateUndoRecord(this, parent, index, undoCode, false, nullptr) != nullptr;
    }
    ClearRedoList();
    parent->RemoveChildWithClones(this, !recorded); // without a record the field is deleted
    return 1;
}

int CFieldData::ConvertToNote()
{
    if (IsReadOnly(true))
        return 0;
    UpdatePropertyFromText();
    auto* note = new (std::nothrow) CDocData(static_cast<const CDocData&>(*this));
    if (note)
        note->SetDocFlags(note->GetDocFlags() & ~uint32_t(DOCF_NUMERIC_ONLY));
    return ReplaceBy(note, kToNoteUndo);
}

int CFieldData::ConvertToTextField()
{
    return ReplaceBy(new (std::nothrow) CStringField(*this), kToTextFieldUndo);
}

int CFieldData::ConvertToNumericField()
{
    auto* field = new (std::nothrow) CNumericField(*this);
    if (field)
        field->UpdateTextFromProperty(true);
    return ReplaceBy(field, kToNumericFieldUndo);
}

int CFieldData::ConvertToDateField()
{
    EnsureBodyLoaded();
    std::string text = GetTextRef();
    if (!IsDateText(text) && !ConfirmInvalidDate())
        return 0;
    return ReplaceBy(new (std::nothrow) CDateField(*this), kToDateFieldUndo);
}

int CFieldData::ConvertToCurrencyField()
{
    CCurrencyField* field = nullptr;
    {
        CUndoSuspender suspended;
        CNumericField numeric(*this);
        numeric.UpdateTextFromProperty(true);
        field = new (std::nothrow) CCurrencyField(numeric);
    }
    return ReplaceBy(field, kToCurrencyFieldUndo);
}

bool CFieldData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool documentAnswer = CDocData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(documentAnswer))
        return false;
    if (query.action != Op::ChangeInto)
        return documentAnswer;
    switch (query.arg) {
    case ET_DATABASE:
    case ET_GRID: return answer(false);
    case ET_TEXT_FIELD:
    case ET_NUMERIC_FIELD:
    case ET_DATE_FIELD:
    case ET_CURRENCY_FIELD: return answer(GetTypeCode() != query.arg);
    case ET_LIST_FIELD:
    case ET_CHECKBOX_FIELD: return answer(true);
    // There are no images to change into yet.
    case ET_IMAGE: return answer(false);
    default: return documentAnswer;
    }
}
