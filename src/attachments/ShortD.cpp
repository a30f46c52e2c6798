/*
 * Lets one tree item stand for another by holding a path and id reference to it, together with a
 * cached icon and a flag telling whether the target is a topic. SetTarget fills all of these and
 * takes the caption from the target; opening the item or pressing Enter resolves the reference and
 * makes the target current. A drop in the middle of the line is judged by GetDropRefusal and
 * carried out by DropOnTarget, which hands it to the target or, for a data file that is not
 * loaded, appends to that file on disk. Other drop positions go to the base class.
 * RegisterShortcuts must run before the factory, link drops and drop marker drawing know this
 * kind.
 */
#include "attachments/ShortD.h"

#include <algorithm>
#include <memory>

#include "calendar/CalData.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "elements/ContextMenu.h"
#include "elements/DropMarker.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/DisplayLine.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/DataSource.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

KV_IMPLEMENT_SERIAL(CShortcutData, CElementData, 0)

namespace {

// Declared ahead of its body because RegisterShortcuts takes its address further up.
void DrawShortcutDropMarker(CElementData& item, IDropMarkerCanvas& canvas, const CDropMarkerLine& line, int code,
                            CElementData* topic);

constexpr uint32_t kButtonFace = 0x00F0F0F0;
constexpr int kUndoRemoveDrag = 4;

bool IsIntoCode(int code) { return DropCode::Has(code, DropCode::Into); }

// The item counts as part of its own subtree, so a caller that treats the item itself differently
// must test for that separately. A null item gives false.
bool IsInSubtreeOf(CElementData* item, CElementData* ancestor)
{
    for (CElementData* p = item; p; p = p->GetParentElement())
        if (p == ancestor)
            return true;
    return false;
}

class CShortcutLinks final : public ITopicLinks
{
public:
    CElementData* NewLinkTo(CElementData* item) override
    {
        // A shortcut is refused as a target here, so a link drop does not build chains of
        // shortcuts.
        if (!item || item->AsShortcut())
            return nullptr;
        // Until release, the new shortcut is freed on each early return; afterwards it belongs to
        // the caller.
        std::unique_ptr<CShortcutData> shortcut(NewShortcut());
        if (!shortcut || !shortcut->SetTarget(item))
            return nullptr;
        return shortcut.release();
    }
};

} // namespace

void RegisterShortcuts()
{
    // Static, so that the pointer given to Install stays valid after this function returns.
    static CShortcutLinks links;
    RegisterElementCreator(ET_SHORTCUT, []() -> CElementData* { return new CShortcutData; });
    TopicsHost().links.Install(&links);
    RegisterDropMarkerDrawer(ET_SHORTCUT, &DrawShortcutDropMarker);
}

CShortcutData* NewShortcut()
{
    if (CElementData* model = CopyOfDefaultTemplate(DEFTPL_SHORTCUT)) {
        if (CShortcutData* shortcut = model->AsShortcut()) {
            // The copy may carry the template's read-only flag, but the new shortcut still has to
            // receive its target and caption.
            shortcut->SetReadOnly(false);
            return shortcut;
        }
        // CopyOfDefaultTemplate hands over ownership, so a template of another kind is deleted
        // here and a plain shortcut is made instead.
        delete model;
    }
    return new CShortcutData;
}

CShortcutData::CShortcutData() { ApplyNewShortcutLayout(); }

CShortcutData::CShortcutData(const CShortcutData& source)
    : CElementData(source), m_target(source.m_target), m_bTargetIsTopic(source.m_bTargetIsTopic),
      m_nTargetIcon(source.m_nTargetIcon)
{
    // Runs after the base copy, so the fixed shortcut layout wins over whatever layout the source
    // had.
    ApplyNewShortcutLayout();
}

void CShortcutData::ApplyNewShortcutLayout()
{
    SetRectRaw(RECT{0, 0, 16, 2});
    SetLayoutFlagsRaw(GetLayoutFlags() & ~LayoutFlag::Maximized);
    SetAttributesRaw(GetAttributes() & ~Attr::CaptionPosMask);
    SetStateBits(State::CanPinUp, false);
}

CElementData* CShortcutData::Clone() const { return new CShortcutData(*this); }

