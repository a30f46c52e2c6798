// The image item changed into other kinds in its place: a note showing the picture, the form
// field kinds, an Attachment item holding the picture's file, an embedded image of a bound one.

#include <memory>
#include <new>
#include <strings.h>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "images/ImageData.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoNote = 6;
constexpr int kUndoAttachment = 9;
constexpr int kUndoTextField = 16;
constexpr int kUndoNumberField = 17;
constexpr int kUndoDateField = 18;
constexpr int kUndoCurrencyField = 19;
constexpr int kUndoListField = 20;
constexpr int kUndoCheckBoxField = 21;

const char kNoteFailedText[] = "Error occured while converting the Image to a Note.\nPlease try again.";

const char* KindExtension(CCompressedImage::Kind kind)
{
    switch (kind) {
    case CCompressedImage::CI_JPEG: return ".jpg";
    case CCompressedImage::CI_PNG: return ".png";
    default: return nullptr;
    }
}

bool EndsWithNoCase(const std::string& text, const char* tail)
{
    const size_t length = strlen(tail);
    return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, tail) == 0;
}

void DeleteUnrecorded(CElementData* item)
{
    CUndoSuspender suspend(true);
    delete item;
}

bool IsFormFamily(CElementData* item) { return item && item->AsForm() != nullptr; }


} // namespace

std::string ImageNoteAttachmentName(const std::string& caption, CCompressedImage::Kind kind)
{
    const char* extension = KindExtension(kind);
    if (!extension) {
        ASSERT_FAILED();
        return std::string();
    }
    std::string name = caption.empty() ? std::string("Image") : caption;
    if (!EndsWithNoCase(name, extension))
        name += extension;
    return name;
}

std::string ImageFileName(const std::string& caption, CCompressedImage::Kind kind)
{
    const char* extension = KindExtension(kind);
    if (!extension) {
        ASSERT_FAILED();
        return std::string();
    }
    std::string name = GetFileTitlePart(caption);
    if (name.empty())
        name = "Image";
    return name + extension;
}

bool ConvertImageToNote(CImageData& image, CDocData& note, int32_t position)
{
    const CCompressedImage& picture = image.GetCompressedImage();
    const std::string name = ImageNoteAttachmentName(image.GetCaption(), picture.GetKind());
    if (name.empty())
        return false;
    CAttachmentList list(&note);
    const std::vector<BYTE>& bytes = picture.GetBytes();
    // The picture shows as a picture, as a thumbnail when the setting asks for one.
    if (list.AddVirtualFile(name, std::string(bytes.begin(), bytes.end()), true) != 1)
        return false;
    note.CopyFrom(image, true, true);
    note.UnbindExternalFile(false, true);
    note.GetTextLength(); // loads the body
    return note.InsertAttachments(list, position) == 1;
}

// ---- Permissions --------------------------------------------------------------------------------

bool CImageData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool elementAnswer = CElementData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(elementAnswer))
        return false;
    if (query.action != Op::ChangeInto)
        return elementAnswer;
    CElementData* parent = GetParentElement();
    switch (query.arg) {
    case ET_NOTE: return answer(!IsFormFamily(parent));
    case ET_TOPIC:
    case ET_DATABASE:
    case ET_GRID: return answer(false);
    case ET_TEXT_FIELD:
    case ET_NUMERIC_FIELD:
    case ET_DATE_FIELD:
    case ET_CURRENCY_FIELD:
    case ET_LIST_FIELD:
    case ET_CHECKBOX_FIELD: return answer(IsFormFamily(parent));
    case ET_IMAGE: return answer(HasState(State::ExternalInForce) && !IsInsideFolderLink());
    default: return elementAnswer;
    }
}

// ---- Conversions --------------------------------------------------------------------------------

