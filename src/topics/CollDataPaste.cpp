// Items made from clipboard or drop data: the format chosen from the data, one item built from
// it (a copied item, a line of text as a topic, longer text as a note) and inserted, or an item
// list or a file drop handed to its own paste.

#include <algorithm>
#include <atomic>
#include <new>
#include <optional>

#include <strings.h>
#include <sys/stat.h>

#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "platform/SafeFile.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/PastedHtmlPage.h"
#include "topics/SelectionArchive.h"
#include "topics/TopicsHost.h"
#include "topics/TopicSort.h"
#include "topics/Undo.h"

namespace {

constexpr int32_t kVersionWithoutFormat = 69;

std::atomic<bool> g_dropAsAttachments{false};

bool IsFieldTypeCode(int32_t code)
{
    return code == 10 || code == 11 || code == 12 || code == 25 || code == 26 || code == 27;
}

int32_t ReadInt(const COleDataSource& data, UINT format, int32_t absent)
{
    int32_t value = absent;
    if (const std::vector<BYTE>* bytes = data.GetData(format))
        ReadDataSourceInt(*bytes, value);
    return value;
}

std::string TrimBlanks(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The element of a "Korvane Element" block, written with the data's archive version.
CElementData* ReadCopiedElement(const COleDataSource& data)
{
    const std::vector<BYTE>* block = data.GetData(ClipFormats().element);
    if (!block)
        return nullptr;
    COurWaitCursor wait("Creating item ...");
    CElementData* element =
        ReadElementFromGlobalMemory(*block, ReadInt(data, ClipFormats().archiveVersion, kVersionWithoutFormat));
    if (element)
        element->SetLayoutFlagsRaw(element->GetLayoutFlags() & ~LayoutFlag::PinnedUp);
    return element;
}

// A line of text becomes a topic captioned with it; several lines, a line longer than a caption
// the Selector edits, or any text when the user always pastes as a note, become a note (which
// refuses more than a note takes).
CElementData* ItemFromText(const COleDataSource& data, UINT format)
{
    std::string text;
    if (!GetDataObjectText(data, format, text))
        return nullptr;
    if (format != ClipFormats().formattedText)
        format = CF_TEXT;
    text = TrimBlanks(text);
    if (text.empty())
        return nullptr;
    if (!TopicsHost().settings.Get().AlwaysPasteAsNote() && text.find('\r') == std::string::npos &&
        text.find('\n') == std::string::npos) {
        std::string caption = text;
        StripFormatting(caption);
        const int limit = ElementsHost().selector.Get().GetSelectorCaptionLimit();
        if (limit < 0 || caption.size() <= size_t(limit)) {
            CElementData* topic = CreateElementOfType(ET_TOPIC);
            if (topic)
                topic->SetCaption(caption);
            return topic;
        }
    }
    return TopicsHost().noteMaking.Get().MakePastedNote(text, format);
}

// An address becomes a Web Page item where the user wants that, else an item of its text.
CElementData* ItemFromAddress(const COleDataSource& data, UINT format)
{
    std::string text;
    if (GetDataObjectText(data, format, text)) {
        text = TrimBlanks(text);
        if (!text.empty() && text.find_first_of("\r\n") == std::string::npos)
            if (CElementData* page = TopicsHost().noteMaking.Get().MakePastedWebPage(text))
                return page;
    }
    return ItemFromText(data, format);
}

// HTML of several lines saved as a page file that a new Web Page item shows, where the user
// wants that; null with cancelled set when the user cancelled the file choice, null alone when
// the HTML goes on as a note.
CElementData* WebPageFromHtml(const COleDataSource& data, UINT format, bool& cancelled)
{
    cancelled = false;
    std::string plain;
    if (TopicsHost().settings.Get().AlwaysPasteAsNote() || !GetDataObjectText(data, CF_TEXT, plain) ||
        TrimBlanks(plain).find_first_of("\r\n") == std::string::npos)
        return nullptr;
    ITopicNoteMaking& making = TopicsHost().noteMaking.Get();
    std::string path;
    const int choice = making.ChooseHtmlPageFile(path);
    if (choice <= 0) {
        cancelled = choice == 0;
        return nullptr;
    }
    std::string raw;
    std::string page;
    if (!GetDataObjectText(data, format, raw) || !BuildPastedHtmlPage(raw, page))
        return nullptr;
    if (!WriteWholeFile(path, page)) {
        SafeMessageBox("Unable to write the file " + path, Msg::IconStop);
        cancelled = true;
        return nullptr;
    }
    return making.MakeWebPageOfFile(path);
}

// Rich text: with the plain text of one line offered beside it (and no format asked for), a topic
// of that line; otherwise a note of the rich text, or of the plain text when the rich text cannot
// be read.
CElementData* ItemFromRichText(const COleDataSource& data, UINT format, bool requested)
{
    std::string plain;
    const bool hasPlain = GetDataObjectText(data, CF_TEXT, plain);
    plain = TrimBlanks(plain);
    if (!requested && hasPlain && !plain.empty() && plain.find_first_of("\r\n") == std::string::npos)
        return ItemFromText(data, CF_TEXT);
    ITopicNoteMaking& notes = TopicsHost().noteMaking.Get();
    std::string rtf;
    const bool hasRichText = GetDataObjectText(data, format, rtf);
    // A rich text that holds a table only becomes a database.
    if (hasRichText)
        if (CElementData* database = TopicsHost().tables.Get().MakeDatabaseFromRichText(rtf))
            return database;
    CElementData* note = hasRichText ? notes.MakePastedNote(rtf, format) : nullptr;
    if (!note && hasPlain && !plain.empty())
        note = notes.MakePastedNote(plain, CF_TEXT);
    return note;
}

// Where caption column k starts, the missing column separators appended.
size_t ColumnStart(std::string& caption, int column)
{
    size_t at = 0;
    for (int k = 0; k < column; ++k) {
        const size_t tab = caption.find('\t', at);
        if (tab == std::string::npos) {
            caption += '\t';
            at = caption.size();
        } else {
            at = tab + 1;
        }
    }
    return at;
}

// The topic's grid columns: its measured columns, or the widest caption of its children.
int ColumnsOf(CCollectionData* topic)
{
    int columns = topic->GetColumnCount();
    for (int i = 0; i < topic->GetChildCount(); ++i)
        if (CElementData* child = topic->GetChildAt(i))
            columns = std::max(columns, child->GetCaptionColumnCount());
    return std::max(columns, 1);
}

bool AskTruncate(const char* text) { return SafeMessageBox(text, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk; }

// The texts of a column or cell block; false with a logged cause when the block is damaged.
bool ReadCellTexts(const COleDataSource& data, UINT format, std::vector<std::string>& texts)
{
    const std::vector<BYTE>* block = data.GetData(format);
    std::string cause;
    if (block && SelectionArchive::ReadTexts(*block, texts, cause))
        return true;
    TraceOut("%s", ("Paste refused: " + (block ? cause : std::string("no cells")) + "\n").c_str());
    return false;
}

// A paste of column or cell texts: one undo step with the selector's redraw and the topic held.
class CCellPasteScope
{
public:
    explicit CCellPasteScope(CCollectionData* topic) : m_topic(topic), m_lock(topic)
    {
        BeginUndoStep();
        ElementsHost().selector.Get().LockSelectorRedraw(true);
    }
    ~CCellPasteScope()
    {
        ApplyAutoSort(m_topic, true);
        ElementsHost().selector.Get().LockSelectorRedraw(false);
        EndUndoStep();
    }
    CCellPasteScope(const CCellPasteScope&) = delete;
    CCellPasteScope& operator=(const CCellPasteScope&) = delete;

private:
    CCollectionData* m_topic;
    CElementAutoLock m_lock;
};

constexpr int kUndoPasteColumn = 119;
constexpr int kUndoPasteCells = 120;
constexpr int kPendingPaste = 82;

void SetCaptionRecorded(CElementData* child, const std::string& caption, int undoCode)
{
    if (caption == child->GetCaption())
        return;
    if (GetPendingUndoCode() == kPendingPaste)
        RecordUndo(child, undoCode);
    child->SetCaption(caption);
    StepStatusProgress(1);
}

void DeleteUnplaced(CElementData* element)
{
    CUndoSuspender suspend(true);
    delete element;
}

// An attachment item holding the file; none when the file could not be taken in.
CElementData* AttachmentItemFor(const std::string& path)
{
    CElementData* item = CreateElementOfType(ET_ATTACHMENT);
    if (item && !item->AttachFileFromOutside(path)) {
        DeleteUnplaced(item);
        item = nullptr;
    }
    return item;
}

// The item a dropped file becomes: with Ctrl a data file or an attachment item, else a link to
// the file; a folder becomes a file manager.
CElementData* ItemForDroppedFile(const std::string& path, bool asAttachments)
{
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (CElementData* manager = TopicsHost().fileLinks.Get().CreateFileManager(path))
            return manager;
        TraceOut("%s", ("Paste: the folder " + path + " was left out\n").c_str());
        return nullptr;
    }
    if (asAttachments && strcasecmp(GetExtension(path).c_str(), "kvb") == 0)
        return TopicsHost().dataFiles.Get().LoadDataFileItem(path);
    if (asAttachments)
        return AttachmentItemFor(path);
    auto* link = new (std::nothrow) CFileLinkData;
    if (!link)
        return nullptr;
    link->SetPath(path);
    const size_t slash = path.find_last_of('/');
    link->SetCaption(slash == std::string::npos ? path : path.substr(slash + 1));
    return link;
}

} // namespace

void SetDropAsAttachments(bool on) { g_dropAsAttachments = on; }

CElementData* CCollectionData::PasteFiles(const COleDataSource& data, int index, bool asAttachments)
{
    const std::vector<BYTE>* block = data.GetData(CF_HDROP);
    std::vector<std::string> paths;
    std::string cause = "no file drop";
    if (!block || !ReadDropFilesBlock(*block, paths, cause)) {
        TraceOut("%s", ("Paste refused: " + cause + "\n").c_str());
        return nullptr;
    }
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.LockSelectorRedraw(true);
    COurWaitCursor wait("Pasting...", 0, uint32_t(paths.size()));
    ProtectFromOverstuffing(int(paths.size()), index);
    int32_t effect = DropEffect::Copy;
    if (const std::vector<BYTE>* preferred = data.GetData(RegisterClipboardFormat("Preferred DropEffect")))
        ReadDataSourceInt(*preferred, effect);
    CElementData* first = nullptr;
    CElementData* last = nullptr;
    for (const std::string& path : paths) {
        CElementData* item = ItemForDroppedFile(path, asAttachments);
        if (!item)
            continue;
        int placedAt = index;
        const int answer = InsertChildWithClones(index, item, false, 1, 1, &placedAt);
        if (answer == INSERT_REFUSED || answer == -2) {
            DeleteUnplaced(item);
            continue;
        }
        if (item->GetSelectorFile()) {
            item->UpdateAttachmentSavingMode();
            // A moved file leaves its place only once the item holds its bytes.
            if (effect == DropEffect::Move)
                item->ReleaseMovedFile(path);
        }
        first = first ? first : item;
        last = item;
        StepStatusProgress(1);
    }
    if (first)
        first->MakeCurrent(false, false, 0);
    selector.LockSelectorRedraw(false);
    return last;
}

CElementData* CCollectionData::PasteFileContents(const COleDataSource& data, int index)
{
    std::vector<CVirtualFile> files;
    std::string cause;
    if (!ReadVirtualFiles(data, files, cause)) {
        TraceOut("%s", ("Paste refused: " + cause + "\n").c_str());
        return nullptr;
    }
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.LockSelectorRedraw(true);
    COurWaitCursor wait("Pasting...", 0, uint32_t(files.size()));
    ProtectFromOverstuffing(int(files.size()), index);
    CElementData* first = nullptr;
    CElementData* last = nullptr;
    for (const CVirtualFile& file : files) {
        CElementData* item = CreateElementOfType(ET_ATTACHMENT);
        if (item && !item->AttachFileFromDescriptor(file.name, file.bytes)) {
            DeleteUnplaced(item);
            item = nullptr;
        }
        if (!item)
            continue;
        int placedAt = index;
        const int answer = InsertChildWithClones(index, item, false, 1, 1, &placedAt);
        if (answer == INSERT_REFUSED || answer == -2) {
            DeleteUnplaced(item);
            continue;
        }
        first = first ? first : item;
        last = item;
        StepStatusProgress(1);
    }
    if (first)
        first->MakeCurrent(false, false, 0);
    selector.LockSelectorRedraw(false);
    return last;
}

bool CCollectionData::PasteSelectorColumn(const COleDataSource& data, int index)
{
    std::vector<std::string> texts;
    if (!ReadCellTexts(data, ClipFormats().selectorColumn, texts))
        return false;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    if (m_pGridHeader && selector.GetCurrentColumn() >= m_pGridHeader->GetCaptionColumnCount())
        return false;
    CCellPasteScope scope(this);
    const int rows = GetChildCount(2);
    if (texts.empty() || rows == 0)
        return false;
    if (rows < int(texts.size()) &&
        !AskTruncate("The Column being pasted is larger in height than the existing one and will be truncated.\n"
                     "Do you still wish to paste?"))
        return false;
    COurWaitCursor wait("Pasting...", 0, uint32_t(rows));
    int current = selector.GetCurrentColumn();
    const int columns = ColumnsOf(this);
    if (current >= columns) {
        current = columns - 1;
        selector.SetCurrentColumn(current);
    }
    const int column = index == rows ? 0 : current + 1;
    size_t next = 0;
    for (int i = GetLastVisibleChild(2); i >= 0; i = GetPrevVisibleChild(i, 2)) {
        CElementData* child = GetChild(i, 2);
        const std::string text = next < texts.size() ? texts[next] : std::string();
        ++next;
        if (!child || child == m_pGridHeader)
            continue;
        std::string caption = child->GetCaption();
        const size_t at = ColumnStart(caption, column);
        caption.insert(at, at < caption.size() ? text + '\t' : text);
        SetCaptionRecorded(child, caption, kUndoPasteColumn);
    }
    selector.SetCurrentColumn(column);
    return true;
}

bool CCollectionData::PasteSelectorCells(const COleDataSource& data, int index)
{
    std::vector<std::string> texts;
    if (!ReadCellTexts(data, ClipFormats().selectorCell, texts))
        return false;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    CCellPasteScope scope(this);
    const int rows = GetChildCount(2);
    if (texts.empty() || rows == 0)
        return false;
    index = std::clamp(index, 0, rows);
    int row = index;
    int column = selector.GetCurrentColumn();
    if (index == rows) {
        row = index - 1;
        column = 0;
    }
    if (row + 1 < int(texts.size())) {
        if (!AskTruncate("The Cells being pasted are larger in height than the existing Column and will be "
                         "truncated.\nDo you still wish to paste?"))
            return false;
        texts.resize(size_t(row + 1));
    }
    COurWaitCursor wait("Pasting...", 0, uint32_t(texts.size()));
    const int columns = ColumnsOf(this);
    if (column >= columns) {
        column = columns - 1;
        selector.SetCurrentColumn(column);
    }
    for (const std::string& text : texts) {
        CElementData* child = GetChild(row--, 2);
        if (!child)
            continue;
        std::string caption = child->GetCaption();
        const size_t at = ColumnStart(caption, column);
        const size_t end = std::min(caption.find('\t', at), caption.size());
        caption.replace(at, end - at, text);
        SetCaptionRecorded(child, caption, kUndoPasteCells);
    }
    return true;
}

namespace {

// The format to paste in: the one asked for, or the preferred one the data holds (a picture
// preferred to the format asked for unless that is to be exact); none without either.
std::optional<UINT> ChoosePasteFormat(const COleDataSource& data, UINT format, bool exactFormat)
{
    const CClipFormats& own = ClipFormats();
    UINT chosen = format;
    if (format == 0 || !exactFormat) {
        UINT preferred = 0;
        const bool found = GetPreferredPasteFormat(data, preferred, ElementsHost().application.Get().PasteRichTextAsPlainText());
        if (format == 0) {
            if (!found)
                return std::nullopt;
            chosen = preferred;
        } else if (found && (preferred == CF_DIB || preferred == own.image)) {
            chosen = preferred;
        }
    }
    return chosen;
}

// The formats pasted by the topic itself (selector columns and cells, files, copied items):
// what was made of them, none for another format.
std::optional<CElementData*> PasteOwnFormat(CCollectionData& topic, const COleDataSource& data, UINT chosen, int index)
{
    const CClipFormats& own = ClipFormats();
    if (chosen == own.selectorColumn) {
        topic.PasteSelectorColumn(data, index);
        return nullptr;
    }
    if (chosen == own.selectorCell) {
        topic.PasteSelectorCells(data, index);
        return nullptr;
    }
    if (chosen == CF_HDROP)
        return topic.PasteFiles(data, index, g_dropAsAttachments);
    if (chosen == RegisterClipboardFormat("FileContents"))
        return topic.PasteFileContents(data, index);
    if (chosen == own.multiSelection) {
        const std::vector<BYTE>* block = data.GetData(chosen);
        std::string cause;
        CTreeUpdateHold mapHold;
        if (block &&
            PasteElementList(&topic, *block, ReadInt(data, own.archiveVersion, kVersionWithoutFormat), index, cause) < 0) {
            TraceOut("%s", ("Paste refused: " + cause + "\n").c_str());
            SafeMessageBox("The clipboard data is damaged and was not pasted.", Msg::IconStop);
        }
        return nullptr;
    }
    return std::nullopt;
}

// The item made of the data in the format chosen; null when none could be.
CElementData* MakePastedItem(CCollectionData& topic, const COleDataSource& data, UINT chosen, UINT format)
{
    const CClipFormats& own = ClipFormats();
    CElementData* made = nullptr;
    if (chosen == CF_DIB || chosen == own.image) {
        made = TopicsHost().pictures.Get().ItemFromPicture(data, chosen);
        if (!made)
            return nullptr;
    }
    if (chosen == own.gridCells || chosen == RegisterClipboardFormat("XlTable")) {
        made = TopicsHost().tables.Get().MakeDatabaseFromTable(data);
        if (!made)
            return nullptr;
    }
    if (chosen == own.element) {
        const int32_t type = ReadInt(data, own.type, 0);
        if (IsFieldTypeCode(type) && !topic.AsDatabase() && !topic.AsForm()) {
            chosen = own.formattedText;
        } else {
            made = ReadCopiedElement(data);
            if (!made) {
                TraceOut("Paste refused: the element block could not be read\n");
                SafeMessageBox("The clipboard data is damaged and was not pasted.", Msg::IconStop);
                return nullptr;
            }
        }
    }
    const UINT html = RegisterClipboardFormat("HTML Format");
    if (!made && chosen == RegisterClipboardFormat("Rich Text Format"))
        made = ItemFromRichText(data, chosen, format != 0);
    if (!made && chosen == RegisterClipboardFormat("UniformResourceLocator"))
        made = ItemFromAddress(data, chosen);
    if (!made && chosen == html && format == 0) {
        bool cancelled = false;
        made = WebPageFromHtml(data, chosen, cancelled);
        if (cancelled)
            return nullptr;
    }
    if (!made && chosen == html && data.HasFormat(CF_TEXT))
        made = ItemFromText(data, CF_TEXT);
    if (!made && (chosen == own.formattedText || chosen == CF_TEXT))
        made = ItemFromText(data, chosen);
    return made;
}

// The pasted item placed at index, its place reset; the item when it is a child of the topic
// (none under a calendar or a database), null when it was refused.
CElementData* InsertPastedItem(CCollectionData& topic, CElementData* made, int index)
{
    made->SetLayoutFlagsRaw(made->GetLayoutFlags() & ~LayoutFlag::RectPlaced);
    const RECT& rect = made->GetRect();
    made->SetRectRaw(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top});

