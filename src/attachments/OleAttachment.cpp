/*
 * Keeps an embedded object in a note as unchanged storage bytes plus sizes, position and flags.
 * Loading reads the bytes into the image, mirrors them into the contained item's storage and lets
 * FinishCreate mark the object as loaded. Two sizes are kept apart: the object's own, which is
 * what gets saved, and the drawn one, which Measure replaces with the icon's. Requests to run the
 * object beep and fail.
 */
#include "attachments/OleAttachment.h"

#include <algorithm>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/FontUtil.h"
#include "foundation/Threads.h"

KV_IMPLEMENT_SERIAL(COleAttachment, CAttachment, 0)

namespace {

// The flags follow the position from this format version on.
constexpr int kVersionOleFlags = '8';

// A negative read version means none is set; the write version then decides whether flags are
// expected.
int CurrentReadVersion()
{
    const int version = GetReadVersion();
    return version < 0 ? GetWriteVersion() : version;
}

} // namespace

COleAttachment::COleAttachment(CContainer* container) : CAttachment(container) {}

// The calls are qualified because virtual dispatch no longer reaches derived classes here. Release
// also resets the shared last OLE status to S_OK.
COleAttachment::~COleAttachment()
{
    COleObject::Release(OLECLOSE_NOSAVE);
    COleObject::ReleaseStorage();
}

// Both branches must keep the same field order, since the record has no field tags. Only the two
// lowest flag bits are stored.
void COleAttachment::Serialize(CArchive& ar)
{
    CContained::Serialize(ar);
    if (ar.IsStoring()) {
        WriteObjectHeader(ar);
        SetStoredSize(int32_t(WriteToArchive(ar)));
        ar << m_objectWidth << m_objectHeight << m_position;
        if (GetWriteVersion() >= kVersionOleFlags)
            ar << uint32_t(m_flags & 3);
        return;
    }
    ReadObjectHeader(ar);
    // The count is unsigned but the stored size is signed, so it is capped at INT32_MAX instead of
    // turning negative.
    SetStoredSize(int32_t(std::min<uint32_t>(ReadFromArchive(ar), INT32_MAX)));
    ar >> m_objectWidth >> m_objectHeight >> m_position;
    // The drawn size starts as the object's size until Measure puts the icon's size there.
    m_width = m_objectWidth;
    m_height = m_objectHeight;
    // Records older than the flags leave this at zero, so nothing is read past their end.
    uint32_t flags = 0;
    if (CurrentReadVersion() >= kVersionOleFlags)
        ar >> flags;
    m_flags = flags & 3;
}

uint32_t COleAttachment::WriteToArchive(CArchive& ar)
{
    SaveToStorage(*CContainedInStg::GetStorage(), true);
    return WriteStorageBytes(ar, GetStorageImage());
}

uint32_t COleAttachment::ReadFromArchive(CArchive& ar)
{
    CContainedInStg::CreateStorage();
    std::unique_ptr<CMemoryStorage> storage;
    const DWORD n = ReadStorageBytes(ar, storage);
    m_image = std::move(storage);
    // The image must be in place first, because SaveToStorage copies from m_image and does nothing
    // without it.
    SaveToStorage(*CContainedInStg::GetStorage(), true);
    CheckResult(S_OK);
    // FinishCreate reports failure by returning false after releasing everything; the throw stops
    // the load from going on with an empty attachment.
    if (!FinishCreate(S_OK))
        throw COleException(E_OUTOFMEMORY);
    return n;
}

HRESULT COleAttachment::Save(bool sameAsLoad)
{
    const HRESULT status = SaveToStorage(*CContainedInStg::GetStorage(), sameAsLoad);
    if (status >= 0 && m_image)
        SetStoredSize(int32_t(m_image->GetSize()));
    return status;
}

HRESULT COleAttachment::SaveToStorage(CItemStorage* storage, bool)
{
    // The object never runs, so the image to keep is the one that was read.
    if (storage && m_image)
        storage->image.assign(m_image->GetBytes().begin(), m_image->GetBytes().end());
    return S_OK;
}

// The target must not hold an object yet, as CreateCloneFrom asserts. A source without an image is
// refused.
bool COleAttachment::CopyFrom(const CAttachment& other)
{
    const auto* source = dynamic_cast<const COleAttachment*>(&other);
    if (!source || !CAttachment::CopyFrom(other))
        return false;
    m_objectWidth = source->m_objectWidth;
    m_objectHeight = source->m_objectHeight;
    // Cloning copies only the storage bytes, so the aspect has to be taken over separately.
    m_nDrawAspect = source->m_nDrawAspect;
    if (!source->GetStorageImage() || !CreateCloneFrom(*source))
        return false;
    // An id of -1 means unassigned; an existing id is kept, and without a container none is
    // assigned.
    if (m_id == -1 && GetContainer())
        AssignId();
    return true;
}

bool COleAttachment::IsSameAs(const CAttachment& other) const
{
    const auto* ole = dynamic_cast<const COleAttachment*>(&other);
    if (!ole || GetStoredSize() != other.GetStoredSize())
        return false;
    const CMemoryStorage* mine = GetStorageImage();
    const CMemoryStorage* theirs = ole->GetStorageImage();
    // Two attachments without images count as equal; one with and one without do not.
    if (!mine || !theirs)
        return mine == theirs;
    return mine->IsSameAs(*theirs);
}

void COleAttachment::SetSize(int32_t width, int32_t height)
{
    // Resizing would recompose a running object; none runs here, so only the sizes change.
    m_objectWidth = width;
    m_objectHeight = height;
    CAttachment::SetSize(width, height);
}

void COleAttachment::SetSize(const CSize& pixels)
{
    ASSERT(pixels.cy >= 1);
    m_width = pixels.cx;
    m_height = pixels.cy;
    // Clearing AF_SIZED marks the size as not chosen by the user, so a later change notice may
    // reset it.
    m_flags &= ~uint32_t(AF_SIZED | AF_THUMBNAIL);
    m_position = 0;
    m_objectWidth = m_width;
    m_objectHeight = m_height;
}

void COleAttachment::OnChange(int code, DWORD value)
{
    switch (code) {
    case changed:
        if (!(m_flags & AF_SIZED))
            ResetSize();
        break;
    case saved:
        if (CElementData* owner = GetOwner())
            owner->SetChanged(true, true);
        break;
    case closed:
    case aspectChanged: break;
    case stateChanged: TraceOut("oleobj change state %lx\n", static_cast<unsigned long>(value)); break;
    default:
        TraceOut("oleobj change unknown\n");
        ASSERT_FAILED();
        break;
    }
}

// Only the drawn size changes here. The object's own size stays as it was, so measuring never
// alters what Serialize writes.
CAttachmentSize COleAttachment::Measure(IMeasureContext& dc)
{
    const int screen = GetScreenPixelsPerInch();
    m_flags &= ~uint32_t(AF_THUMBNAIL);
    const CAttachmentSize size = MeasureIconForm(dc, GetDisplayName(), screen, screen);
    m_width = size.width;
    m_height = size.height;
    return size;
}

void COleAttachment::Open() { Activate(0, nullptr); }

bool COleAttachment::DoVerb(LONG verb) { return Activate(verb, nullptr); }

bool COleAttachment::Activate(LONG verb, const void*)
{
    // No object server can run the object: the failure path of an object that is not there.
    ElementsHost().application.Get().Beep();
    // The qualified call records the failure status. An unqualified one would reach this class's
    // DoVerb, which calls Activate again without end.
    COleObject::DoVerb(verb);
    return false;
}