// The order is base data, target reference, topic flag, then the icon as one byte. Storing and
// loading must keep the same order and widths, and GetArchiveSize must follow any change.
void CShortcutData::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    m_target.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_bTargetIsTopic << BYTE(m_nTargetIcon);
        return;
    }
    BYTE icon = 0;
    ar >> m_bTargetIsTopic >> icon;
    m_nTargetIcon = icon;
}

uint32_t CShortcutData::GetCustomColor() const { return kButtonFace; }

void CShortcutData::AppendKindStatusIcons(std::string& line)
{
    DisplayLine::AppendOverlayIcon(line, kShortcutOverlayIcon);
}

int32_t CShortcutData::GetArchiveSize()
{
    return KeepArchiveSize([](CElementData& element) {
        // The 5 is the four-byte topic flag plus the one-byte icon written after the reference.
        return static_cast<CShortcutData&>(element).m_target.GetArchiveSize() + 5;
    });
}

bool CShortcutData::IsSameAs(CElementData* other)
{
    CShortcutData* shortcut = other ? other->AsShortcut() : nullptr;
    return shortcut && CElementData::IsSameAs(other) && m_target.IsSamePath(shortcut->m_target);
}

bool CShortcutData::BuildContextMenu(CKorvaneMenu* menu)
{
    if (!menu)
        return false;
    // Find Target is left out in one case: a custom menu is being built and the settings hide the
    // command.
    if (!IsBuildingCustomContextMenu() ||
        ElementsHost().contextMenu.Get().IsContextCommandShown(GetSettingsType(), kFindTargetCommand))
        menu->AppendItem("&Find Target", kFindTargetCommand);
    menu->AppendSeparator();
    return CElementData::BuildContextMenu(menu);
}

// Neither argument is touched, so a path search goes on as if this item were not there.
bool CShortcutData::MatchPathComponent(std::string_view&, CElementData*&) { return false; }

int CShortcutData::GetDropEffect() const
{
    // DraggedElement is set while one of the program's own items is dragged; without it the data
    // comes from outside and its source must keep it.
    return CElementData::DraggedElement ? DropEffect::Move : DropEffect::Copy;
}

bool CShortcutData::GetAcceptedDataFormat(const COleDataSource& data, UINT& format)
{
    const CClipFormats& own = ClipFormats();
    static const UINT embedded[] = {RegisterClipboardFormat("Embed Source"), RegisterClipboardFormat("Embedded Object"),
                                    RegisterClipboardFormat("FileName"), RegisterClipboardFormat("FileNameW")};
    static const UINT links[] = {RegisterClipboardFormat("Link Source"), RegisterClipboardFormat("ObjectLink")};
    // The first offered format that is recognised decides, not the best one. Data offering
    // CF_HDROP before the program's own element format is therefore taken as "Embedded Object".
    // When nothing matches, format stays unchanged.
    for (UINT offered : data.GetFormats()) {
        if (offered == own.element || offered == own.elementList) {
            format = offered;
            return true;
        }
        // Files from the desktop come as a file list here.
        if (offered == CF_HDROP || offered == CF_DIB || offered == 2 || offered == 3 ||
            std::find(std::begin(embedded), std::end(embedded), offered) != std::end(embedded)) {
            // The answer names the form in which the data will be taken, which may differ from the
            // format offered.
            format = RegisterClipboardFormat("Embedded Object");
            return true;
        }
        if (std::find(std::begin(links), std::end(links), offered) != std::end(links)) {
            format = RegisterClipboardFormat("Link Source");
            return true;
        }
    }
    return false;
}

int CShortcutData::GetDropPosition(const CDropPoint& drop)
{
    const RECT& line = drop.line;
    int code = 0;
    // The line has a middle zone only for an existing topic. With top 100 and bottom 116 a quarter
    // is 4: y up to 104 is Above, from 112 on After, and between them Into. Any other target
    // splits the line at 108 into Above and After.
    if (m_bTargetIsTopic && m_target.TargetExists()) {
        const int quarter = (line.bottom - line.top) / 4;
        if (drop.point.y - line.top <= quarter)
            code = int(DropCode::Above);
        else if (line.bottom - drop.point.y <= quarter)
            code = int(DropCode::After);
        else
            code = int(DropCode::Into);
    } else {
        code = drop.point.y <= (line.top + line.bottom) / 2 ? int(DropCode::Above) : int(DropCode::After);
    }
    // Left of the indent, a drop below the line moves out to an outer level. Above is exempt, and
    // so is an item without a parent.
    if (code != int(DropCode::Above) && GetParentElement() && drop.point.x < drop.indentX)
        return int(DropCode::Out) + DropOutLevel(drop);
    return code;
}