    const bool expanded = topic.IsExpandedInCurrentMode();
    topic.SetExpanded(true);
    const std::string refusal = topic.GetDropRefusal(made, 0);
    topic.SetExpanded(expanded);
    if (!refusal.empty()) {
        SafeMessageBox("Unable to insert: " + refusal, Msg::IconStop);
        DeleteUnplaced(made);
        return nullptr;
    }

    topic.ProtectFromOverstuffing(1, index);
    int placedAt = index;
    const int answer = topic.InsertChildWithClones(index, made, false, 1, 1, &placedAt);
    if (answer == INSERT_REFUSED || answer == -2) {
        SafeMessageBox(answer == INSERT_REFUSED ? "Item incompatible with topic type." : "Out of room in topic.",
                       Msg::IconStop);
        DeleteUnplaced(made);
        return nullptr;
    }
    if (answer == INSERT_NO_SELECTOR_ROOM)
        SafeMessageBox("There is not enough room in the Selector for the item inserted,\r\nso it's parent was "
                       "collapsed. To see the item, make your topics\r\nsmaller.",
                       Msg::IconInformation);
    if (topic.AsCalendar() || topic.AsDatabase())
        return nullptr;
    return made->GetParentElement() == &topic ? made : nullptr;
}

} // namespace

CElementData* CCollectionData::CreateItemsFromData(const COleDataSource& data, int index, UINT format, int mode,
                                                   bool exactFormat)
{
    (void)mode;
    if (GetReadOnlySource())
        return nullptr;
    if (index < 0)
        index = GetChildCount(2);
    const std::optional<UINT> chosen = ChoosePasteFormat(data, format, exactFormat);
    if (!chosen)
        return nullptr;
    if (const std::optional<CElementData*> pasted = PasteOwnFormat(*this, data, *chosen, index))
        return *pasted;
    CElementData* made = MakePastedItem(*this, data, *chosen, format);
    if (!made)
        return nullptr;
    return InsertPastedItem(*this, made, index);
}

