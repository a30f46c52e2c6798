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

void CElemRecordOps::AssertValid() const
{
    ASSERT(Self()->m_nIndexInParent >= -1);
    ASSERT(Self()->GetCaptionColorIndex() <= 17);
}

void CElemRecordOps::Dump() const
{
    TraceOut("%s \"%s\" stamp %u\n", GetTypeName().c_str(), Self()->m_strCaption.c_str(), unsigned(Self()->m_dwStamp.load()));
}

void IElementMakers::WritePortableArchive(CArchive& /*ar*/, CElementData* /*element*/) { ASSERT_FAILED(); }

void CElemRecordOps::Archive(CArchive& ar)
{
    // The framing needs the element's type code, which the topics' factory owns.
    ElementsHost().makers.Get().WritePortableArchive(ar, Self());
}

// ---- Kind answers ---------------------------------------------------------------------------------

std::string CElemKindAnswers::GetTypeName() const { return BaseKind().typeName; }
int CElemKindAnswers::GetTypeCode() const { return BaseKind().typeCode; }
int CElemKindAnswers::GetTypeGroup() const { return BaseKind().typeGroup; }
int CElemIdentityOps::GetSettingsType() const { return BaseKind().settingsType; }

int CElemFolderOps::GetDefaultTemplateIndex() const
{
    ASSERT_FAILED(); // kinds that take part in default templates answer their index
    return DEFTPL_NONE;
}

bool CElemFolderOps::HasDefaultTemplate() const
{
    const ElementKindInfo* kind = FindElementKind(GetRuntimeClass()->m_lpszClassName);
    if (!kind || !kind->takesPartInTemplates) return false;
    for (const CElementData* entry : CElementData::DefaultTemplates)
        if (entry == Self()) return true;
    return false;
}


// ---- Sync preferences, flag and attached object -----------------------------------------

CObject* CElemSyncOps::EnsureSyncPrefs()
{
    if (!Self()->m_pSyncPrefs) SetSyncPrefs(new CSyncPrefs);
    return Self()->m_pSyncPrefs;
}

void CElemSyncOps::SetSyncPrefs(CObject* prefs)
{
    auto& self = *Self();
    if (prefs == self.m_pSyncPrefs) return;
    delete self.m_pSyncPrefs;
    self.m_pSyncPrefs = prefs;
    if (auto* record = dynamic_cast<CSyncPrefs*>(prefs)) record->owner = &self;
}

void CElemSyncOps::SetSyncFlag(bool on)
{
    if (on)
        Self()->m_nRecordFlags |= RecFlag::Sync;
    else
        Self()->m_nRecordFlags &= uint8_t(~RecFlag::Sync);
}

CElementData* CElemSyncOps::GetSyncbase()
{
    ASSERT_FAILED(); // topics answer
    return nullptr;
}

void CElemSyncOps::SetAttachedObject(CObject* object)
{
    auto& self = *Self();
    if (object == self.m_pAttachedObject) return;
    // An item as attached object would own itself or another item: refused, the caller keeps it.
    if (object && object->IsKindOf(KV_RUNTIME_CLASS(CElementData))) {
        ASSERT_FAILED();
        return;
    }
    delete self.m_pAttachedObject;
    self.m_pAttachedObject = object;
}

// ---- Location tests ---------------------------------------------------------------------------

bool CElementData::IsInsideFolderLink()
{
    for (CElementData* p = m_pParent; p; p = p->m_pParent)
        if (p->AsFolderLink()) return true;
    return false;
}

bool CElemKindAnswers::CanBeHotSpot() { return Self()->HasState(State::MayBeHotSpot) && !Self()->IsInsideFolderLink(); }
bool CElemKindAnswers::CanBeTodo() { return Self()->HasState(State::MayBeTodo) && !Self()->IsInsideFolderLink(); }
bool CElemKindAnswers::IsNotReadOnlyHere() { return !Self()->IsReadOnly(false); }
bool CElemSelectorOps::IsFolderLinkContent() const { return const_cast<CElementData*>(Self())->IsInsideFolderLink(); }
bool CElemSelectorOps::IsAttachmentPreview() const { return Self()->HasState(State::AttachmentContent); }

// ---- Caption texts of later Parts ---------------------------------------------------------------

int CElemSelectorOps::GetCaptionDisplayLength() { return int(Self()->m_strCaption.size()); }
std::string CElemSearchOps::GetSearchCaption() { return Self()->m_strCaption; }
std::string CElemWindowOps::GetTitle() { return Self()->m_strCaption; }


