// The topic's right-click entries, its "New" popup and its information text.

#include <memory>
#include <span>

#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/UtilNumbers.h"
#include "topics/CollData.h"
#include "topics/TopicMenu.h"

namespace {

enum : int {
    kRetile = 775,
    kRemoveUndeliverable = 61514,
    kShowAsSelectorGrid = 1504,
    kRemoveTodoMarks = 61695,
};

struct CNewEntry {
    const char* text;
    uint32_t image;
    int command;
};
constexpr CNewEntry kNewEntries[] = {
    {"&Note\tF7", 119, 771},   {"&Topic\tF11", 114, 773}, {"&Message\tF12", 138, 853},
    {"&File", 142, 774},       {"&Database", 116, 772},   {"&Grid", 121, 1185},
    {"&Calendar", 112, 727},   {"For&m", 136, 777},       {"&Object", 122, 855},
};

// A form's entries: its field kinds.
constexpr CNewEntry kFormEntries[] = {
    {"Text Field", 0, 778}, {"Number Field", 0, 779},     {"Date Field", 0, 850},
    {"Currency Field", 0, 1205}, {"Check box Field", 0, 1539},
};

// Items below the topic in the selector's mode, all levels, and those the filter shows.
void CountBelow(CCollectionData* topic, bool filtering, int64_t& all, int64_t& shown, bool parentShown)
{
    // Both counters are added to, never reset, so the caller must start them at 0; the starting
    // topic itself is not counted.
    for (int i = topic->GetChildCount(2) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 2);
        if (!child)
            continue;
        // An item is shown only when the topics between it and the starting one are shown too: in
        // filter mode a marked note in an unmarked subtopic adds 1 to all and nothing to shown.
        const bool childShown = parentShown && (!filtering || child->IsFilterMarked());
        ++all;
        if (childShown)
            ++shown;
        if (CCollectionData* sub = child->AsCollection())
            CountBelow(sub, filtering, all, shown, childShown);
    }
}


void AddEntriesOf(CCollectionData* topic, CKorvaneMenu& menu)
{
    // Both insertions below go to position 0, so the separator has to come first for Retile to end
    // up above it.
    const bool email = topic->AsEMail() != nullptr;
    if (!email)
        menu.InsertSeparator(0);
    if (!topic->AsGrid() && !email)
        menu.InsertItem(0, "&Retile", kRetile);
    // BuildItemMenu hands over a bare pointer that the caller owns; the shared pointer made here
    // takes over that ownership.
    if (CKorvaneMenu* items = BuildItemMenu(topic)) {
        menu.AppendSeparator();
        menu.AppendPopup("&New", std::shared_ptr<CKorvaneMenu>(items));
    }
    const int type = topic->GetTypeCode();
    if (type == ET_GROUP_DELIVERY) {
        menu.AppendSeparator();
        menu.AppendItem("Remove Undeliverable Recipients", kRemoveUndeliverable);
    }
    const bool noMailGrid = type == ET_CALENDAR || type == ET_CALENDAR_TOPIC || type == ET_RECYCLE_BIN ||
                            topic->AsFolderLink() || topic->AsForm();
    if (!noMailGrid) {
        menu.AppendSeparator();
        menu.AppendItem("Show e-mail messages as selector &grid...", kShowAsSelectorGrid);
    }
    const bool containsMarked = (topic->GetTopicFlags() & CCollectionData::TF_CONTAINS_MARKED) != 0;
    // A topic's own to-do mark is enough. Without it the entry appears only while the topic is
    // collapsed and its flag tells of marked items; an expanded topic does not offer it for them.
    if (topic->HasAttr(Attr::Todo) || (!topic->IsExpandedInCurrentMode() && containsMarked)) {
        menu.AppendSeparator();
        menu.AppendItem("Remove todo marks", kRemoveTodoMarks);
    }
}

void AppendInfoOf(CCollectionData* topic, std::string& text)
{
    if (topic->AsForm())
        return;
    const bool filtering = ElementsHost().application.Get().IsFilterModeOn();
    int64_t all = 0, shown = 0;
    CountBelow(topic, filtering, all, shown, true);
    // With filter mode off the two counts are equal, so a topic holding one item reads "Contains:
    // 1 item (1 filtered)"; only a count of exactly 1 drops the plural s.
    text += "\r\nContains: " + FormatWithThousands(all) + " item" + (all == 1 ? "" : "s") + " (" +
            FormatWithThousands(shown) + " filtered)\r\n";
}

class CTopicPresentation : public ITopicPresentation
{
public:
    void AddTopicEntries(CElementData* topic, CKorvaneMenu& menu) override
    {
        if (CCollectionData* collection = topic->AsCollection())
            AddEntriesOf(collection, menu);
    }
    bool IsDesktopPublishing(CElementData* topic) override
    {
        CCollectionData* collection = topic->AsCollection();
        return collection && collection->IsDesktopPublishing();
    }
    void AppendTopicInfo(CElementData* topic, std::string& text) override
    {
        if (CCollectionData* collection = topic->AsCollection())
            AppendInfoOf(collection, text);
    }
};

} // namespace

CKorvaneMenu* BuildItemMenu(CCollectionData* topic)
{
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    auto menu = std::make_unique<CKorvaneMenu>();
    // E-mails and databases are excluded explicitly and get the general entries, as does a null
    // topic.
    const bool form = topic && topic->AsForm() && !topic->AsEMail() && !topic->AsDatabase();
    for (const CNewEntry& entry : form ? std::span<const CNewEntry>(kFormEntries) : std::span<const CNewEntry>(kNewEntries))
        if (!host.GetMainMenuText(entry.command).empty())
            menu->AppendItem(entry.text, entry.command, entry.image);
    // An empty menu is freed here by the unique pointer and answered as null; otherwise the caller
    // becomes the owner.
    return menu->IsEmpty() ? nullptr : menu.release();
}

void InstallTopicPresentation()
{
    // The presentation is installed by address, so it is static and outlives this call.
    static CTopicPresentation presentation;
    ElementsHost().topics.Install(&presentation);
}