// ---- Paste targets ------------------------------------------------------------------------------

namespace {

// The HotSpot child a negative code names (0x80000000 + n, n from 1), null when there is none.
CElementData* HotSpotChildOf(CCollectionData* topic, int dropCode)
{
    const int n = DropCode::LevelsOf(dropCode);
    CElementData* child = n > 0 && n <= topic->GetChildCount(4) ? topic->GetChild(n - 1, 4) : nullptr;
    if (!child || !child->HasAttr(Attr::HotSpot)) {
        ASSERT_FAILED();
        return nullptr;
    }
    return child;
}

} // namespace

std::string CCollectionData::GetPasteRefusal(const COleDataSource& data, int dropCode)
{
    if (data.HasFormat(CF_HDROP))
        return std::string();
    if (DropCode::Has(dropCode, DropCode::IntoBottom))
        return GetPasteRefusal(data, int(DropCode::Into));
    if ((dropCode >= 0 && !IsExpandedInCurrentMode()) || dropCode > 0)
        return CElementData::GetPasteRefusal(data, dropCode);
    if (DropCode::LevelsOf(dropCode) > 0) {
        CElementData* child = HotSpotChildOf(this, dropCode);
        return child ? child->GetPasteRefusal(data, int(DropCode::Into)) : "Item is incompatible";
    }
    CElementData* source = GetReadOnlySource();
    if (source && !source->AsFile())
        return "Read-Only";
    if (GetTypeGroup() != EG_FORM)
        return std::string();
    return IsExpandedInCurrentMode() ? std::string() : "Item type is incompatible";
}

