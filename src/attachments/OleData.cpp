/*
 * Implements the item that combines an element, with its caption and layout, and an embedded
 * object held as storage bytes. Serialize writes the element part, the object record and a flag
 * word in that order, and the object code reports the byte count back through SetStorageSize for
 * the size calculations. Activation ends in a beep and a failure status.
 */
#include "attachments/OleData.h"

#include "attachments/Attachment.h"
#include "attachments/OleAttachment.h"

#include <atomic>
#include <new>

#include "elements/ElementsHost.h"
#include "topics/ElementFactory.h"

KV_IMPLEMENT_SERIAL(COleData, CElementData, 0)

namespace {

// When the memory for the item cannot be had, the creator returns null instead of throwing.
CElementData* NewOleData() { return new (std::nothrow) COleData; }

// Bit 0 of the stored flag word; the other bits are written 0 and ignored.
constexpr DWORD kUserSized = 1;

} // namespace

void RegisterOleObjects()
{
    RegisterElementCreator(ET_OLE_OBJECT, &NewOleData);
    RegisterContainedKind(CK_OLE_ATTACHMENT, []() -> CAttachment* { return new COleAttachment; });
}

COleData::COleData() { m_dwLayoutFlags &= ~LayoutFlag::Maximized; }

// COleObject cannot be copied, so that base starts empty, which CreateCloneFrom requires. The
// storage size is not copied either; cloning sets it through SetStorageSize.
COleData::COleData(const COleData& source) : CElementData(source), COleInPlaceObject(), m_bUserSized(source.m_bUserSized)
{
    m_nDrawAspect = source.m_nDrawAspect;
    // Skipping an empty source keeps the last OLE status from becoming E_FAIL for a valid copy.
    if (source.GetStorageImage())
        CreateCloneFrom(source);
}

CElementData* COleData::Clone() const { return new (std::nothrow) COleData(*this); }

void COleData::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    COleObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << DWORD(m_bUserSized ? kUserSized : 0);
    } else {
        DWORD flags = 0;
        ar >> flags;
        // Other bits are dropped: a stored 5 gives 5 & 1 = 1, so the item is user sized and is
        // next saved as 1.
        m_bUserSized = (flags & kUserSized) != 0;
    }
}

std::string COleData::GetItemName()
{
    std::string caption;
    GetCaption(caption);
    return caption;
}

std::string COleData::GetIconLabel()
{
    std::string label = GetItemName();
    return label.empty() ? GetDisplayName() : label;
}

void COleData::SetCaption(const std::string& text)
{
    CElementData::SetCaption(text);
    SetHostNames(text);
}

bool COleData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    // The base class is asked first, and its refusal ends the check; the rules below only add
    // further refusals.
    COperationAnswer answer(answered);
    const bool allowed = CElementData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(allowed))
        return false;
    // Nothing can draw the object into a picture or a text here: no conversion, no export.
    if ((query.action == Op::ChangeInto && (query.arg == ET_NOTE || query.arg == ET_IMAGE)) ||
        query.action == Op::Export)
        return answer(false);
    return allowed;
}

int32_t COleData::GetArchiveSize()
{
    return KeepArchiveSize([](CElementData& element) {
        auto& self = static_cast<COleData&>(element);
        // The 4 bytes are the flag word. With 1536 storage bytes the object part is 1536 + 14 =
        // 1550, and 1554 with the flags. The qualified call avoids re-entering this override.
        return self.COleObject::GetArchiveSize() + 4;
    });
}

int32_t COleData::GetMemorySize(bool countSelf)
{
    return CElementData::GetMemorySize(false) + (countSelf ? 308 : 0) + int32_t(m_dwStorageSize);
}

void COleData::SetSize(const CSize&)
{
    // The object never reports a size of its own here; its natural size is not known.
    m_bUserSized = false;
}

void COleData::OnChange(int code, DWORD value)
{
    switch (code) {
    case changed:
        // A size the user chose is kept; otherwise the object is asked for its extent.
        if (!m_bUserSized)
            ResetSize();
        ElementsHost().views.Get().RedrawView(GetView());
        break;
    case saved: SetChanged(true, false); break;
    case closed:
    case aspectChanged: break;
    case stateChanged: ElementsHost().views.Get().RedrawView(GetView()); break;
    // What remains is renamed or an unknown code, and the base asserts on both.
    default: COleObject::OnChange(code, value); break;
    }
}

bool COleData::DoVerb(LONG verb) { return Activate(verb, nullptr); }

bool COleData::Activate(LONG verb, const void*)
{
    (void)verb;
    // No server can run the object: the failure path of an item without a running object.
    ElementsHost().application.Get().Beep();
    // Qualified, since this class's own DoVerb leads straight back to Activate.
    COleObject::DoVerb(verb);
    return false;
}
