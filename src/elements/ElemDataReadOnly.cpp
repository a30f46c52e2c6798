// Read-only rules: the read-only source, codes, reasons and the tests editing commands run.

#include <mutex>
#include <string>
#include <unordered_set>

#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "elements/ReadOnlyMessage.h"
#include "foundation/AppUtil.h"
#include "platform/UiBridge.h"

using elements_detail::FirstRecycleBinAbove;
using elements_detail::IsBelowForeignRecycleBin;

CElementData* CElementData::AttachedElementsTopic = nullptr;
// While this is false, GetCurrentElement answers null even if CurrentElement is set.
bool CElementData::CurrentElementReloaded = false;

namespace {

constexpr const char* kReasonPreview = "Read-Only: this item is the Attachment Preview and cannot be modified.";
constexpr const char* kReasonRecycleBin = "Read-Only: this item is inside the Recycle Bin and cannot be modified.";
constexpr const char* kReasonProperty = "Read-Only: Check Selector | Properties | Read-Only";

// Items of a Recycle Bin other than the global one are read-only while the setting is on.
bool InReadOnlyRecycleBin(const CElementData* e)
{
    return GetElementOptions().recycleBinIsReadOnly && IsBelowForeignRecycleBin(e);
}

// Bound to an external file whose binding is detached or whose last load failed.
bool HasBrokenExternalBinding(const CElementData* e)
{
    return e->HasState(State::ExternalInForce) &&
           ((e->GetRecordFlags() & RecFlag::ExternalBound) == 0 || e->HasState(State::ExternalState23));
}

} // namespace

bool CElementData::MayRegainWriteAccess() { return IsUiThread(); }

// Finds the nearest item, from this one upwards, that makes it read-only, or null if there is
// none. The climb alternates with GetReadOnlySourceBesidesFile, so the selector file test is
// repeated for the parents reached this way.
CElementData* CElemIdentityOps::GetReadOnlySource()
{
    if (HasSelectorFile()) return Self();
    return Self()->GetReadOnlySourceBesidesFile();
}

CElementData* CElementData::GetReadOnlySourceBesidesFile()
{
    if (HasAttr(Attr::ReadOnly)) return this;
    if (InReadOnlyRecycleBin(this)) return this;
    if (HasBrokenExternalBinding(this)) return this;
    return m_pParent ? m_pParent->GetReadOnlySource() : nullptr;
}

void CElemIdentityOps::SetReadOnly(bool on)
{
    auto& self = *Self();
    self.SetReadOnlyUnsaved(false); // set by hand, the mark is the user's and saved
    if (on)
        self.m_dwAttributes |= Attr::ReadOnly;
    else
        self.m_dwAttributes &= ~Attr::ReadOnly;
    // The parent is marked as changed along with the item, and the selector line is refreshed to
    // show the new state.
    SetChanged(false, true);
    if (self.m_pParent) self.m_pParent->SetChanged(false, true);
    ElementsHost().selector.Get().RefreshSelectorLine(&self);
}

namespace {

// Items whose read-only attribute is lent; a saving thread asks while the interface thread lends.
std::mutex g_unsavedReadOnlyMutex;
// The pointers serve only as keys: the set does not own the items and never looks inside them.
std::unordered_set<const CElementData*> g_unsavedReadOnly;

} // namespace

// Changes the mark only, not the attribute. The record writers leave Attr::ReadOnly out for a
// marked item, so a lent attribute does not reach the file.
void CElementData::SetReadOnlyUnsaved(bool on)
{
    std::lock_guard<std::mutex> lock(g_unsavedReadOnlyMutex);
    if (on)
        g_unsavedReadOnly.insert(this);
    else
        g_unsavedReadOnly.erase(this);
}

bool CElementData::IsReadOnlyUnsaved() const
{
    std::lock_guard<std::mutex> lock(g_unsavedReadOnlyMutex);
    return !g_unsavedReadOnly.empty() && g_unsavedReadOnly.count(this) != 0;
}

// Answers 1 when the item itself is read-only by attribute, bin or broken binding, and otherwise
// passes the question up to the parent. The callers take 0 to mean that the item may be modified.
int CElemIdentityOps::GetReadOnlyCode()
{
    auto& self = *Self();
    if (self.HasAttr(Attr::ReadOnly)) return 1;
    if (InReadOnlyRecycleBin(&self)) return 1;
    if (HasBrokenExternalBinding(&self)) return 1;
    if (!self.m_pParent) {
        ASSERT_FAILED(); // only data files are parentless, and they answer for themselves
        return 1;
    }
    return self.m_pParent->GetReadOnlyCode();
}

