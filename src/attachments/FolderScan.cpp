#include "attachments/FolderScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/ExternalRequests.h"
#include "attachments/AttachmentsHost.h"
#include "foundation/UtilFiles.h"
#include "platform/AsciiText.h"

namespace {

constexpr int kMaxScanDepth = 32;

std::string LowerExtension(const std::string& path)
{
    return LowerAscii(GetExtension(GetFileNamePart(path)));
}

std::string Join(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    if (!path.empty() && !IsPathSeparator(path.back()))
        path += '/';
    return path + name;
}

struct CFolderId {
    dev_t dev;
    ino_t ino;
};
thread_local std::vector<CFolderId> t_scanStack;

} // namespace

int GetScanSearchType(const std::string& path)
{
    if (!AttachmentsHost().folderItems.Get().CanShowFileType(GetFileTypeFromExtension(path)))
        return 0x4000;
    const std::string ext = LowerExtension(path);
    static const char* const notes[] = {"txt", "csv", "rtf"};
    static const char* const images[] = {"jpg", "jpeg", "jpe", "png", "bmp", "gif", "wmf"};
    for (const char* e : notes)
        if (ext == e)
            return 32;
    for (const char* e : images)
        if (ext == e)
            return 1024;
    static const std::string textList = "txt;asc;ini;inf;m3u;c;cpp;cxx;tli;h;tlh;inl;rc";
    if (!ext.empty() && textList.find(ext) != std::string::npos)
        return 32;
    return 0x4000;
}

CFolderLinkData::CSearchFile::CSearchFile(std::string filePath, int type)
    : path(std::move(filePath)), name(GetPathDisplayName(path)), searchType(type)
{
}

int CFolderLinkData::CSearchFolder::Scan(bool recursive, bool restrict, CFolderLinkData* link, int depth)
{
    struct stat self {};
    if (::stat(path.c_str(), &self) != 0)
        return InScope() ? 1 : 0;
    // A link that leads back up the tree, or a tree too deep, is listed as an empty folder.
    for (const CFolderId& id : t_scanStack)
        if (id.dev == self.st_dev && id.ino == self.st_ino)
            return InScope() ? 1 : 0;
    if (depth >= kMaxScanDepth)
        return InScope() ? 1 : 0;
    t_scanStack.push_back({self.st_dev, self.st_ino});
    int count = InScope() ? 1 : 0;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string entryName = entry->d_name;
            if (entryName == "." || entryName == "..")
                continue;
            const std::string entryPath = Join(path, entryName);
            CElementData* child = link ? link->FindChildByPath(entryPath) : nullptr;
            struct stat st {};
            const bool isFolder = ::stat(entryPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            if (isFolder) {
                auto folder = std::make_unique<CSearchFolder>(entryPath);
                CFolderLinkData* childLink = child ? child->AsFolderLink() : nullptr;
                if (childLink && childLink->IsFilterMarked())
                    folder->flags |= ScanFlag::MarkedInTree;
                if (restrict && !(folder->flags & ScanFlag::MarkedInTree))
                    folder->flags &= ~ScanFlag::InScope;
                if (recursive) {
                    const int inner = folder->Scan(true, restrict, childLink, depth + 1);
                    if (inner < 0) {
                        ::closedir(dir);
                        t_scanStack.pop_back();
                        return -1;
                    }
                    if (folder->InScope())
                        count += inner;
                }
                folders.push_back(std::move(folder));
            } else {
                auto file = std::make_unique<CSearchFile>(entryPath, GetScanSearchType(entryPath));
                if (child && child->IsFilterMarked())
                    file->flags |= ScanFlag::MarkedInTree;
                if (restrict && !(file->flags & ScanFlag::MarkedInTree))
                    file->flags &= ~ScanFlag::InScope;
                if (file->InScope())
                    ++count;
                files.push_back(std::move(file));
            }
        }
        ::closedir(dir);
    }
    t_scanStack.pop_back();
    return count;
}

int CFolderLinkData::CSearchFolder::Mark(bool restrict, bool isRoot)
{
    if (restrict && !(flags & ScanFlag::MarkedInTree) && !isRoot) {
        flags &= ~ScanFlag::InScope;
        return 0;
    }
    flags |= ScanFlag::InScope;
    int count = 1;
    for (auto& folder : folders)
        count += folder->Mark(restrict, false);
    for (auto& file : files) {
        if (restrict && !(file->flags & ScanFlag::MarkedInTree)) {
            file->flags &= ~ScanFlag::InScope;
        } else {
            file->flags |= ScanFlag::InScope;
            ++count;
        }
    }
    return count;
}

void CFolderLinkData::CSearchFolder::ResetHits()
{
    constexpr uint32_t hits = ScanFlag::Hit | ScanFlag::NameHit | ScanFlag::ContentHit;
    flags &= ~hits;
    for (auto& file : files)
        file->flags &= ~hits;
    for (auto& folder : folders)
        folder->ResetHits();
}

int CFolderLinkData::CSearchFolder::CountFiles() const
{
    int count = int(files.size());
    for (const auto& folder : folders)
        count += folder->CountFiles();
    return count;
}

// ---- The folder link's side ----

int CFolderLinkData::Scan(bool recursive, CSearch* search, bool restrictToMarked)
{
    (void)search; // hits and scope by kind come with the search
    CElementLocker lock(this);
    lock.Lock(-1);
    if (m_pScanTree && (!recursive || (m_nFlags & FL_SCANNED_RECURSIVELY))) {
        m_nScanResult = m_pScanTree->Mark(restrictToMarked, true);
        return m_nScanResult;
    }
    if (m_pScanTree)
        DropScanTree(false);
    m_pScanTree = std::make_unique<CSearchFolder>(m_strFolderPath);
    SetLinkFlag(FL_SCANNED_RECURSIVELY, recursive);
    RaiseBusy();
    m_nScanResult = m_pScanTree->Scan(recursive, restrictToMarked, this);
    return m_nScanResult;
}

void CFolderLinkData::DropScanTree(bool children)
{
    CElementLocker lock(this);
    lock.Lock(-1);
    if (children)
        for (CElementData* child : m_Children)
            if (CFolderLinkData* folder = child ? child->AsFolderLink() : nullptr)
                folder->DropScanTree(true);
    if (!m_pScanTree)
        return;
    m_pScanTree.reset();
    LowerBusy();
}

int CFolderLinkData::ConvertInto(int typeCode, int arg)
{
    if (typeCode == ET_TOPIC)
        return ConvertToTopic();
    return CCollectionData::ConvertInto(typeCode, arg);
}

int CFolderLinkData::ConvertToTopic() { return AttachmentsHost().folderImport.Get().ImportFolderAsTopic(*this); }
