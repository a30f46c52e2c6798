// The item's right-click menu: the entries every item shares, after the kind's own, and then
// the parent's.

#include <memory>

#include "elements/ContextMenu.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/CommandIds.h"

namespace {

enum : int {
    kRestore = 1400,
    kCallBrowser = 1407,
    kInsertColumn = 1347,
    kAddColumn = 1479,
    kDeleteColumn = 1446,
    kClearColumn = 1447,
    kMoveColumnRight = 1448,
    kMoveColumnLeft = 1449,
    kJoinColumns = 1450,
    kSortColumn = 1451,
    kTodo = 1262,
    kCheckmark = 1345,
    kHotSpot = 1107,
    kTickler = 1234,
    kReadOnly = 126,
    kInsertAttachment = 1042,
    kPinUp = 168,
    kItemInfo = 767,
    kEditCaption = 1251,
    kProperties = 61559,
    kCut = ID_EDIT_CUT,
    kCopy = ID_EDIT_COPY,
    kPaste = ID_EDIT_PASTE,
    kDelete = ID_DELETE_SELECTION,
    kPreviewAttachment = 61669,
    kCloseFile = 57602,
    kRevertFile = 660,
    kReopenFile = 803,
    kBackgroundColorFirst = 12320,
    kAlignFirst = 667,
};

// The default images of the entries that have one.
constexpr uint32_t kCutImage = 1235, kCopyImage = 1233, kPasteImage = 1237, kAttachmentImage = 140;
// The colour menu's extra entry of an image text's background ("Image").
constexpr int kColorMenuImage = 2;
constexpr int kMaxColumns = 100;

const char* const kAlignTexts[] = {"Align Left", "Align Horizontal Center", "Align Right",
                                   "Align Top",  "Align Vertical Center",   "Align Bottom"};

bool IsNoteOrEMail(CElementData* item)
{
    return item && (item->GetTypeCode() == ET_NOTE || item->GetTypeCode() == ET_EMAIL);
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The menu being built: the custom flag of a right-click menu, and the depth, so that the
// parent's call adds nothing a topic would not (user-interface thread only).
bool g_customMenu = false;
int g_buildDepth = 0;

class CBuildDepth
{
public:
    CBuildDepth() { ++g_buildDepth; }
    ~CBuildDepth() { --g_buildDepth; }
};

// Whether the user's context-menu choices for the item's settings type let the command show.
bool IsShownFor(const CElementData* item, int command)
{
    return ElementsHost().contextMenu.Get().IsContextCommandShown(item->GetSettingsType(), command);
}

} // namespace

bool IsBuildingCustomContextMenu() { return g_customMenu; }

namespace {

// The context menu being built for an item, with what its steps ask about the item.
struct CMenuBuild
{
    CElementData& item;
    CKorvaneMenu& menu;
    IContextMenuHost& host;
    bool custom;
    int type;
    bool divider;
    bool underFolderLink;
    bool foreignBin;