int CImageData::ConvertInto(int typeCode, int arg)
{
    switch (typeCode) {
    case ET_NOTE: return ConvertToNote();
    case ET_TEXT_FIELD:
    case ET_NUMERIC_FIELD:
    case ET_DATE_FIELD:
    case ET_CURRENCY_FIELD:
    case ET_LIST_FIELD:
    case ET_CHECKBOX_FIELD: return ConvertToField(typeCode);
    case ET_ATTACHMENT: return ConvertToAttachment();
    case ET_IMAGE: return ConvertToImage();
    default: return CElementData::ConvertInto(typeCode, arg);
    }
}

int CImageData::ConvertToNote()
{
    if (IsReadOnly())
        return 1;
    if (!GetParent())
        return 0;
    auto* note = new (std::nothrow) CDocData(static_cast<const CElementData&>(*this));
    if (!note)
        return 0;
    if (!ConvertImageToNote(*this, *note, -1)) {
        DeleteUnrecorded(note);
        SafeMessageBox(kNoteFailedText, Msg::IconInformation);
        return 1;
    }
    return ReplaceRecorded(*this, note, kUndoNote, false, false) ? 1 : 0;
}

int CImageData::ConvertToField(int typeCode)
{
    if (!GetParent()) {
        ASSERT_FAILED();
        return 0;
    }
    // The fields are made from the element record alone: the picture is not carried over.
    CDocData record(static_cast<const CElementData&>(*this));
    CElementData* field = nullptr;
    int undoCode = 0;
    switch (typeCode) {
    case ET_TEXT_FIELD:
        field = new (std::nothrow) CFieldData(record);
        undoCode = kUndoTextField;
        break;
    case ET_NUMERIC_FIELD:
        field = new (std::nothrow) CNumericField(CFieldData(record));
        undoCode = kUndoNumberField;
        break;
    case ET_DATE_FIELD:
        field = new (std::nothrow) CDateField(CFieldData(record));
        undoCode = kUndoDateField;
        break;
    case ET_CURRENCY_FIELD:
        field = new (std::nothrow) CCurrencyField(CFieldData(record));
        undoCode = kUndoCurrencyField;
        break;
    case ET_LIST_FIELD:
        field = new (std::nothrow) CComboBoxField(record);
        undoCode = kUndoListField;
        break;
    case ET_CHECKBOX_FIELD:
        field = new (std::nothrow) CCheckBoxField(record);
        undoCode = kUndoCheckBoxField;
        break;
    default: return 0;
    }
    if (!field)
        return 0;
    return ReplaceRecorded(*this, field, undoCode, false, false) ? 1 : 0;
}

int CImageData::ConvertToAttachment()
{
    if (IsEmptyImage() || IsReadOnly())
        return 1;
    auto* item = new (std::nothrow) CAttachmentData;
    if (!item) {
        ASSERT_FAILED();
        return 0;
    }
    item->CopyFrom(*this, true, true);
    item->UnbindExternalFile(false, true);
    const CCompressedImage& picture = GetCompressedImage();
    const std::string name = ImageFileName(GetCaption(), picture.GetKind());
    const std::vector<BYTE>& bytes = picture.GetBytes();
    if (name.empty() || !item->AttachFileFromPath(name, bytes.data(), bytes.size())) {
        DeleteUnrecorded(item);
        return 0;
    }
    item->CElementData::SetCaption(GetCaption().empty() ? std::string() : GetFileTitlePart(GetCaption()));
    if (!ReplaceRecorded(*this, item, kUndoAttachment, true, false))
        return 0;
    if (CSelectorFileAttachment* file = item->GetAttachment())
        file->SetShowAsImage(true, false);
    else
        ASSERT_FAILED();
    return 1;
}

int CImageData::ConvertToImage()
{
    if (!HasState(State::ExternalInForce))
        return 0;
    // A file never loaded is read first, so that the item keeps its picture, not the placeholder.
    if (!EnsureExternalBodyLoaded())
        return 0;
    const bool unbound = UnbindExternalFile(false, true);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    return unbound ? 1 : 0;
}
