/*
 * Makes new elements from one-byte creation codes through a table of creator functions, and
 * implements the element that links to a file on disk. The table starts with the topic and the
 * file link; other kinds join through RegisterElementCreator, and CreateElementOfType looks a code
 * up and calls its creator. At start-up an IElementMakers object is installed in the elements
 * host, so element code reaches these functions through that interface. The file link builds on
 * CElementData's answers, adding its path, its disk operations and its limits inside a folder
 * link.
 */
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <new>
#include <sys/stat.h>

#include "elements/ElemOptions.h"
#include "elements/ElementsHost.h"
#include "foundation/ColorPalette.h"
#include "foundation/DisplayLine.h"
#include "foundation/UtilFiles.h"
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

// Answers null when memory runs out, so CreateElementOfType can answer null even for a registered
// code.
CElementData* NewTopic() { return new (std::nothrow) CCollectionData; }
CElementData* NewFileLink() { return new (std::nothrow) CFileLinkData; }

// A code is its own index: 63 slots cover 0 to 62, and slot 0 stays null because 0 is no known
// code. The slots are atomic so that a lookup in one thread may meet a registration in another.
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
    // Built at the first call, so start-up code in another source file can register a creator
    // whatever order the files are initialized in.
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
    // The :: picks the free function above; without it the method would call itself without end.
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
    // The range is tested here because IsKnownCreationCode masks the code: 257 would pass there as
    // 1 and then index far beyond the 63 slots. Registering a code again replaces its creator.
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
    // A copy gives up both marks of its source. m_bBroken is not copied either and starts as
    // false.
    SetStateBits(State::MayBeHotSpot | State::MayBeTodo, false);
}

CElementData* CFileLinkData::Clone() const { return new (std::nothrow) CFileLinkData(*this); }

