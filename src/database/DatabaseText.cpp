// The database as text: its text form (a note of comma-separated lines, image cells as picture
// attachments), the conversions into a note and a Selector grid, and the grid display switch.
#include <new>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/CompressedImage.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoToNote = 6;
constexpr int kUndoToTopic = 8;
constexpr int kUndoToSelectorGrid = 11;
constexpr int kSelectorGridType = 50;
constexpr size_t kMaxNoteText = 102400;

// "Image" with the picture's extension; false for a picture of another kind.
bool ImageFileName(const CCompressedImage& image, std::string& name)
{
    const char* extension = image.GetKind() == CCompressedImage::CI_JPEG  ? ".jpg"
                            : image.GetKind() == CCompressedImage::CI_PNG ? ".png"
                                                                          : nullptr;
    if (!extension)
        return false;
    name = "Image";
    name += extension;
    return true;
}

// A cell's text reduced to one line: formatting removed, characters below 32 made blanks.
std::string OneLine(std::string text)
{
    StripFormatting(text);
    if (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    return text;
}

CDocData* NewTextNote(CDatabaseData& database)
{
    auto* note = new (std::nothrow) CDocData;
    if (!note)
        return nullptr;
    note->CopyFrom(database, false, false);
    std::string caption;
    database.GetCaptionText(caption, -1, false);
    note->SetCaption(caption);
    return note;
}

// The topic that takes a database's place, with its caption and settings, the records numbered
// in grid order; none when the database may not be replaced.
CCollectionData* NewReplacingTopic(CDatabaseData& database)
{
    if (database.IsReadOnly(true) || !database.GetParent())
        return nullptr;
    auto* topic = new (std::nothrow) CCollectionData;
    if (!topic)
        return nullptr;
    topic->CopyFrom(database, false, false);
    std::string caption;
    database.GetCaptionText(caption, -1, false);
    topic->SetCaption(caption);
    database.RenumberRecords();
    return topic;
}

} // namespace

// The chart pictures of the text form: a note per chart holding its picture, captioned like it.
std::vector<CDocData*> CDatabaseData::BuildChartPictureNotes()
{
    std::vector<CDocData*> notes;
    if (!m_pChartList)
        return notes;
    for (const CChartPicture& picture : DatabaseHost().chartPictures.Get().MakeChartPictures(*this)) {
        CDocData* note = NewTextNote(*this);
        if (!note)
            break;
        note->SetCaption(picture.caption);
        IDocAttachmentList* list = note->EnsureAttachments();
        const int number = list ? list->AddVirtualFile("Chart.png", std::string(picture.png.begin(), picture.png.end()), true) : 0;
        if (number > 0 && number <= kMaxNoteAttachments)
            note->SetText(FormatAttachmentCommand(number), false);
        notes.push_back(note);
    }
    return notes;
}

CElementData* CDatabaseData::BuildTextForm()
{
    RenumberRecords();
    std::vector<CDocData*> notes;
    CDocData* note = NewTextNote(*this);
    if (!note)
        return nullptr;
    notes.push_back(note);
    std::string text;
    for (int i = GetColumnCount() - 1; i >= 0; --i) {
        text += '"' + GetColumn(i)->GetCaption() + '"';
        if (i > 0)
            text += ',';
    }
    text += '\r';
    for (int row = 1; row <= m_nRecordCount; ++row) {
        const int cell = GetRecordCellIndex(RecordIndexFromGridRow(row, true));
        std::string line;
        for (int i = GetColumnCount() - 1; i >= 0; --i) {
            CColumnData* column = GetColumn(i);
            const CCellProperty& property = column->GetCellConst(cell);
            if (property.IsImageCell() && property.HasValueResolved() && property.GetImage().GetSize() > 0) {
                std::string name;
                if (!ImageFileName(property.GetImage(), name)) {
                    for (CDocData* made : notes)
                        delete made;
                    return nullptr;
                }
                const std::vector<BYTE>& bytes = property.GetImage().GetBytes();
                IDocAttachmentList* list = note->EnsureAttachments();
                const int number = list ? list->AddVirtualFile(name, std::string(bytes.begin(), bytes.end()), true) : 0;
                if (number > 0 && number <= kMaxNoteAttachments)
                    line += FormatAttachmentCommand(number);
            } else {
                std::string value;
                column->GetCellDisplayText(cell, value, 8);
                if (!value.empty() && value.back() == kEndMarker)
                    value.pop_back();
                line += value;
            }
            if (i > 0)
                line += ',';
        }
        line += '\r';
        // A note holds at most 102,400 characters; the text goes on in another one.
        if (text.size() + line.size() > kMaxNoteText && !text.empty()) {
            note->SetText(text, false);
            text.clear();
            note = NewTextNote(*this);
            if (!note)
                break;
            notes.push_back(note);
        }
        text += line;
    }
    if (note)
        note->SetText(text, false);
    const std::vector<CDocData*> charts = BuildChartPictureNotes();
    if (notes.size() == 1 && charts.empty())
        return notes.front();
    auto* topic = new (std::nothrow) CCollectionData;
    if (!topic) {
        for (CDocData* made : notes)
            delete made;
        for (CDocData* made : charts)
            delete made;
        return nullptr;
    }
    topic->CopyFrom(*this, false, false);
    std::string caption;
    GetCaptionText(caption, -1, false);
    topic->SetCaption(caption);
    // The topmost child holds the highest index: each part goes below the ones before it.
    for (CDocData* made : notes)
        topic->InsertChild(0, made, false);
    // Each chart picture goes in at the front, above the text.
    for (CDocData* made : charts)
        topic->InsertChild(topic->GetChildCount(), made, false);
    return topic;
}