CElementData* CCollectionData::FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode)
{
    if (dropCode < 0 && DropCode::LevelsOf(dropCode) > 0) {
        CElementData* child = HotSpotChildOf(this, dropCode);
        return child ? child->FindPasteTarget(data, int(DropCode::Into), format, mode) : nullptr;
    }
    if (DropCode::Has(dropCode, DropCode::IntoBottom)) {
        if (GetChildCount(2) > 0)
            return CreateItemsFromData(data, IndexOf(GetChild(0, 2), 1), format, mode, false);
        return FindPasteTarget(data, int(DropCode::Into), format, mode);
    }
    if (dropCode >= 0 && GetParentElement() && (!IsExpandedInCurrentMode() || dropCode != 0))
        return CElementData::FindPasteTarget(data, dropCode, format, mode);
    if (AsEMail() && data.HasFormat(CF_HDROP)) {
        CElementData* message = FindChildByCaption("Message", 3, 1, true);
        if (message && message->AsDocument())
            return message->FindPasteTarget(data, int(DropCode::Into), format, mode);
    }
    return CreateItemsFromData(data, GetChildCount(2), format, mode, false);
}

CElementData* CCollectionData::CreateItemsAtChild(const COleDataSource& data, CElementData* child, UINT format, int mode)
{
    if (!child)
        return FindPasteTarget(data, int(DropCode::Into), format, mode);
    return CreateItemsFromData(data, IndexOf(child, 1), format, mode, false);
}