namespace {

// A 3-pixel arrowhead without shaft, its tip at (tipX, middle), pointing right (step -1 walks
// back to the left) or left (step 1).
void InvertArrowhead(IDropMarkerCanvas& canvas, int tipX, int middle, int step)
{
    // Column i is 2i + 1 pixels high, so the heights are 1, 3 and 5 going away from the tip.
    for (int i = 0; i < 3; ++i) {
        const int x = tipX + i * step;
        canvas.InvertRect(RECT{x, middle - i, x + 1, middle + i + 1});
    }
}

// Into the target topic: two arrowheads pointing at the caption from either side.
void DrawShortcutDropMarker(CElementData& item, IDropMarkerCanvas& canvas, const CDropMarkerLine& line, int code,
                            CElementData* topic)
{
    if (!IsIntoCode(code)) {
        DrawDefaultDropMarker(canvas, line, code, topic);
        return;
    }
    int depth = 0;
    for (CElementData* up = item.GetParentElement(); up; up = up->GetParentElement())
        ++depth;
    // The left edge of the caption: indentation by depth plus 17 pixels for each icon. Depth 2, a
    // step of 16 and one icon give 32 + 17 = 49, which puts the left arrow's tip at 58.
    const int x = depth * std::max(line.indentStep, 1) + 17 * item.GetIconCount();
    const int middle = (line.line.bottom - line.line.top) / 2;
    InvertArrowhead(canvas, x + 9, middle, -1);
    InvertArrowhead(canvas, line.captionRight + 1, middle, 1);
}

} // namespace

// An empty string means the drop is allowed. The cheap checks on the shortcut itself come first,
// and the target has the last word.
std::string CShortcutData::GetDropRefusal(CElementData* dropped, int dropCode)
{
    if (!IsIntoCode(dropCode))
        return CElementData::GetDropRefusal(dropped, dropCode);
    if (!m_bTargetIsTopic)
        return "Item type is incompatible";
    if (!m_target.TargetExists())
        return "Shortcut was not found";
    if (dropped == this)
        return "Can't drag into self";
    CElementData* target = nullptr;
    // Asking for a refusal must not have side effects such as a question or a file load, hence
    // noLoad.
    m_target.Resolve(target, true);
    if (!target)
        return std::string(); // in a data file that is not open: written there on the drop
    // Moving a topic into its own subtree would cut that subtree off from the tree. The case where
    // the dropped item is the target itself gets its own message below.
    if (dropped && dropped->AsCollection() && dropped != target && IsInSubtreeOf(target, dropped))
        return "Can't drag parent into child";
    if (dropped == target)
        return "Can't drag into self";
    return target->GetDropRefusal(dropped, int(DropCode::Into));
}

CElementData* CShortcutData::AcceptDrop(CElementData* dropped, int dropCode, int effect)
{
    if (!IsIntoCode(dropCode))
        return CElementData::AcceptDrop(dropped, dropCode, effect);
    CElementData* result = nullptr;
    return DropOnTarget(dropped, effect, result) ? result : nullptr;
}

bool CShortcutData::SetTarget(CElementData* item)
{
    if (!item)
        return false;
    CElementPath reference;
    // The result is not tested, because it tells whether the target exists now; what matters here
    // is that a path could be built. Working on a local reference keeps the old target when this
    // fails.
    reference.BuildFromElement(item, false);
    if (reference.IsEmpty())
        return false;
    m_target = reference;
    m_bTargetIsTopic = item->AsCollection() ? 1 : 0;
    const int icon = item->GetKindIcon();
    // The field holds one byte: an icon of 256 would wrap to 0, so anything outside 1 to 255
    // becomes 1.
    m_nTargetIcon = uint8_t(icon > 0 && icon < 256 ? icon : 1);
    std::string caption = item->GetCaption();
    if (caption.empty())
        if (CFileData* file = item->AsFile())
            caption = file->GetFullPath();
    SetCaption(caption);
    SetStateBits(State::CanPinUp, false);
    return true;
}

