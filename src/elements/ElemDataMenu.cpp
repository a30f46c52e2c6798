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

bool CElementData::BuildContextMenu(CKorvaneMenu* given)
{
    if (!given)
        return false;
    CKorvaneMenu& menu = *given;
    if (g_buildDepth > 0)
        return !menu.IsEmpty();
    CBuildDepth depth;
    const bool custom = g_customMenu;
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    auto shown = [&](int command) { return !custom || IsShownFor(this, command); };
    auto add = [&](const std::string& text, int command, uint32_t image = 0) {
        if (shown(command))
            menu.AppendItem(text, command, image);
    };
    auto inMainMenu = [&](int command) { return !host.GetMainMenuText(command).empty(); };

    const int type = GetTypeCode();
    const bool divider = type == ET_DIVIDER;
    const bool underFolderLink = IsInsideFolderLink();
    const bool foreignBin = IsInForeignRecycleBin(true);

    // 1, 2: restore from a Recycle Bin, the browser of a web item.
    bool headEntries = false;
    if (type == ET_RECYCLE_BIN || IsInForeignRecycleBin(false)) {
        add("Rest&ore", kRestore);
        headEntries = true;
    }
    if (AsHtml()) {
        add("Call Bro&wser", kCallBrowser);
        headEntries = true;
    }

    // 3: the caption columns, the one under the click made current by the selector.
    const int columns = GetSelectorColumnCount();
    const bool columnEntries = custom && m_pParent && columns > 1 && !m_pParent->IsReadOnlyQuick() && !underFolderLink;
    if (columnEntries) {
        const int column = ElementsHost().selector.Get().GetCurrentColumn();
        if (!m_pParent->AsForm()) {
            if (columns < kMaxColumns) {
                add("&Insert Column", kInsertColumn);
                add("&Add Column", kAddColumn);
            }
            add("&Delete Column", kDeleteColumn);
            add("&Clear Column", kClearColumn);
            if (column < columns - 1)
                add("Move Column &Right", kMoveColumnRight);
            if (column > 0)
                add("Move Column &Left", kMoveColumnLeft);
            add("&Join Two Columns", kJoinColumns);
        }
        add("Sor&t Column", kSortColumn);
        menu.AppendSeparator();
    } else if (headEntries) {
        menu.AppendSeparator();
    }

    // 4, 5: the toggles and the item commands.
    if (!underFolderLink) {
        if (custom && !foreignBin && !divider && !IsReadOnlyQuick()) {
            if (CanBeTodo())
                add("&Todo Item", kTodo);
            add("&Checkmark", kCheckmark);
            if (CanBeHotSpot())
                add("&HotSpot", kHotSpot);
            add("Tic&kler...", kTickler);
        }
        if (custom && !foreignBin && !divider)
            add("&Read-Only", kReadOnly);
        if (!custom) {
            CElementData* current = CurrentElement;
            if (current && current->GetParentElement())
                current = current->GetParentElement()->ResolveGridChild(current);
            if (IsNoteOrEMail(this) || IsNoteOrEMail(current))
                menu.AppendItem("Insert an Attach&ment ...", kInsertAttachment, kAttachmentImage);
        }
    }
    if (type != ET_IMAGE_TEXT && !divider)
        add("&Pin-Up", kPinUp);

    // 6, 7: information, caption, properties and the edit commands of the main menu.
    add("&Item Info...", kItemInfo);
    add("Edit captio&n...", kEditCaption);
    menu.AppendSeparator();
    add("Pr&operties...", kProperties);
    menu.AppendSeparator();
    if (!underFolderLink && inMainMenu(kCut))
        add("C&ut\tCtrl+X", kCut, kCutImage);
    if (inMainMenu(kCopy))
        add("Copy\tCtrl+C", kCopy, kCopyImage);
    if (inMainMenu(kPaste))
        add("Paste\tCtrl+V", kPaste, kPasteImage);
    if (inMainMenu(kDelete))
        add("&Delete\tDel", kDelete);

    // 8-10: the attachment preview, the colours and the external file.
    if (!underFolderLink) {
        if (HasSelectorFile()) {
            menu.AppendSeparator();
            add("Preview the attachment contents", kPreviewAttachment);
        }
        menu.AppendSeparator();
    }
    if (!custom)
        menu.AppendColorPopup("&Background Color", kBackgroundColorFirst, type == ET_IMAGE_TEXT ? kColorMenuImage : 0);
    if (!underFolderLink) {
        if (custom)
            menu.AppendColorPopup("Caption Co&lor", ID_CAPTION_COLOR_FIRST, 0);
        if (GetRecordFlags() & RecFlag::ExternalBound) {
            menu.AppendSeparator();
            if (IsExternalAttached()) {
                if (const std::string text = host.GetMainMenuText(kCloseFile); !text.empty())
                    add(text, kCloseFile);
                if (inMainMenu(kRevertFile))
                    add("Re&vert \"" + FileNameOf(GetExternalFilePath()) + "\"...", kRevertFile);
            } else if (const std::string text = host.GetMainMenuText(kReopenFile); !text.empty()) {
                add(text, kReopenFile);
            }
        }
    }

    // 11: the alignment of the frames of a desktop-publishing topic.
    if (m_pParent && ElementsHost().topics.Get().IsDesktopPublishing(m_pParent)) {
        menu.AppendSeparator();
        for (int i = 0; i < 6; ++i)
            add(kAlignTexts[i], kAlignFirst + i);
    }

    // A topic's own entries, then the parent's after the item's.
    menu.TrimSeparators();
    if (AsCollection())
        ElementsHost().topics.Get().AddTopicEntries(this, menu);
    if (m_pParent && !(AsEMail() && m_pParent->AsEMail()))
        m_pParent->BuildContextMenu(&menu);
    menu.TrimSeparators();
    return !menu.IsEmpty();
}

bool CElementData::ShowContextMenu(int x, int y)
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

