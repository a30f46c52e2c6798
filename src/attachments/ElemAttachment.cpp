// Item attachments: an item of the program embedded in a text, kept in the holder topic.

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "attachments/Attachment.h"
#include "elements/ElemTypes.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/FontUtil.h"
#include "topics/CollData.h"

KV_IMPLEMENT_SERIAL(CElemAttachment, CAttachment, 0)

namespace {

// Item attachments are made and deleted on the user-interface thread and on the threads that read
// items out of a received message or article (the receive and news threads, the embedded data):
// the holder and its list of children are changed under the lock. Recursive: deleting an item
// deletes the item attachments inside it.
std::recursive_mutex gHolderLock;
CCollectionData* gHolder = nullptr;

// The holder stays outside the tree (no parent), so the Selector never shows its items and they
// belong to no data file: what they hold is written inside the record that holds them.
void AdoptIntoHolder(CElementData* item)
{
    std::lock_guard<std::recursive_mutex> lock(gHolderLock);
    HolderTopic().AppendChildWithClones(item, false);
}

void LeaveHolder(CElementData* item, bool deleteIt)
{
    ASSERT(item->GetParentElement());
    std::unique_lock<std::recursive_mutex> lock(gHolderLock);
    if (gHolder && item->GetParentElement() == gHolder) {
        gHolder->RemoveChildWithClones(item, deleteIt);
        return;
    }
    lock.unlock();
    if (deleteIt)
        delete item;
}

} // namespace

CCollectionData& HolderTopic()
{
    std::lock_guard<std::recursive_mutex> lock(gHolderLock);
    if (!gHolder)
        gHolder = new CCollectionData;
    return *gHolder;
}

void ReleaseHolderTopic()
{
    std::lock_guard<std::recursive_mutex> lock(gHolderLock);
    if (gHolder)
        gHolder->SetParentElement(nullptr);
    delete gHolder;
    gHolder = nullptr;
}

CElemAttachment::~CElemAttachment()
{
    if (m_item)
        LeaveHolder(m_item, true);
    m_item = nullptr;
}

void CElemAttachment::SetItem(CElementData* item)
{
    if (m_item)
        LeaveHolder(m_item, true);
    m_item = item;
    if (m_item) {
        AdoptIntoHolder(m_item);
        m_caption = m_item->GetDisplayCaption(-1, false);
    }
    m_modified = true;
}

CElementData* CElemAttachment::ReleaseItem()
{
    CElementData* item = m_item;
    if (item)
        LeaveHolder(item, false);
    m_item = nullptr;
    return item;
}

uint32_t CElemAttachment::WriteToArchive(CArchive& ar)
{
    ASSERT(m_item);
    ar.WriteObject(m_item);
    return m_item ? static_cast<uint32_t>(std::max<int32_t>(m_item->GetArchiveSize(), 0)) : 0;
}

uint32_t CElemAttachment::ReadFromArchive(CArchive& ar)
{
    ASSERT(!m_item);
    // An item slot owns its object: a reference to one read before is refused. What the item
    // holds is read apart from the list being read.
    CObject* read = nullptr;
    {
        CReadingContainerScope nested(nullptr);
        read = ar.ReadNewObject(KV_RUNTIME_CLASS(CElementData));
    }
    auto* item = dynamic_cast<CElementData*>(read);
    if (!item) {
        delete read;
        ar.ThrowArchive(CArchiveException::generic);
    }
    SetItem(item);
    m_modified = false;
    return static_cast<uint32_t>(std::max<int32_t>(item->GetArchiveSize(), 0));
}

int32_t CElemAttachment::GetArchiveSize() const
{
    const int64_t size = (m_item ? int64_t(m_item->GetArchiveSize()) : 0) + 20;
    return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

int32_t CElemAttachment::GetMemorySize(bool countObject) const
{
    const int64_t size = (m_item ? int64_t(m_item->GetMemorySize(true)) : 0) + (countObject ? 44 : 0);
    return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

bool CElemAttachment::CopyFrom(const CAttachment& source)
{
    const CElemAttachment* other = const_cast<CAttachment&>(source).AsElemAttachment();
    ASSERT(other);
    if (!other)
        return false;
    CAttachment::CopyFrom(*other);
    if (other->m_item) {
        CElementData* clone = other->m_item->Clone();
        if (!clone)
            return false;
        SetItem(clone);
    }
    m_caption = other->m_caption;
    if (m_id == -1 && m_container)
        AssignId();
    return true;
}

bool CElemAttachment::IsSameAs(const CAttachment& source) const
{
    const CElemAttachment* other = const_cast<CAttachment&>(source).AsElemAttachment();
    if (!other || m_storedSize != other->m_storedSize)
        return false;
    if (!m_item || !other->m_item)
        return !m_item && !other->m_item;
    return m_item->IsSameAs(other->m_item);
}

void CElemAttachment::Open()
{
    if (!m_item)
        return;
    CElementData* owner = GetOwner();
    if (owner && owner->IsReadOnlyQuick())
        m_item->SetReadOnly(true);
    m_item->SetStateBits(State::AttachmentContent, true);
    // The holder topic has no window: the item opens in a window of its own.
    if (!m_item->GetView() && !m_item->IsPinnedUp())
        m_item->PinUp();
    else
        ElementsHost().views.Get().CreateView(m_item);
}

CAttachmentSize CElemAttachment::Measure(IMeasureContext& dc)
{
    CAttachmentSize size{kAttachmentIconSize, kAttachmentIconSize};
    if (m_item) {
        m_caption = m_item->GetDisplayCaption(-1, false);
        const int screen = GetScreenPixelsPerInch();
        size = MeasureIconForm(dc, m_caption, screen, screen);
    }
    m_width = size.width;
    m_height = size.height;
    return size;
}

std::string CElemAttachment::GetDescription() const
{
    const std::string caption = m_item ? m_item->GetDisplayCaption(-1, false) : m_caption;
    return GetOwner() ? caption + " in " + GetOwnerCaption() : caption;
}