// ---- Templates ------------------------------------------------------------------------------------

void CElemFolderOps::RegisterTemplate()
{
    auto& self = *Self();
    for (CElementData* e : CElementData::TemplateList)
        if (e == &self) return;
    for (CElementData*& slot : CElementData::TemplateList)
        if (!slot) {
            slot = &self;
            ++CElementData::TemplateListCount;
            return;
        }
    CElementData::TemplateList.push_back(&self);
    ++CElementData::TemplateListCount;
}

void CElemFolderOps::SetTemplate(bool on)
{
    auto& self = *Self();
    if (self.HasAttr(Attr::Template) == on) return;
    if (on) {
        self.m_dwAttributes |= Attr::Template;
        RegisterTemplate();
    } else {
        self.m_dwAttributes &= ~Attr::Template;
        for (CElementData*& slot : CElementData::TemplateList)
            if (slot == &self) {
                slot = nullptr;
                --CElementData::TemplateListCount;
            }
    }
    SetChanged(false, true);
}

bool CElemFolderOps::MakeDefaultTemplate()
{
    auto& self = *Self();
    const ElementKindInfo* kind = FindElementKind(GetRuntimeClass()->m_lpszClassName);
    ASSERT(kind && kind->takesPartInTemplates);
    const int index = GetDefaultTemplateIndex();
    if (!kind || !kind->takesPartInTemplates || index < 0 || index >= DEFTPL_COUNT) return false;
    if (SafeMessageBox("Are you sure you want this item to be a model for all new items of this type?",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return false;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    if (CElementData* previous = CElementData::DefaultTemplates[index]; previous && previous != &self)
        selector.RefreshSelectorLine(previous);
    self.SetDefaultTemplateFlag(true);
    selector.RefreshSelectorLine(&self);
    return true;
}

void CElemFolderOps::OnCopiedFromTemplate(CElementData* templ)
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

void CElemFolderOps::NormalizeFolders() {}

// ---- Filter marks ----------------------------------------------------------------------------------

void CElemSearchOps::SetFilterMarkRaw(bool on)
{
    auto& self = *Self();
    if (IsFilterMarked() == on) return;
    if (on)
        self.m_dwLayoutFlags |= LayoutFlag::FilterMark;
    else
        self.m_dwLayoutFlags &= ~LayoutFlag::FilterMark;
    if (self.m_pParent) self.m_pParent->AddFilterMarkedChildren(on ? 1 : -1);
}

void CElemSearchOps::SetFilterMark(bool on)
{
    if (IsFilterMarked() == on) return;
    SetFilterMarkRaw(on);
    ElementsHost().selector.Get().RefreshSelectorLine(Self());
}

void CElemSearchOps::SetAltMark(bool on) { Self()->SetStateBits(State::FilterState, on); }

void CElemSearchOps::SetSearchHitBits(uint32_t bits)
{
    Self()->SetStateBits(State::SearchHit1 | State::SearchHit2, false);
    Self()->SetStateBits(bits & (State::SearchHit1 | State::SearchHit2), true);
}

// ---- Operations of the views, selector, search, sync, export and data files -------------------

void CElemWindowOps::ResizeBy(int dx, int dy)
{
    auto& self = *Self();
    self.m_Rect.right += dx;
    self.m_Rect.bottom += dy;
    self.SetModified(true);
}
void CElemWindowOps::FitRectToParent(const RECT& parentRect) { (void)parentRect; }

int CElemSelectorOps::FindLinks() { return 0; }
void CElemSelectorOps::RemoveFromSelector()
{
    if (IsInSelector()) ElementsHost().selector.Get().ForgetSelectorLine(Self());
    Self()->SetStateBits(State::InSelector, false);
}
void CElemSelectorOps::ForgetSelectorLine() { Self()->SetStateBits(State::InSelector, false); }
void CElemSelectorOps::AddToSelector(int line)
{
    (void)line;
    Self()->SetStateBits(State::InSelector, true);
}
bool CElemSelectorOps::MoveUpLevel() { return false; }
int CElemClipboardOps::DoDragDrop(int) { return -1; }

int CElemSearchOps::CheckSpelling() { return 0; }
bool CElemSearchOps::IsInFolderNamed(const std::string& name, bool noMark)
{
    const bool in = Self()->IsInFolder(name);
    if (!noMark)
        elements_detail::SetFilterResult(Self(), in);
    return in;
}

void elements_detail::SetFilterResult(CElementData* element, bool on)
{
    element->SetFilterMark(on);
    const uint32_t flags = element->GetLayoutFlags();
    element->SetLayoutFlagsRaw(on ? flags | LayoutFlag::LastFilterResult : flags & ~LayoutFlag::LastFilterResult);
}

void CElemWindowOps::OnActivate() { JournalChange(1); }
bool CElemIdentityOps::MergeFrom(CElementData*) { return false; }
int CElemIdentityOps::GetDisplayWidth() { return Self()->m_Rect.right - Self()->m_Rect.left; }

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

bool CElemIdentityOps::GetPath(std::string& path)
{
    auto& self = *Self();
    if (!self.m_pParent) {
        ASSERT_FAILED();
        return false;
    }
    self.PrependPathComponent(path);
    return self.m_pParent->GetPath(path);
}

bool CElemIdentityOps::MatchPathComponent(std::string_view& rest, CElementData*& item)
{
    const bool holdsChildren = AsCollection() != nullptr;
    if (!holdsChildren && Self()->IsClone()) return false;
    std::string_view after;
    if (rest.size() >= kIndexComponentSize && rest[0] == kIndexComponent && rest[kIndexComponentSize - 1] == 0) {
        const auto byte = [&](size_t i) { return uint32_t(uint8_t(rest[i])); };
        const uint32_t index = byte(1) | byte(2) << 8 | byte(3) << 16 | byte(4) << 24;
        if (!Self()->m_pParent || index != uint32_t(Self()->m_pParent->IndexOfChild(Self()))) return false;
        after = rest.substr(kIndexComponentSize);
    } else {
        const size_t end = rest.find('\0');
        if (end == std::string_view::npos || !EqualsByUpperChar(rest.substr(0, end), Self()->m_strCaption)) return false;
        after = rest.substr(end + 1);
    }
    if (!holdsChildren && !after.empty()) return false;
    rest = after;
    item = Self();
    return true;
}




double CElemConversionOps::SumSiblingValues(int) { return 0.0; }

bool CElemPrintOps::GetExportRecord(std::string& out)
{
    out = Self()->m_strCaption;
    return true;
}
bool CElemPrintOps::ExportHtmlFile(const std::string&) { return false; }
bool CElemPrintOps::ExportHtmlRow(std::string&) { return false; }
bool CElemPrintOps::ExportHtmlTable(std::string&) { return false; }

void CElemRecordOps::MarkAttachmentContent(bool on) { Self()->SetStateBits(State::AttachmentContent, on); }
int CElemRecordOps::AttachFile(void* attachment) { return attachment ? -2 : -1; }
bool CElemRecordOps::LoadExternalFile() { return false; }
bool CElemRecordOps::SaveExternalFile() { return true; }
bool CElemRecordOps::CreateExternalFile(const std::string&) { return true; }

void CElemRecordOps::FlushExternalFile(bool force)
{
    auto& self = *Self();
    if (!self.HasState(State::ExternalInForce)) return;
    if (force || (self.HasState(State::ExternalOpen) && self.HasState(State::ExternalWriteBack)))
        if (SaveExternalFile()) self.SetStateBits(State::ExternalWriteBack, false);
}

void CElemIdentityOps::AddToGuidMap(void*) {}
void CElemIdentityOps::RegisterGuid(CElementData*) {}
bool CElemIdentityOps::ReplaceInTree(CElementData*) { return false; }

// ---- Visitors ---------------------------------------------------------------------------------------

bool CElemVisitorOps::StepProgressVisitor(void*) { return true; }
bool CElemVisitorOps::StepProgressVisitor(int) { return true; }
bool CElemVisitorOps::StepProgressVisitor() { return true; }
bool CElemVisitorOps::CountVisitor(int* count)
{
    if (count) ++*count;
    return true;
}
bool CElemVisitorOps::CountVisitor(void* counter) { return CountVisitor(static_cast<int*>(counter)); }
bool CElemVisitorOps::CountExternalFiles(int* count)
{
    if (count && Self()->HasState(State::ExternalInForce)) ++*count;
    return true;
}
bool CElemVisitorOps::CountModifiedVisitor(int* count)
{
    if (count && IsModified(false)) ++*count;
    return true;
}
bool CElemVisitorOps::CountFilterMarked(int* count)
{
    if (count && IsFilterMarked()) ++*count;
    return true;
}
bool CElemVisitorOps::ClearDefaultTemplateVisitor(void*)
{
    for (CElementData*& slot : CElementData::DefaultTemplates)
        if (slot == Self()) slot = nullptr;
    return true;
}
int CElemVisitorOps::VisitIfShown(int, bool markedOnly, bool, int, bool inSelectorOnly)
{
    if (inSelectorOnly) return IsInSelector() ? 1 : 0;
    if (markedOnly) return IsFilterMarked() ? 1 : 0;
    return 1;
}
int CElemVisitorOps::VisitIfKind(bool markedOnly, bool expandedOnly, bool byKind, int typeCode, bool onlyThatKind)
{
    if (!byKind) return 1;
    if ((GetTypeCode() == typeCode) != onlyThatKind) return 0;
    return VisitIfShown(2, markedOnly, expandedOnly, 0, false);
}
bool CElemVisitorOps::ClearSearchHitsVisitor(void*)
{
    Self()->SetStateBits(State::SearchHit1 | State::SearchHit2, false);
    return true;
}
bool CElemVisitorOps::ClearFilterMarkVisitor(void*)
{
    SetFilterMarkRaw(false);
    return true;
}
bool CElemVisitorOps::SetAltMarkVisitor(void*)
{
    SetAltMark(true);
    return true;
}
bool CElemVisitorOps::ClearAltMarkVisitor(void*)
{
    SetAltMark(false);
    return true;
}
bool CElemVisitorOps::NormalizeFoldersVisitor(void*)
{
    NormalizeFolders();
    return true;
}
bool CElemVisitorOps::SetSearchBarrier(void* on)
{
    auto& self = *Self();
    const bool value = on && *static_cast<bool*>(on);
    if (self.HasAttr(Attr::SearchBarrier) != value) {
        self.m_dwAttributes ^= Attr::SearchBarrier;
        self.SetModified(true);
    }
    return true;
}
bool CElemVisitorOps::SetRetainEditStateVisitor(void* on)
{
    SetRetainEditState(on && *static_cast<bool*>(on));
    return true;
}
bool CElemVisitorOps::SetReadOnlyVisitor(void* on)
{
    SetReadOnly(on && *static_cast<bool*>(on));
    return true;
}
bool CElemVisitorOps::IsNotTodo(void*) { return !Self()->HasAttr(Attr::Todo); }
bool CElemVisitorOps::ApplyFilterVisitor(void*) { return true; }
bool CElemVisitorOps::ApplyViewFilterVisitor(void*) { return true; }
bool CElemVisitorOps::SearchStepVisitor(void*) { return true; }
bool CElemVisitorOps::CollectInfoVisitor(void*) { return true; }
bool CElemVisitorOps::CanDeleteVisitor(void* answer)
{
    if (Self()->HasAttr(Attr::DeleteLocked)) {
        if (answer) *static_cast<bool*>(answer) = false;
        return false;
    }
    return true;
}
bool CElemVisitorOps::CanMoveVisitor(void*) { return true; }
bool CElemVisitorOps::MarkSearchScopeVisitor(void*) { return true; }

bool CElemKindAnswers::GetLayoutFlag6() const { return (Self()->m_dwLayoutFlags & LayoutFlag::Flag6) != 0; }

CTime CElemRecordOps::GetModifiedTime() const { return Self()->m_ModifiedTime; }
int32_t CElemRecordOps::GetOwnArchiveSize() { return GetArchiveSize(); }
int32_t CElemRecordOps::GetStoredSize() { return GetArchiveSize(); }
void CElemRecordOps::ClearSizeCache() { Self()->m_nArchiveSize = 0; Self()->m_nMemorySize = 0; }
bool CElemRecordOps::HasSelectorFile() const { return Self()->m_nSelectorFileId != -1; }

void CElemIdentityOps::SetCaptionColor(int index) { Self()->SetCaptionColorIndex(index); }
bool CElemIdentityOps::IsSameItemForUndo(CElementData* other) { return other == Self(); }
CElementData* CElemIdentityOps::ResolveStampTarget() { return Self(); }
bool CElemIdentityOps::GetAltPath(std::string& path) { return GetPath(path); }
const GUID& CElemIdentityOps::GetElementUuid() { return Self()->GetUuid(); }

bool CElemPrintOps::PrintHeading(CPrintContext& context, int* height) { return Self()->PrintCaption(context, height) != 0; }