    void Add(const std::string& text, int command, uint32_t image = 0) const
    {
        if (!custom || IsShownFor(&item, command))
            menu.AppendItem(text, command, image);
    }
    bool InMainMenu(int command) const { return !host.GetMainMenuText(command).empty(); }
};

void AddHeadAndColumnEntries(const CMenuBuild& b)
{
    // 1, 2: restore from a Recycle Bin, the browser of a web item.
    bool headEntries = false;
    if (b.type == ET_RECYCLE_BIN || b.item.IsInForeignRecycleBin(false)) {
        b.Add("Rest&ore", kRestore);
        headEntries = true;
    }
    if (b.item.AsHtml()) {
        b.Add("Call Bro&wser", kCallBrowser);
        headEntries = true;
    }

    // 3: the caption columns, the one under the click made current by the selector.
    const int columns = b.item.GetSelectorColumnCount();
    CElementData* parent = b.item.GetParentElement();
    const bool columnEntries = b.custom && parent && columns > 1 && !parent->IsReadOnlyQuick() && !b.underFolderLink;
    if (columnEntries) {
        const int column = ElementsHost().selector.Get().GetCurrentColumn();
        if (!parent->AsForm()) {
            if (columns < kMaxColumns) {
                b.Add("&Insert Column", kInsertColumn);
                b.Add("&Add Column", kAddColumn);
            }
            b.Add("&Delete Column", kDeleteColumn);
            b.Add("&Clear Column", kClearColumn);
            if (column < columns - 1)
                b.Add("Move Column &Right", kMoveColumnRight);
            if (column > 0)
                b.Add("Move Column &Left", kMoveColumnLeft);
            b.Add("&Join Two Columns", kJoinColumns);
        }
        b.Add("Sor&t Column", kSortColumn);
        b.menu.AppendSeparator();
    } else if (headEntries) {
        b.menu.AppendSeparator();
    }
}

void AddTogglesAndItemCommands(const CMenuBuild& b)
{
    // 4, 5: the toggles and the item commands.
    if (!b.underFolderLink) {
        if (b.custom && !b.foreignBin && !b.divider && !b.item.IsReadOnlyQuick()) {
            if (b.item.CanBeTodo())
                b.Add("&Todo Item", kTodo);
            b.Add("&Checkmark", kCheckmark);
            if (b.item.CanBeHotSpot())
                b.Add("&HotSpot", kHotSpot);
            b.Add("Tic&kler...", kTickler);
        }
        if (b.custom && !b.foreignBin && !b.divider)
            b.Add("&Read-Only", kReadOnly);
        if (!b.custom) {
            CElementData* current = CElementData::CurrentElement;
            if (current && current->GetParentElement())
                current = current->GetParentElement()->ResolveGridChild(current);
            if (IsNoteOrEMail(&b.item) || IsNoteOrEMail(current))
                b.menu.AppendItem("Insert an Attach&ment ...", kInsertAttachment, kAttachmentImage);
        }
    }
    if (b.type != ET_IMAGE_TEXT && !b.divider)
        b.Add("&Pin-Up", kPinUp);
}

void AddInfoAndEditEntries(const CMenuBuild& b)
{
    // 6, 7: information, caption, properties and the edit commands of the main menu.
    b.Add("&Item Info...", kItemInfo);
    b.Add("Edit captio&n...", kEditCaption);
    b.menu.AppendSeparator();
    b.Add("Pr&operties...", kProperties);
    b.menu.AppendSeparator();
    if (!b.underFolderLink && b.InMainMenu(kCut))
        b.Add("C&ut\tCtrl+X", kCut, kCutImage);
    if (b.InMainMenu(kCopy))
        b.Add("Copy\tCtrl+C", kCopy, kCopyImage);
    if (b.InMainMenu(kPaste))
        b.Add("Paste\tCtrl+V", kPaste, kPasteImage);
    if (b.InMainMenu(kDelete))
        b.Add("&Delete\tDel", kDelete);
}

void AddColoursAndExternalFile(const CMenuBuild& b)
{
    // 8-10: the attachment preview, the colours and the external file.
    if (!b.underFolderLink) {
        if (b.item.HasSelectorFile()) {
            b.menu.AppendSeparator();
            b.Add("Preview the attachment contents", kPreviewAttachment);
        }
        b.menu.AppendSeparator();
    }
    if (!b.custom)
        b.menu.AppendColorPopup("&Background Color", kBackgroundColorFirst, b.type == ET_IMAGE_TEXT ? kColorMenuImage : 0);
    if (!b.underFolderLink) {
        if (b.custom)
            b.menu.AppendColorPopup("Caption Co&lor", ID_CAPTION_COLOR_FIRST, 0);
        if (b.item.GetRecordFlags() & RecFlag::ExternalBound) {
            b.menu.AppendSeparator();
            if (b.item.IsExternalAttached()) {
                if (const std::string text = b.host.GetMainMenuText(kCloseFile); !text.empty())
                    b.Add(text, kCloseFile);
                if (b.InMainMenu(kRevertFile))
                    b.Add("Re&vert \"" + FileNameOf(b.item.GetExternalFilePath()) + "\"...", kRevertFile);
            } else if (const std::string text = b.host.GetMainMenuText(kReopenFile); !text.empty()) {
                b.Add(text, kReopenFile);
            }
        }
    }
}

} // namespace

bool CElemWindowOps::BuildContextMenu(CKorvaneMenu* given)
{
    auto& self = *Self();
    if (!given)
        return false;
    CKorvaneMenu& menu = *given;
    if (g_buildDepth > 0)
        return !menu.IsEmpty();
    CBuildDepth depth;
    const int type = GetTypeCode();
    const CMenuBuild build{self, menu, ElementsHost().contextMenu.Get(), g_customMenu, type, type == ET_DIVIDER,
                           self.IsInsideFolderLink(), self.IsInForeignRecycleBin(true)};
    AddHeadAndColumnEntries(build);
    AddTogglesAndItemCommands(build);
    AddInfoAndEditEntries(build);
    AddColoursAndExternalFile(build);

    // 11: the alignment of the frames of a desktop-publishing topic.
    if (self.m_pParent && ElementsHost().topics.Get().IsDesktopPublishing(self.m_pParent)) {
        menu.AppendSeparator();
        for (int i = 0; i < 6; ++i)
            build.Add(kAlignTexts[i], kAlignFirst + i);
    }

    // A topic's own entries, then the parent's after the item's.
    menu.TrimSeparators();
    if (AsCollection())
        ElementsHost().topics.Get().AddTopicEntries(&self, menu);
    if (self.m_pParent && !(AsEMail() && self.m_pParent->AsEMail()))
        self.m_pParent->BuildContextMenu(&menu);
    menu.TrimSeparators();
    return !menu.IsEmpty();
}

bool CElemWindowOps::ShowContextMenu(int x, int y)
{
    const POINT screen{x, y};
    SetContextMenuPoint(screen);
    CKorvaneMenu menu;
    g_customMenu = true;
    BuildContextMenu(&menu);
    g_customMenu = false;
    if (menu.IsEmpty())
        return false;
    const int command = ElementsHost().contextMenu.Get().TrackContextMenu(menu, screen);
    if (command == 0)
        return false;
    // The command runs through the main window's routing, the menu's item first.
    ElementsHost().application.Get().PostCommand(command);
    return true;
}

