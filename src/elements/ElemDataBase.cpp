// Base answers of the element's virtual operations. Operations whose full behaviour belongs to
// later subsystems give the least that the element model and its callers rely on.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

#include "elements/ElemData.h"
#include "elements/SyncPrefs.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"

namespace {
const ElementKindInfo& BaseKind()
{
    static const ElementKindInfo* kind = FindElementKind("CElementData");
    return *kind;
}

} // namespace

// ---- Framework --------------------------------------------------------------------------------

void CElementData::AssertValid() const
{
    ASSERT(m_nIndexInParent >= -1);
    ASSERT(GetCaptionColorIndex() <= 17);
}

void CElementData::Dump() const
{
    TraceOut("%s \"%s\" stamp %u\n", GetTypeName().c_str(), m_strCaption.c_str(), unsigned(m_dwStamp.load()));
}

void IElementMakers::WritePortableArchive(CArchive& /*ar*/, CElementData* /*element*/) { ASSERT_FAILED(); }

void CElementData::Archive(CArchive& ar)
{
    // The framing needs the element's type code, which the topics' factory owns.
    ElementsHost().makers.Get().WritePortableArchive(ar, this);
}

// ---- Kind answers ---------------------------------------------------------------------------------

std::string CElementData::GetTypeName() const { return BaseKind().typeName; }
int CElementData::GetTypeCode() const { return BaseKind().typeCode; }
int CElementData::GetTypeGroup() const { return BaseKind().typeGroup; }
int CElementData::GetSettingsType() const { return BaseKind().settingsType; }

int CElementData::GetDefaultTemplateIndex() const
{
    ASSERT_FAILED(); // kinds that take part in default templates answer their index
    return DEFTPL_NONE;
}

bool CElementData::HasDefaultTemplate() const
{
    const ElementKindInfo* kind = FindElementKind(GetRuntimeClass()->m_lpszClassName);
    if (!kind || !kind->takesPartInTemplates) return false;
    for (const CElementData* entry : DefaultTemplates)
        if (entry == this) return true;
    return false;
}


// ---- Sync preferences, flag and attached object -----------------------------------------

CObject* CElementData::EnsureSyncPrefs()
{
    if (!m_pSyncPrefs) SetSyncPrefs(new CSyncPrefs);
    return m_pSyncPrefs;
}

void CElementData::SetSyncPrefs(CObject* prefs)
{
    if (prefs == m_pSyncPrefs) return;
    delete m_pSyncPrefs;
    m_pSyncPrefs = prefs;
    if (auto* record = dynamic_cast<CSyncPrefs*>(prefs)) record->owner = this;
}

void CElementData::SetSyncFlag(bool on)
{
    if (on)
        m_nRecordFlags |= RecFlag::Sync;
    else
        m_nRecordFlags &= uint8_t(~RecFlag::Sync);
}

CElementData* CElementData::GetSyncbase()
{
    ASSERT_FAILED(); // topics answer
    return nullptr;
}

void CElementData::SetAttachedObject(CObject* object)
{
    if (object == m_pAttachedObject) return;
    // An item as attached object would own itself or another item: refused, the caller keeps it.
    if (object && object->IsKindOf(KV_RUNTIME_CLASS(CElementData))) {
        ASSERT_FAILED();
        return;
    }
    delete m_pAttachedObject;
    m_pAttachedObject = object;
}

// ---- Location tests ---------------------------------------------------------------------------

bool CElementData::IsInsideFolderLink()
{
    for (CElementData* p = m_pParent; p; p = p->m_pParent)
        if (p->AsFolderLink()) return true;
    return false;
}

bool CElementData::CanBeHotSpot() { return HasState(State::MayBeHotSpot) && !IsInsideFolderLink(); }
bool CElementData::CanBeTodo() { return HasState(State::MayBeTodo) && !IsInsideFolderLink(); }
bool CElementData::IsNotReadOnlyHere() { return !IsReadOnly(false); }
bool CElementData::IsFolderLinkContent() const { return const_cast<CElementData*>(this)->IsInsideFolderLink(); }
bool CElementData::IsAttachmentPreview() const { return HasState(State::AttachmentContent); }

