/*
 * Keeps a list of the live archives and lets each own elements that were made just for writing.
 * Constructor and destructor enter and remove the archive under one mutex, and AdoptTemporary
 * searches the list to find the owner behind a plain CArchive reference. Owned elements are
 * destroyed with undo suspended.
 */
#include "topics/KorvaneArchive.h"

#include <algorithm>
#include <mutex>

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// The live archives, newest first.
std::mutex& LiveMutex()
{
    static std::mutex m;
    return m;
}

std::vector<CKorvaneArchive*>& LiveList()
{
    static std::vector<CKorvaneArchive*> list;
    return list;
}

void DestroyTemporary(CElementData* element)
{
    if (element->GetParentElement())
        element->Lock(-1);
    if (element->GetView())
        element->CloseView(2);
    delete element;
}

} // namespace

CTempElementArray::~CTempElementArray() { DestroyAll(); }

void CTempElementArray::DestroyAll()
{
    if (empty())
        return;
    CUndoSuspender suspend(true);
    for (CElementData*& element : *this) {
        // The slot is emptied before the delete, so the table holds no pointer to an element that
        // is being destroyed.
        CElementData* dying = element;
        element = nullptr;
        if (dying)
            DestroyTemporary(dying);
    }
    clear();
}

CKorvaneArchive::CKorvaneArchive(CFile* file, UINT mode, int bufferSize, void* buffer)
    : CArchive(file, mode, bufferSize, buffer)
{
    std::lock_guard<std::mutex> lock(LiveMutex());
    LiveList().insert(LiveList().begin(), this);
}

CKorvaneArchive::~CKorvaneArchive()
{
    {
        // The archive leaves the list before its temporaries die, and the lock ends with this
        // block. The mutex is not recursive, so an element's destructor that came back to FindLive
        // under the lock could hang.
        std::lock_guard<std::mutex> lock(LiveMutex());
        auto& list = LiveList();
        auto it = std::find(list.begin(), list.end(), this);
        ASSERT(it != list.end());
        if (it != list.end())
            list.erase(it);
    }
    m_temporaries.DestroyAll();
}

CKorvaneArchive* CKorvaneArchive::FindLive(const CArchive& ar)
{
    std::lock_guard<std::mutex> lock(LiveMutex());
    for (CKorvaneArchive* archive : LiveList())
        if (static_cast<const CArchive*>(archive) == &ar)
            return archive;
    return nullptr;
}

size_t CKorvaneArchive::GetLiveCount()
{
    std::lock_guard<std::mutex> lock(LiveMutex());
    return LiveList().size();
}

int CKorvaneArchive::AdoptTemporary(CArchive& ar, CElementData* element)
{
    ASSERT(element != nullptr);
    if (!element)
        return 0;
    bool adopted = false;
    {
        std::lock_guard<std::mutex> lock(LiveMutex());
        for (CKorvaneArchive* archive : LiveList()) {
            if (static_cast<CArchive*>(archive) != &ar)
                continue;
            // The size before the push is the element's place: the third one gets index 2.
            element->SetIndexInParent(int(archive->m_temporaries.size()));
            archive->m_temporaries.push_back(element);
            adopted = true;
            break;
        }
    }
    // The host is called after the lock is released, so it may use the live list itself.
    if (adopted) {
        // A copy of a data file registers itself as an open file; a temporary must not stay there.
        if (element->AsFile())
            TopicsHost().dataFiles.Get().OnTemporaryFileAdopted(element);
        return 0;
    }
    ASSERT_FAILED();
    CUndoSuspender suspend(true);
    delete element;
    return 0;
}