// Asks for the source first, so a writable item never reaches GetReadOnlyCode, which may reload
// the data file. Editing code must allow for that reload: the item can be gone afterwards, which
// IsDeletedByReadOnlyCheck detects.
bool CElementData::IsReadOnly(bool showMessage)
{
    if (InReadOnlyRecycleBin(this)) return true;
    if (!GetReadOnlySource()) return false;
    // A worker answers from what it sees: regaining write access may reload the data file and
    // destroy items the user-interface thread is showing.
    if (!MayRegainWriteAccess()) return true;
    const int code = GetReadOnlyCode();
    // Leaves before any member is used again, since a reload may have destroyed this item.
    if (code < 0 || code == RO_FILE_RELOADED) return true;
    // The source is looked up a second time because asking for the code may have changed the state
    // found above.
    if (GetReadOnlySource()) return true;
    if (code == 0) return false;
    if (showMessage)
        ShowReadOnlyMessage(*this);
    return true;
}

void ShowReadOnlyMessage(CElementData& item)
{
    std::string caption;
    item.GetCaption(caption);
    SafeMessageBox("\"" + caption +
                       "\"\n\nRead-Only access is enabled for this item or item parent.\n"
                       "You would need to remove the Read-Only property from this\n"
                       "item in order to modify it.",
                   Msg::Ok | Msg::IconStop);
}

// Answers from the present state, without a message and without calling GetReadOnlyCode, so it
// does not try to regain write access.
bool CElemIdentityOps::IsReadOnlyQuick()
{
    if (InReadOnlyRecycleBin(Self())) return true;
    if (HasBrokenExternalBinding(Self())) return true;
    CElementData* source = GetReadOnlySource();
    if (!source) return false;
    // A data file only open in read-only mode keeps commands enabled: editing tries to regain
    // write access.
    if (source->AsFile()) return source->HasAttr(Attr::ReadOnly);
    return true;
}

bool CElemIdentityOps::CanModify()
{
    // The thread test must stay first: it keeps a worker from calling GetReadOnlyCode, and a
    // worker gets false for an item with a source.
    if (GetReadOnlySource()) return CElementData::MayRegainWriteAccess() && GetReadOnlyCode() == 0;
    return CanEditInEMail();
}

// Picks the text by the first rule that applies: attachment preview, the data file's own reason, a
// foreign Recycle Bin, then the property. It is empty for an item that is not read-only.
std::string CElemIdentityOps::GetReadOnlyReason(bool forItemInside)
{
    (void)forItemInside;
    CElementData* source = GetReadOnlySource();
    if (!source) return std::string();
    if (HasSelectorFile() && GetTypeCode() != ET_ATTACHMENT) return kReasonPreview;
    if (source->AsFile()) {
        // The argument tells the file whether the question came from an item inside it. An empty
        // answer falls through to the general reasons.
        std::string text = source->GetReadOnlyReasonText(source != Self());
        if (!text.empty()) return text;
    }
    CElementData* bin = FirstRecycleBinAbove(Self());
    if (bin && bin != ElementsHost().recycleBin.Get().GetRecycleBin()) return kReasonRecycleBin;
    return kReasonProperty;
}

bool CElementData::IsDeletedByReadOnlyCheck(CElementData* item)
{
    ASSERT(item != nullptr);
    if (!item) return false;
    // The guard must exist before the check runs, because it is what shows afterwards that the
    // item was destroyed.
    CElementRef guard(item);
    item->IsReadOnly(true);
    return guard.Get() == nullptr;
}

CElementData* GetCurrentElement() { return CElementData::CurrentElementReloaded ? CElementData::CurrentElement : nullptr; }

// With onlyWhenSettingOn false, only the item's place counts and the read-only setting is ignored.
bool CElementData::IsInForeignRecycleBin(bool onlyWhenSettingOn) const
{
    if (onlyWhenSettingOn && !GetElementOptions().recycleBinIsReadOnly) return false;
    return IsBelowForeignRecycleBin(this);
}

bool CElementData::IsInAttachedElementsTopic() const
{
    // The topic itself counts as inside; while no topic is set the answer is false.
    CElementData* topic = AttachedElementsTopic;
    return topic && (topic == this || IsBelow(topic));
}

// Looks at the direct parent only, so an item deeper inside a form answers false.
bool CElementData::IsInForm() const { return m_pParent && m_pParent->AsForm(); }

// Climbs from the item itself to the root and tests the data files on the way, by caption or by
// external file name.
bool CElementData::IsInArchiveFile() const
{
    auto isArchiveName = [](const std::string& name) {
        // Both parts must occur: "Archive for Work - Archived on: Monday" matches, "Archive for
        // Work" alone does not.
        return name.find("Archive for ") != std::string::npos && name.find(" - Archived on: ") != std::string::npos;
    };
    for (CElementData* e = const_cast<CElementData*>(this); e; e = e->m_pParent)
        if (e->AsFile() && (isArchiveName(e->GetCaption()) || isArchiveName(e->GetExternalFileName()))) return true;
    return false;
}

CElementData* CElementData::FindRecycleBinAncestor() const { return FirstRecycleBinAbove(this); }