void CFileLinkData::Serialize(CArchive& ar)
{
    // The base record comes first in both directions, then the path; GetArchiveSize must count
    // whatever is added here.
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

// ---- File link: operations --------------------------------------------------------------------


int64_t CFileLinkData::GetExternalFileSize()
{
    struct stat st {};
    return !m_strPath.empty() && ::stat(m_strPath.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

bool CFileLinkData::OpenItem() { return TopicsHost().fileLinks.Get().Open(*this); }

// Fills at most room bytes, closing zero included, and answers the length without that zero. A
// colour byte in the prefix can itself be 0, so the answered length, not the first zero, marks the
// end of the line.
int CFileLinkData::BuildSelectorLine(char* buffer, int room)
{
    if (!buffer || room <= 0)
        return 0;
    int n = 0;
    const ElementOptions options = GetElementOptions();
    if (options.showExternalPaths && room >= 5 && !IsInsideFolderLink()) {
        const uint32_t color = options.pathColor >= 0 && options.pathColor <= 15
                                   ? GetPaletteColor(options.pathColor)
                                   : ElementsHost().application.Get().GetSystemColor(options.pathColor);
        buffer[n++] = '\x08';
        buffer[n++] = char(color & 0xFF);
        buffer[n++] = char((color >> 8) & 0xFF);
        buffer[n++] = char((color >> 16) & 0xFF);
        // With room 20 and a path of 30 bytes, 16 are copied after the 4 prefix bytes and n
        // becomes 20. The code after the path no longer fits, and the end of the method sets n to
        // 19, where the zero replaces the last path byte.
        const int count = std::min(int(m_strPath.size()), room - 4);
        std::memcpy(buffer + n, m_strPath.data(), size_t(std::max(count, 0)));
        n += std::max(count, 0);
        if (n < room - 1)
            buffer[n++] = '\x02';
    }
    const bool withPath = n > 0;
    if (n < room - 1) {
        std::string own(size_t(room - n), '\0');
        const int length = CElementData::BuildSelectorLine(own.data(), room - n);
        if (length > 0) {
            if (withPath && room - n >= 4) {
                std::memcpy(buffer + n, " - ", 3);
                n += 3;
            }
            const int count = std::min(length, room - 1 - n);
            if (count > 0) {
                std::memcpy(buffer + n, own.data(), size_t(count));
                n += count;
            }
        }
    }
    n = std::min(n, room - 1);
    buffer[n] = 0;
    return n;
}

std::string CFileLinkData::GetSelectorLineCodes()
{
    const ElementOptions options = GetElementOptions();
    if (!options.showExternalPaths || m_strPath.empty() || IsInsideFolderLink())
        return CElementData::GetSelectorLineCodes();
    const uint32_t color = options.pathColor >= 0 && options.pathColor <= 15
                               ? GetPaletteColor(options.pathColor)
                               : ElementsHost().application.Get().GetSystemColor(options.pathColor);
    std::string codes;
    DisplayLine::AppendRgbColor(codes, color);
    DisplayLine::AppendText(codes, m_strPath);
    DisplayLine::AppendCommand(codes, DLC_DEFAULT_COLOR);
    if (!GetCaption().empty())
        codes += " - ";
    return codes + CElementData::GetSelectorLineCodes();
}

void CFileLinkData::GetCaptionWithPath(std::string& out, int maxLength)
{
    if (GetElementOptions().showExternalPaths && !IsInsideFolderLink()) {
        if (!out.empty())
            out += " - ";
        out += m_strPath;
    }
    // The limit is applied after the base's part, to the whole string with what the caller had in
    // it. With out "A", path "/x/y" and limit 5 the result is "A - /"; a negative limit cuts
    // nothing.
    CElementData::GetCaptionWithPath(out, -1);
    if (maxLength >= 0 && int(out.size()) > maxLength)
        out.resize(size_t(maxLength));
}

bool CFileLinkData::OnSelectorKey(int key)
{
    if (key == 13) {
        OpenItem();
        return true;
    }
    return CElementData::OnSelectorKey(key);
}

void CFileLinkData::SetCaption(const std::string& text)
{
    // The rename works on a copy of the path and comes first, so when it fails the link keeps its
    // old path and caption.
    std::string path = m_strPath;
    if (!RenameExternalFile(text, path))
        return;
    m_strPath = path;
    CElementData::SetCaption(text);
}

std::string CFileLinkData::GetIconTip(int icon)
{
    switch (icon) {
    case 66:
    case 67:
        return m_bBroken ? "Broken File Link: file on disk not found."
                         : "File Link: Shortcut to a file or a directory on disk.";
    case 73:
    case 74:
        return CElementData::GetIconTip(icon);
    default:
        return m_strPath;
    }
}

bool CFileLinkData::IsSameAs(CElementData* other)
{
    // The cast gives null for null or another kind. Paths are compared byte for byte, so "/a/b"
    // and "/a/./b" differ.
    auto* link = dynamic_cast<CFileLinkData*>(other);
    return link && CElementData::IsSameAs(other) && link->m_strPath == m_strPath;
}

// Adds the link's refusals to the base's answer. A firm refusal by the base stands, but its
// permission can still become a refusal below. The flag behind answered, which may be null, tells
// whether the answer is final.
bool CFileLinkData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    bool decided = false;
    const bool allowed = CElementData::IsOperationAllowed(query, &decided);
    auto final = [answered](bool answer) {
        if (answered)
            *answered = true;
        return answer;
    };
    if (decided && !allowed)
        return final(false);
    const bool inFolderLink = IsInsideFolderLink();
    if (query.action == Op::ChangeInto) {
        switch (query.arg) {
        case ET_NOTE:
        case ET_TOPIC:
        case ET_FORM:
        case ET_DATABASE:
        case 48:
            return final(false);
        // Where these are allowed, the kinds' own conversions decide.
        case ET_WEB_PAGE:
            if (inFolderLink)
                return final(false);
            break;
        case ET_IMAGE:
            if (inFolderLink || !IsImageFileName(m_strPath))
                return final(false);
            break;
        default:
            break;
        }
        if (answered)
            *answered = decided;
        return allowed;
    }
    if (query.action == Op::Cut && inFolderLink)
        return final(false);
    if (answered)
        *answered = decided;
    return allowed;
}

// Inside a folder link the file goes first: without a parent topic, or when the file cannot be
// moved, the answer is 0 and the link stays. No member is used after the removal.
int CFileLinkData::DeleteWithConfirm(bool silent)
{
    if (!IsInsideFolderLink())
        return CElementData::DeleteWithConfirm(silent);
    CCollectionData* parent = GetParent() ? GetParent()->AsCollection() : nullptr;
    if (!parent || !TopicsHost().fileLinks.Get().MoveToTrash(m_strPath))
        return 0;
    parent->RemoveChildWithClones(this, true);
    return 1;
}