int CDatabaseData::ReplaceBy(CElementData* made, int undoCode)
{
    CCollectionData* parent = GetParent();
    const int index = parent ? parent->IndexOf(this, 1) : -1;
    if (!made || index < 0) {
        delete made;
        return 0;
    }
    made->SetStamp(GetStamp());
    if (parent->InsertChildWithClones(index, made, false) < INSERT_NO_SELECTOR_ROOM) {
        SafeMessageBox("Out of room in topic.", Msg::IconStop);
        delete made;
        return 0;
    }
    made->SetChanged(true, true);
    const bool recorded = CreateUndoRecord(this, parent, index, undoCode, false, nullptr) != nullptr;
    ClearRedoList();
    parent->RemoveChildWithClones(this, !recorded);
    return 1;
}

int CDatabaseData::ConvertToNote()
{
    if (IsReadOnly(true) || !GetParent())
        return 1;
    CElementData* text = BuildTextForm();
    if (!text) {
        SafeMessageBox("Only JPEG and PNG images can go into the text.", Msg::IconStop);
        return 1;
    }
    ReplaceBy(text, kUndoToNote);
    return 1;
}

int CDatabaseData::ConvertToSelectorGrid()
{
    CCollectionData* topic = NewReplacingTopic(*this);
    if (!topic)
        return 1;
    // Each line goes below the ones made before it, so the header ends on top.
    for (int row = 0; row <= m_nRecordCount; ++row) {
        std::string line;
        CRecordData* record = row > 0 ? GetRecord(RecordIndexFromGridRow(row, true)) : nullptr;
        for (int i = GetColumnCount() - 1; i >= 0; --i) {
            std::string value = GetColumn(i)->GetCaption();
            if (record)
                GetColumn(i)->GetCellDisplayText(record->GetCellIndex(), value, 8);
            line += OneLine(value);
            if (i > 0)
                line += '\t';
        }
        auto* item = new (std::nothrow) CCollectionData;
        if (!item)
            break;
        if (record)
            item->CopyFrom(*record, false, false);
        item->SetCaption(line);
        if (topic->InsertChild(0, item, false) < INSERT_NO_SELECTOR_ROOM)
            delete item;
    }
    ReplaceBy(topic, kUndoToSelectorGrid);
    return 1;
}

namespace {

// A new item of the kind as every new one is made: from the kind's default template.
CElementData* NewItemOfKind(int templateIndex, int typeCode)
{
    CElementData* made = CopyOfDefaultTemplate(templateIndex);
    if (made && made->GetTypeCode() == typeCode)
        return made;
    delete made;
    return CreateElementOfType(typeCode);
}

// A column shown two layout units high on its form.
bool IsSingleLineColumn(CColumnData& column)
{
    const RECT& rect = column.GetRect();
    return rect.bottom - rect.top == 2;
}

// The item one record of a database with a single text column becomes: a topic captioned with
// the text on one line, or a note holding it.
CElementData* ItemOfTextCell(CColumnData& column, int cellIndex, bool singleLine)
{
    std::string text;
    column.GetCellDisplayText(cellIndex, text, 8);
    if (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    if (singleLine) {
        CElementData* topic = NewItemOfKind(DEFTPL_TOPIC, ET_TOPIC);
        if (!topic)
            return nullptr;
        for (char& c : text)
            if (c == '\r')
                c = ' ';
        StripFormatting(text);
        topic->SetCaption(text);
        return topic;
    }
    CElementData* made = NewItemOfKind(DEFTPL_NOTE, ET_NOTE);
    CDocData* note = made ? made->AsDocument() : nullptr;
    if (!note) {
        delete made;
        return nullptr;
    }
    note->SetText(text, false);
    return note;
}

} // namespace

int CDatabaseData::ConvertToTopic()
{
    CCollectionData* topic = NewReplacingTopic(*this);
    if (!topic)
        return 1;
    CColumnData* only = GetColumnCount() == 1 && GetColumn(0)->GetKind() == FK_TEXT ? GetColumn(0) : nullptr;
    const bool singleLine = only && IsSingleLineColumn(*only);
    {
        CUndoSuspender suspended;
        // Each item goes below the ones made before it, so grid row 1 ends on top.
        for (int row = 1; row <= m_nRecordCount; ++row) {
            CRecordData* record = GetRecord(RecordIndexFromGridRow(row, true));
            if (!record)
                continue;
            CElementData* item = nullptr;
            if (only) {
                item = ItemOfTextCell(*only, record->GetCellIndex(), singleLine);
                if (item)
                    CopyRecordAttributes(*record, *item);
            } else {
                item = BuildRecordForm(record, false);
            }
            if (item && topic->InsertChild(0, item, false) < INSERT_NO_SELECTOR_ROOM)
                delete item;
        }
    }
    ReplaceBy(topic, kUndoToTopic);
    return 1;
}

bool CDatabaseData::ShowAsGrid(bool on)
{
    if (on == IsGrid())
        return true;
    if (on && GetColumnCount() == 0)
        AddColumn(FK_TEXT, "Field 1", false);
    SetModified(true);
    SetGridFlag(on);
    CloseView(0);
    ElementsHost().views.Get().RefreshActiveView();
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.RefreshOutline();
    selector.RedrawSelector();
    return true;
}

int CDatabaseData::ConvertInto(int typeCode, int arg)
{
    switch (typeCode) {
    case ET_NOTE: return ConvertToNote();
    case ET_TOPIC:
    case ET_FORM: return ConvertToTopic();
    case kSelectorGridType: return ConvertToSelectorGrid();
    case ET_DATABASE: return ShowAsGrid(false) ? 1 : 0;
    case ET_GRID: return ShowAsGrid(true) ? 1 : 0;
    default: return CFormData::ConvertInto(typeCode, arg);
    }
}
