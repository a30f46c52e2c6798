// Items made from clipboard or drop data: the format chosen from the data, one item built from
// it (a copied item, a line of text as a topic, longer text as a note) and inserted, or an item
// list handed to its own paste.

#include <atomic>

#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/WaitCursor.h"
#include "platform/DataSource.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/SelectionArchive.h"
#include "topics/Undo.h"

namespace {

constexpr int32_t kVersionWithoutFormat = 69;

std::atomic<PastedNoteMaker> g_noteMaker{nullptr};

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

// A line of text becomes a topic captioned with it; several lines become a note.
CElementData* ItemFromText(const COleDataSource& data, UINT format)
{
    std::string text;
    if (!GetDataObjectText(data, format, text))
        return nullptr;
    text = TrimBlanks(text);
    if (text.empty())
        return nullptr;
    if (text.find('\r') == std::string::npos && text.find('\n') == std::string::npos) {
        CElementData* topic = CreateElementOfType(ET_TOPIC);
        if (topic) {
            StripFormatting(text);
            topic->SetCaption(text);
        }
        return topic;
    }
    PastedNoteMaker maker = g_noteMaker.load();
    return maker ? maker(text, format) : nullptr;
}

void DeleteUnplaced(CElementData* element)
{
    CUndoSuspender suspend(true);
    delete element;
}

} // namespace

void SetPastedNoteMaker(PastedNoteMaker maker) { g_noteMaker.store(maker); }

CElementData* CCollectionData::CreateItemsFromData(const COleDataSource& data, int index, UINT format, int mode,
                                                   bool exactFormat)
{
    (void)mode;
    if (GetReadOnlySource())
        return nullptr;
    if (index < 0)
        index = GetChildCount(2);
    const CClipFormats& own = ClipFormats();
    UINT chosen = format;
    if (format == 0 || !exactFormat) {
        UINT preferred = 0;
        const bool found = GetPreferredPasteFormat(data, preferred);
        if (format == 0) {
            if (!found)
                return nullptr;
            chosen = preferred;
        } else if (found && (preferred == CF_DIB || preferred == own.image)) {
            chosen = preferred;
        }
    }

    if (chosen == own.multiSelection) {
        const std::vector<BYTE>* block = data.GetData(chosen);
        std::string cause;
        if (block &&
            PasteElementList(this, *block, ReadInt(data, own.archiveVersion, kVersionWithoutFormat), index, cause) < 0) {
            TraceOut(("Paste refused: " + cause + "\n").c_str());
            SafeMessageBox("The clipboard data is damaged and was not pasted.", Msg::IconStop);
        }
        return nullptr;
    }

    CElementData* made = nullptr;
    if (chosen == own.element) {
        const int32_t type = ReadInt(data, own.type, 0);
        if (IsFieldTypeCode(type) && !AsDatabase() && !AsForm()) {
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
    if (!made && (chosen == own.formattedText || chosen == CF_TEXT))
        made = ItemFromText(data, chosen);
    if (!made)
        return nullptr;

    made->SetLayoutFlagsRaw(made->GetLayoutFlags() & ~LayoutFlag::RectPlaced);
    const RECT& rect = made->GetRect();
    made->SetRectRaw(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top});

    const bool expanded = IsExpandedInCurrentMode();
    SetExpanded(true);
    const std::string refusal = GetDropRefusal(made, 0);
    SetExpanded(expanded);
    if (!refusal.empty()) {
        SafeMessageBox("Unable to insert: " + refusal, Msg::IconStop);
        DeleteUnplaced(made);
        return nullptr;
    }

    ProtectFromOverstuffing(1, index);
    int placedAt = index;
    const int answer = InsertChildWithClones(index, made, false, 1, 1, &placedAt);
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
    if (AsCalendar() || AsDatabase())
        return nullptr;
    return made->GetParentElement() == this ? made : nullptr;
}