// ---- Caption texts of later Parts ---------------------------------------------------------------

int CElementData::GetCaptionDisplayLength() { return int(m_strCaption.size()); }
std::string CElementData::GetSearchCaption() { return m_strCaption; }
std::string CElementData::GetTitle() { return m_strCaption; }


// ---- Templates ------------------------------------------------------------------------------------

void CElementData::RegisterTemplate()
{
    for (CElementData* e : TemplateList)
        if (e == this) return;
    for (CElementData*& slot : TemplateList)
        if (!slot) {
            slot = this;
            ++TemplateListCount;
            return;
        }
    TemplateList.push_back(this);
    ++TemplateListCount;
}

void CElementData::SetTemplate(bool on)
{
    if (HasAttr(Attr::Template) == on) return;
    if (on) {
        m_dwAttributes |= Attr::Template;
        RegisterTemplate();
    } else {
        m_dwAttributes &= ~Attr::Template;
        for (CElementData*& slot : TemplateList)
            if (slot == this) {
                slot = nullptr;
                --TemplateListCount;
            }
    }
    SetChanged(false, true);
}

bool CElementData::MakeDefaultTemplate()
{
    const ElementKindInfo* kind = FindElementKind(GetRuntimeClass()->m_lpszClassName);
    ASSERT(kind && kind->takesPartInTemplates);
    const int index = GetDefaultTemplateIndex();
    if (!kind || !kind->takesPartInTemplates || index < 0 || index >= DEFTPL_COUNT) return false;
    if (SafeMessageBox("Are you sure you want this item to be a model for all new items of this type?",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return false;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    if (CElementData* previous = DefaultTemplates[index]; previous && previous != this)
        selector.RefreshSelectorLine(previous);
    SetDefaultTemplateFlag(true);
    selector.RefreshSelectorLine(this);
    return true;
}

void CElementData::OnCopiedFromTemplate(CElementData* templ)
{
    ASSERT(templ && templ->GetParentElement());
    SetReadOnly(false);
}

CElementData* CopyOfDefaultTemplate(int index)
{
    if (index < 0 || index >= DEFTPL_COUNT || !CElementData::DefaultTemplates[index])
        return nullptr;
    CElementData* templ = CElementData::DefaultTemplates[index];
    CElementData* copy = templ->Clone();
    if (copy)
        copy->OnCopiedFromTemplate(templ);
    return copy;
}

void CElementData::NormalizeFolders() {}

// ---- Filter marks ----------------------------------------------------------------------------------

void CElementData::SetFilterMarkRaw(bool on)
{
    if (IsFilterMarked() == on) return;
    if (on)
        m_dwLayoutFlags |= LayoutFlag::FilterMark;
    else
        m_dwLayoutFlags &= ~LayoutFlag::FilterMark;
    if (m_pParent) m_pParent->AddFilterMarkedChildren(on ? 1 : -1);
}

void CElementData::SetFilterMark(bool on)
{
    if (IsFilterMarked() == on) return;
    SetFilterMarkRaw(on);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
}

void CElementData::SetAltMark(bool on) { SetStateBits(State::FilterState, on); }

void CElementData::SetSearchHitBits(uint32_t bits)
{
    SetStateBits(State::SearchHit1 | State::SearchHit2, false);
    SetStateBits(bits & (State::SearchHit1 | State::SearchHit2), true);
}

// ---- Operations of the views, selector, search, sync, export and data files -------------------

void CElementData::ResizeBy(int dx, int dy)
{
    m_Rect.right += dx;
    m_Rect.bottom += dy;
    SetModified(true);
}
void CElementData::FitRectToParent(const RECT& parentRect) { (void)parentRect; }

int CElementData::FindLinks() { return 0; }
void CElementData::RemoveFromSelector()
{
    if (IsInSelector()) ElementsHost().selector.Get().ForgetSelectorLine(this);
    SetStateBits(State::InSelector, false);
}
void CElementData::ForgetSelectorLine() { SetStateBits(State::InSelector, false); }
void CElementData::AddToSelector(int line)
{
    (void)line;
    SetStateBits(State::InSelector, true);
}
bool CElementData::MoveUpLevel() { return false; }
int CElementData::DoDragDrop(int) { return -1; }

int CElementData::CheckSpelling() { return 0; }
bool CElementData::IsInFolderNamed(const std::string& name, bool noMark)
{
    const bool in = IsInFolder(name);
    if (!noMark)
        elements_detail::SetFilterResult(this, in);
    return in;
}

void elements_detail::SetFilterResult(CElementData* element, bool on)
{
    element->SetFilterMark(on);
    const uint32_t flags = element->GetLayoutFlags();
    element->SetLayoutFlagsRaw(on ? flags | LayoutFlag::LastFilterResult : flags & ~LayoutFlag::LastFilterResult);
}

void CElementData::OnActivate() { JournalChange(1); }
bool CElementData::MergeFrom(CElementData*) { return false; }
int CElementData::GetDisplayWidth() { return m_Rect.right - m_Rect.left; }

// ---- Item paths -------------------------------------------------------------------------------------

namespace {

constexpr char kIndexComponent = 0x01;
constexpr size_t kIndexComponentSize = 6;

} // namespace

void CElementData::PrependPathComponent(std::string& path) const
{
    const uint32_t index = uint32_t(m_pParent ? m_pParent->IndexOfChild(this) : -1);
    const char component[kIndexComponentSize] = {kIndexComponent, char(index & 0xFF), char((index >> 8) & 0xFF),
                                                 char((index >> 16) & 0xFF), char((index >> 24) & 0xFF), 0};
    path.insert(0, component, kIndexComponentSize);
}

bool CElementData::GetPath(std::string& path)
{
    if (!m_pParent) {
        ASSERT_FAILED();
        return false;
    }
    PrependPathComponent(path);
    return m_pParent->GetPath(path);
}

bool CElementData::MatchPathComponent(std::string_view& rest, CElementData*& item)
{
    const bool holdsChildren = AsCollection() != nullptr;
    if (!holdsChildren && IsClone()) return false;
    std::string_view after;
    if (rest.size() >= kIndexComponentSize && rest[0] == kIndexComponent && rest[kIndexComponentSize - 1] == 0) {
        const auto byte = [&](size_t i) { return uint32_t(uint8_t(rest[i])); };
        const uint32_t index = byte(1) | byte(2) << 8 | byte(3) << 16 | byte(4) << 24;
        if (!m_pParent || index != uint32_t(m_pParent->IndexOfChild(this))) return false;
        after = rest.substr(kIndexComponentSize);
    } else {
        const size_t end = rest.find('\0');
        if (end == std::string_view::npos || !EqualsByUpperChar(rest.substr(0, end), m_strCaption)) return false;
        after = rest.substr(end + 1);
    }
    if (!holdsChildren && !after.empty()) return false;
    rest = after;
    item = this;
    return true;
}




double CElementData::SumSiblingValues(int) { return 0.0; }

bool CElementData::GetExportRecord(std::string& out)
{
    out = m_strCaption;
    return true;
}
bool CElementData::ExportHtmlFile(const std::string&) { return false; }
bool CElementData::ExportHtmlRow(std::string&) { return false; }
bool CElementData::ExportHtmlTable(std::string&) { return false; }

void CElementData::MarkAttachmentContent(bool on) { SetStateBits(State::AttachmentContent, on); }
int CElementData::AttachFile(void* attachment) { return attachment ? -2 : -1; }
bool CElementData::LoadExternalFile() { return false; }
bool CElementData::SaveExternalFile() { return true; }
bool CElementData::CreateExternalFile(const std::string&) { return true; }

void CElementData::FlushExternalFile(bool force)
{
    if (!HasState(State::ExternalInForce)) return;
    if (force || (HasState(State::ExternalOpen) && HasState(State::ExternalWriteBack)))
        if (SaveExternalFile()) SetStateBits(State::ExternalWriteBack, false);
}

void CElementData::AddToGuidMap(void*) {}
void CElementData::RegisterGuid(CElementData*) {}
bool CElementData::ReplaceInTree(CElementData*) { return false; }

// ---- Visitors ---------------------------------------------------------------------------------------

bool CElementData::StepProgressVisitor(void*) { return true; }
bool CElementData::StepProgressVisitor(int) { return true; }
bool CElementData::StepProgressVisitor() { return true; }
bool CElementData::CountVisitor(int* count)
{
    if (count) ++*count;
    return true;
}
bool CElementData::CountVisitor(void* counter) { return CountVisitor(static_cast<int*>(counter)); }
bool CElementData::CountExternalFiles(int* count)
{
    if (count && HasState(State::ExternalInForce)) ++*count;
    return true;
}
bool CElementData::CountModifiedVisitor(int* count)
{
    if (count && IsModified(false)) ++*count;
    return true;
}
bool CElementData::CountFilterMarked(int* count)
{
    if (count && IsFilterMarked()) ++*count;
    return true;
}
bool CElementData::ClearDefaultTemplateVisitor(void*)
{
    for (CElementData*& slot : DefaultTemplates)
        if (slot == this) slot = nullptr;
    return true;
}
int CElementData::VisitIfShown(int, bool markedOnly, bool, int, bool inSelectorOnly)
{
    if (inSelectorOnly) return IsInSelector() ? 1 : 0;
    if (markedOnly) return IsFilterMarked() ? 1 : 0;
    return 1;
}
int CElementData::VisitIfKind(bool markedOnly, bool expandedOnly, bool byKind, int typeCode, bool onlyThatKind)
{
    if (!byKind) return 1;
    if ((GetTypeCode() == typeCode) != onlyThatKind) return 0;
    return VisitIfShown(2, markedOnly, expandedOnly, 0, false);
}
bool CElementData::ClearSearchHitsVisitor(void*)
{
    SetStateBits(State::SearchHit1 | State::SearchHit2, false);
    return true;
}
bool CElementData::ClearFilterMarkVisitor(void*)
{
    SetFilterMarkRaw(false);
    return true;
}
bool CElementData::SetAltMarkVisitor(void*)
{
    SetAltMark(true);
    return true;
}
bool CElementData::ClearAltMarkVisitor(void*)
{
    SetAltMark(false);
    return true;
}
bool CElementData::NormalizeFoldersVisitor(void*)
{
    NormalizeFolders();
    return true;
}
bool CElementData::SetSearchBarrier(void* on)
{
    const bool value = on && *static_cast<bool*>(on);
    if (HasAttr(Attr::SearchBarrier) != value) {
        m_dwAttributes ^= Attr::SearchBarrier;
        SetModified(true);
    }
    return true;
}
bool CElementData::SetRetainEditStateVisitor(void* on)
{
    SetRetainEditState(on && *static_cast<bool*>(on));
    return true;
}
bool CElementData::SetReadOnlyVisitor(void* on)
{
    SetReadOnly(on && *static_cast<bool*>(on));
    return true;
}
bool CElementData::IsNotTodo(void*) { return !HasAttr(Attr::Todo); }
bool CElementData::ApplyFilterVisitor(void*) { return true; }
bool CElementData::ApplyViewFilterVisitor(void*) { return true; }
bool CElementData::SearchStepVisitor(void*) { return true; }
bool CElementData::CollectInfoVisitor(void*) { return true; }
bool CElementData::CanDeleteVisitor(void* answer)
{
    if (HasAttr(Attr::DeleteLocked)) {
        if (answer) *static_cast<bool*>(answer) = false;
        return false;
    }
    return true;
}
bool CElementData::CanMoveVisitor(void*) { return true; }
bool CElementData::MarkSearchScopeVisitor(void*) { return true; }
