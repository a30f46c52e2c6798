#include "topics/ElementFactory.h"

#include <array>
#include <atomic>
#include <new>

#include "platform/CompactInt.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "topics/TopicTicklers.h"
#include "elements/ElemTickler.h"
#include "elements/ElementsHost.h"

KV_IMPLEMENT_SERIAL(CFileLinkData, CElementData, 0)

namespace {

// The codes of the creation table; every other code makes nothing.
constexpr int kKnownCodes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                               27, 28, 29, 30, 31, 41, 43, 44, 45, 46, 47, 53, 54, 55, 56, 59, 60, 61, 62};

CElementData* NewTopic() { return new (std::nothrow) CCollectionData; }
CElementData* NewFileLink() { return new (std::nothrow) CFileLinkData; }

struct CCreatorTable {
    std::array<std::atomic<ElementCreator>, 63> slots;
    CCreatorTable()
    {
        for (auto& slot : slots)
            slot = nullptr;
        slots[ET_TOPIC] = &NewTopic;
        slots[ET_FILE_LINK] = &NewFileLink;
    }
};

std::array<std::atomic<ElementCreator>, 63>& Creators()
{
    static CCreatorTable table;
    return table.slots;
}

// Clones are made through the factory by type code; 24 stands for three kinds, so those clones are
// copies instead (which keep the path and the kind).
CElementData* CreateForClone(int typeCode)
{
    return (typeCode & 0xFF) == ET_FILE_LINK ? nullptr : CreateElementOfType(typeCode);
}

class CTopicMakers : public IElementMakers
{
public:
    CElementData* CreateForClone(int typeCode) override { return ::CreateForClone(typeCode); }
    void WritePortableArchive(CArchive& ar, CElementData* element) override { WritePortableElementArchive(ar, element); }
    bool WriteClipboardBlock(CElementData* element, size_t sizeHint, std::vector<BYTE>& block) override
    {
        return WriteElementBlock(element, sizeHint, block);
    }
    bool MoveToTicklerItems(CElementData* item) override { return MoveItemToTicklerItems(item); }
    void MoveToRootTop(CElementData* item) override { MoveItemToRootTop(item); }
};

const bool g_makersInstalled = [] {
    static CTopicMakers makers;
    ElementsHost().makers.Install(&makers);
    return true;
}();

} // namespace

bool IsKnownCreationCode(int code)
{
    code &= 0xFF;
    for (int known : kKnownCodes)
        if (known == code)
            return true;
    return false;
}

bool RegisterElementCreator(int code, ElementCreator creator)
{
    if (code < 0 || code > 0xFF || !IsKnownCreationCode(code))
        return false;
    Creators()[size_t(code)] = creator;
    return true;
}

bool IsCreatableCode(int code)
{
    code &= 0xFF;
    return code >= 1 && code <= 62 && Creators()[size_t(code)].load() != nullptr;
}

CElementData* CreateElementOfType(int code)
{
    code &= 0xFF;
    if (code < 1 || code > 62)
        return nullptr;
    ElementCreator creator = Creators()[size_t(code)].load();
    return creator ? creator() : nullptr;
}

int GetCreationCode(CElementData* element)
{
    if (element->AsFolderLink())
        return element->IsFileManager() ? ET_FILE_MANAGER : ET_FOLDER_LINK;
    return element->GetTypeCode();
}

// ---- File link ------------------------------------------------------------------------------

CFileLinkData::CFileLinkData(const CFileLinkData& source) : CElementData(source), m_strPath(source.m_strPath)
{
    SetStateBits(State::MayBeHotSpot | State::MayBeTodo, false);
}

CElementData* CFileLinkData::Clone() const { return new (std::nothrow) CFileLinkData(*this); }

void CFileLinkData::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strPath;
    else
        ar >> m_strPath;
}

int32_t CFileLinkData::GetArchiveSize()
{
    return KeepArchiveSize([](CElementData& element) {
        auto& self = static_cast<CFileLinkData&>(element);
        return int32_t(ArchiveStringSize(self.m_strPath));
    });
}