bool CShortcutData::FindTarget()
{
    CElementData* target = nullptr;
    // With noLoad false this may ask to open the target's data file. Answering No leaves target
    // null too, so the message below then follows.
    const std::string rest = m_target.Resolve(target, false);
    if (!target) {
        SafeMessageBox(m_target.GetDisplayText() + kTargetNotFoundMessage, Msg::IconInformation);
        return false;
    }
    target->MakeCurrent(false, false, 0);
    // A calendar selects the task the rest names; no other kind takes a rest.
    if (auto* calendar = dynamic_cast<CCalendarData*>(target); calendar && !rest.empty())
        calendar->GoToPathRemainder(rest);
    // MakeCurrent may not succeed, so success is read from the current item itself.
    return CElementData::CurrentElement == target;
}

bool CShortcutData::OnSelectorKey(int key)
{
    if (key == 13) {
        FindTarget();
        // The key counts as handled even when the target was not found, as FindTarget has already
        // told the user.
        return true;
    }
    return CElementData::OnSelectorKey(key);
}

// A path leading to an item inside a file needs that file loaded, so the user may be asked to open
// it. A path naming just the file is resolved without loading, and a file that is not loaded is
// written to directly.
bool CShortcutData::DropOnTarget(CElementData* dragged, int effect, CElementData*& result)
{
    result = nullptr;
    if (m_target.IsEmpty() || !dragged)
        return false;
    CElementData* target = nullptr;
    if (!m_target.NamesFileOnly()) {
        m_target.Resolve(target, false);
        if (!target)
            return false;
        result = target->AcceptDrop(dragged, int(DropCode::Into), effect);
        return result != nullptr;
    }
    m_target.Resolve(target, true);
    // A file may be listed in the tree without being loaded; it then takes the same route as one
    // that is not listed.
    if (CFileData* file = target ? target->AsFile() : nullptr; file && file->IsLoaded()) {
        result = target->AcceptDrop(dragged, int(DropCode::Into), effect);
        return result != nullptr;
    }
    if (!WriteIntoClosedFile(dragged, effect))
        return false;
    // The written item has no element in the tree to return, and a null result would read as
    // failure, so the shortcut stands in for it.
    result = this;
    return true;
}

bool CShortcutData::WriteIntoClosedFile(CElementData* dragged, int effect)
{
    const std::string path = m_target.GetFilePath();
    // The shortcut may come from anyone's data file: the user decides whether its file changes.
    if (SafeMessageBox("Write \"" + dragged->GetCaption() + "\" into the data file\n" + path +
                           "\nwhich is not open?",
                       Msg::YesNo | Msg::IconQuestion | Msg::DefButton2) != Msg::IdYes)
        return false;
    if (dragged->AsRecord())
        return false; // a record is written as the form built for it, which needs its database
    // Holds the temporary shortcut of a link drop until the append is over. For other effects it
    // stays empty and the dragged item itself is written.
    std::unique_ptr<CShortcutData> link;
    CElementData* written = dragged;
    if (effect == DropEffect::Link) {
        link.reset(NewShortcut());
        if (!link->SetTarget(dragged) || !link->GetTarget().TargetExists())
            return false;
        written = link.get();
    }
    int32_t code = 0;
    {
        // The archiving state covers just the append; the block ends it before any error is shown.
        CThreadContextScope<int32_t> archiving(IsArchivingElement, SetArchivingElement, 1);
        code = AppendElementToFile(path, written);
    }
    if (code != 0) {
        ShowFileError(path, code);
        return false;
    }
    // The source is removed only after a successful write, so a failed one loses nothing. If the
    // item has no parent, or one that can't be modified, it stays and the move amounts to a copy.
    if (effect == DropEffect::Move)
        if (CCollectionData* parent = dragged->GetParent(); parent && parent->CanModify()) {
            // Undo is recorded first, while the item still has its place under the parent.
            RecordUndo(dragged, kUndoRemoveDrag);
            parent->RemoveChildWithClones(dragged, false);
        }
    return true;
}
