/*
 * Searches the folders on disk behind a folder link without first making an item for each file.
 * SearchStep reads the folder into a tree of CSearchFolder and CSearchFile entries, MatchSearch
 * tests their names and contents and leaves hit flags on them, and ApplyFilter turns the hits into
 * child items and drops the tree. The tree is kept between tests, so another key needs no new
 * scan, and the link stays busy until DropScanTree. A folder link whose kind or mark keeps it out
 * of the search is handled by the plain element search.
 */
#include "attachments/FolderScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <new>
#include <utility>

#include "app/ExternalRequests.h"
#include "attachments/AttachmentsHost.h"
#include "elements/ElemReplace.h"
#include "elements/ElementsHost.h"
#include "elements/SearchQuery.h"
#include "foundation/UtilFiles.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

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

// Device and inode identify a folder whatever path or link led to it.
struct CFolderId {
    dev_t dev;
    ino_t ino;
};
// The folders from the scan's root down to the one being read. Only ancestors are on it, so two
// links side by side to one folder are both followed, while a link to a parent is stopped. Each
// thread has its own stack, which keeps simultaneous scans apart.
thread_local std::vector<CFolderId> t_scanStack;

constexpr int32_t kFolderLinkKind = 128;
// Counted down once per entry. Escape is first looked for at step 16383 and then every 16384
// steps, so the check costs little in large folders.
constexpr int32_t kEscCountdownStart = 0x3FFF;
constexpr int32_t kEscCountdownReload = 0x4000;

// One step of a scan that a search watches: false when Escape ends it.
bool ScanStepGoesOn(CSearchQuery* search)
{
    if (!search)
        return true;
    const int32_t before = search->m_nStepCounter--;
    if (before == 1) {
        if (search->IsEscapePending())
            return false;
        search->m_nStepCounter = kEscCountdownReload;
    }
    // The low ten bits are zero once in 1024 steps, which sets the pace of the progress display.
    // The reload value 0x4000 meets this too, so a tick follows a passed Escape check.
    if ((search->m_nStepCounter & 0x3FF) == 0)
        search->ProgressTick();
    return true;
}

// The parts of a mask list ("*.txt;*.doc"); "*.*" and a trailing ".*" also take names
// without a dot.
bool NameMatchesMask(const std::string& mask, const std::string& name)
{
    // The part after the last semicolon ends at the mask's end, and start then lies beyond the
    // size, which ends the loop. Empty parts are skipped, so an empty mask matches no name.
    size_t start = 0;
    while (start <= mask.size()) {
        size_t end = mask.find(';', start);
        if (end == std::string::npos)
            end = mask.size();
        std::string part = mask.substr(start, end - start);
        start = end + 1;
        while (!part.empty() && part.front() == ' ')
            part.erase(part.begin());
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        if (part.empty())
            continue;
        if (::fnmatch(part.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
        // fnmatch wants the dot to be there. For "*.*" and the name "README" the first test fails;
        // cut down to "*", the part matches. In the same way "readme.*" takes "README", as case is
        // ignored.
        if (part.size() >= 2 && part.compare(part.size() - 2, 2, ".*") == 0 &&
            name.find('.') == std::string::npos &&
            ::fnmatch(part.substr(0, part.size() - 2).c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    }
    return false;
}

// Whether the bytes hold text beyond ASCII that is well-formed UTF-8 (the shortest forms of
// characters up to U+10FFFF, no surrogates).
bool IsUtf8BeyondAscii(const std::string& bytes)
{
    // Pure ASCII answers false, since it reads the same in either encoding and needs no
    // conversion.
    bool beyond = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        beyond = true;
        size_t length = 0;
        char32_t c = 0;
        // Lead bytes C0 and C1 could only start overlong forms, and those above F4 lie beyond
        // U+10FFFF, so they fall to the last branch. The bytes C3 A9 give the length 2 and the
        // start value 3.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, c = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, c = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, c = lead & 0x07;
        else
            return false;
        if (i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: after C3 with its value 3, A9 gives 3 * 64 + 41 =
            // 233, which is U+00E9.
            c = (c << 6) | (next & 0x3F);
        }
        // The ranges of the lead bytes alone still let through overlong forms such as E0 80 80,
        // which decodes to 0, as well as surrogates. The decoded value settles it.
        if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        i += length;
    }
    return beyond;
}

// The matches of the search in a name on disk, read as the caption of its item would be.
int CountNameMatches(CSearchQuery& search, const std::string& name)
{
    return CountTextMatches(search, Utf8ToCodePage(name));
}

} // namespace

// Gives the value that is later put to MatchesKind for a file. A type that cannot be shown gets
// 0x4000 before its extension is looked at; extensions are compared in lower case, so "JPG" and
// "jpg" both give 1024.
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

// The name is taken from the member path, as the parameter has been moved from by then. This needs
// path to be declared before name in the class, because members are initialised in the order of
// declaration.
CFolderLinkData::CSearchFile::CSearchFile(std::string filePath, int type)
    : path(std::move(filePath)), name(GetPathDisplayName(path)), searchType(type)
{
}


std::string FileTextForSearch(const std::string& bytes)
{
    // UTF-8 text is read in the code page of the program's texts, so that its keys meet it.
    const std::string converted = IsUtf8BeyondAscii(bytes) ? Utf8ToCodePage(bytes) : std::string();
    // An empty result also covers a conversion that yielded nothing; the raw bytes are searched
    // then.
    const std::string& source = converted.empty() ? bytes : converted;
    std::string text;
    text.reserve(source.size());
    for (const char c : source) {
        const auto byte = static_cast<unsigned char>(c);
        // Line ends become a bare line feed: "a\r\nb" is searched as "a\nb". Tabs and line feeds
        // stay as they are.
        if (byte == '\r')
            continue;
        // Bytes below the tab are the note text's commands and marks.
        text += byte < 0x09 ? ' ' : c;
    }
    return text;
}

// Counts matches in plain text. A key that asks for styles cannot match here, as the text carries
// none. Without IsCountAll the answer is at most 1.
int CountTextMatches(CSearchQuery& search, const std::string& text)
{
    if (search.GetKey().HasStyleCriteria())
        return 0;
    const int32_t length = int32_t(std::min<size_t>(text.size(), size_t(INT32_MAX)));
    // The start offset of the query is brought into the range 0 to length, so the pointer handed
    // to MatchText stays inside the text.
    int32_t from = std::min(std::max(search.GetTextStartOffset(), 0), length);
    int count = 0;
    while (from <= length) {
        int32_t matchLength = 0;
        const int32_t at = search.MatchText(text.data() + from, length - from, nullptr, true, matchLength);
        if (at < 0)
            break;
        ++count;
        // A match of length 0 would leave the position where it is and repeat for ever, so it ends
        // the count.
        if (!search.IsCountAll() || matchLength <= 0)
            break;
        // The found position counts from the current start, not from the start of the text. With
        // "abab" and the key "ab", the search goes on at 2 and then at 4, so matches do not
        // overlap.
        from += at + matchLength;
    }
    return count;
}

int SearchFileOnDisk(CSearchQuery& search, const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a pipe that nobody writes to, and O_NOCTTY keeps a
    // terminal from becoming the program's own. Neither is a regular file, so both are dropped
    // after fstat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat st {};
    // The open descriptor is asked rather than the path, so the checks hold for the very file that
    // is read. The size limit also bounds the buffer below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxSearchedFileSize) {
        ::close(fd);
        return 0;
    }
    std::string bytes(size_t(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A signal can interrupt the read before any byte arrives; that is no error, and the read
        // is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    bytes.resize(done); // a file that shrank meanwhile is searched as it was read
    return CountTextMatches(search, FileTextForSearch(bytes));
}

// Makes the item for a file, owned by the caller until it is appended. A type that cannot be
// shown, type 1, or a CreateItemForFile that returns nothing all end in a plain file link. Null is
// left for lack of memory.
CElementData* NewFolderItemForFile(const std::string& path, const std::string& caption)
{
    int type = GetFileTypeFromExtension(path);
    if (AttachmentsHost().folderItems.Get().CanShowFileType(type)) {
        if (type == 2)
            type = 0;
        if (type != 1)
            if (CElementData* item = AttachmentsHost().folderItems.Get().CreateItemForFile(path, type))
                return item;
    }
    auto* link = new (std::nothrow) CFileLinkData;
    if (!link)
        return nullptr;
    // The qualified call runs the CElementData version directly, past any override in a derived
    // class.
    link->CElementData::SetCaption(caption);
    link->SetPath(path);
    return link;
}

// Answers 1 or 0 for the file, however many matches it has; the matches themselves go to
// AddOccurrences. A key found three times in the text gives the answer 1 and three occurrences.
// Report mode reads the flags of the last test and leaves the query's count alone.
int CFolderLinkData::CSearchFile::Search(CSearchQuery& search, EScanMode mode)
{
    if (!InScope())
        return 0;
    int found = 0;
    if (mode == EScanMode::Test && (flags & ScanFlag::MatchesMask)) {
        if (search.SearchesCaptions()) {
            found = CountNameMatches(search, name);
            if (found > 0)
                flags |= ScanFlag::Hit | ScanFlag::NameHit;
        }
        // The file is opened only when its name has not matched already, so a name hit saves
        // reading the contents.
        if (found == 0 && search.SearchesTexts()) {
            found = SearchFileOnDisk(search, path);
            if (found > 0)
                flags |= ScanFlag::Hit | ScanFlag::ContentHit;
        }
    }
    const int answer = (IsHit() || mode == EScanMode::All) ? 1 : 0;
    if (mode == EScanMode::Test) {
        search.AddOccurrences(answer ? std::max(found, 1) : 0);
        // A key press waiting for the program ends the test of the folder's files.
        if (search.IsKeyDownPending())
            search.SetAborted(true);
    }
    return answer;
}

// Fills the tree from disk and answers how many entries are in scope, this folder included, or -1
// when Escape ended it. Entries out of scope are stored too, together with their mark in the item
// tree, so that Mark can later apply other limits without reading the disk again.
int CFolderLinkData::CSearchFolder::Scan(bool recursive, bool restrict, CFolderLinkData* link, CSearchQuery* search,
                                         int depth)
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
    // Pushed only after the early returns above, and popped at the single exit below, so the stack
    // stays balanced even when the scan is ended by Escape.
    t_scanStack.push_back({self.st_dev, self.st_ino});
    const bool foldersTakePart = !search || search->MatchesKind(kFolderLinkKind);
    int count = InScope() ? 1 : 0;
    bool aborted = false;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string entryName = entry->d_name;
            if (entryName == "." || entryName == "..")
                continue;
            if (!ScanStepGoesOn(search)) {
                aborted = true;
                break;
            }
            const std::string entryPath = Join(path, entryName);
            // Below a folder without an item there is no link to ask. Nothing there counts as
            // marked, and a restricted scan leaves it out of scope.
            CElementData* child = link ? link->FindChildByPath(entryPath) : nullptr;
            struct stat st {};
            // stat follows links, so a link to a folder is scanned as a folder. An entry whose
            // stat fails, such as a broken link, is listed as a file.
            const bool isFolder = ::stat(entryPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            if (isFolder) {
                auto folder = std::make_unique<CSearchFolder>(entryPath);
                CFolderLinkData* childLink = child ? child->AsFolderLink() : nullptr;
                if (childLink && childLink->IsFilterMarked())
                    folder->flags |= ScanFlag::MarkedInTree;
                if ((restrict && !(folder->flags & ScanFlag::MarkedInTree)) || !foldersTakePart)
                    folder->flags &= ~ScanFlag::InScope;
                if (recursive) {
                    // A negative result is Escape passed up through the levels. The partly filled
                    // folder is still kept in the tree.
                    const int inner = folder->Scan(true, restrict, childLink, search, depth + 1);
                    if (inner < 0) {
                        folders.push_back(std::move(folder));
                        aborted = true;
                        break;
                    }
                    // Entries below a folder that is out of scope are not counted, since Search
                    // does not enter such a folder either.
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
                if (search && !search->MatchesKind(uint32_t(file->searchType)))
                    file->flags &= ~ScanFlag::InScope;
                if (file->InScope())
                    ++count;
                files.push_back(std::move(file));
            }
        }
        ::closedir(dir);
    }
    t_scanStack.pop_back();
    return aborted ? -1 : count;
}

// Applies new limits to a tree that is already read and answers the new count. A root with two
// matching files and one excluded subfolder gives 3. The root itself always takes part.
int CFolderLinkData::CSearchFolder::Mark(bool restrict, bool isRoot, CSearchQuery* search)
{
    const bool foldersTakePart = !search || search->MatchesKind(kFolderLinkKind);
    if (!isRoot && ((restrict && !(flags & ScanFlag::MarkedInTree)) || !foldersTakePart)) {
        // The flags further down keep their old values, which does no harm as Search stops at this
        // folder.
        flags &= ~ScanFlag::InScope;
        return 0;
    }
    flags |= ScanFlag::InScope;
    int count = 1;
    for (auto& folder : folders)
        count += folder->Mark(restrict, false, search);
    for (auto& file : files) {
        const bool out = (restrict && !(file->flags & ScanFlag::MarkedInTree)) ||
                         (search && !search->MatchesKind(uint32_t(file->searchType)));
        if (out) {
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
    flags &= ~ScanFlag::Hits;
    for (auto& file : files)
        file->flags &= ~ScanFlag::Hits;
    for (auto& folder : folders)
        folder->ResetHits();
}

// Clears the last hits and prepares the mask flags: All lets each file pass, Test clears the flag
// so that Search lists the folder again, and Keep leaves it. Without kindMatch the subfolders lose
// only their own hits, since their contents are not searched.
void CFolderLinkData::CSearchFolder::ResetHits(bool kindMatch, EMaskState state)
{
    auto reset = [state](uint32_t& bits) {
        bits &= ~ScanFlag::Hits;
        if (state == EMaskState::All)
            bits |= ScanFlag::MatchesMask;
        else if (state == EMaskState::Test)
            bits &= ~ScanFlag::MatchesMask;
    };
    reset(flags);
    for (auto& file : files)
        reset(file->flags);
    for (auto& folder : folders) {
        if (kindMatch)
            folder->ResetHits(true, state);
        else
            folder->flags &= ~ScanFlag::Hits;
    }
}

// Counts the files of the whole tree, whether in scope or not.
int CFolderLinkData::CSearchFolder::CountFiles() const
{
    int count = int(files.size());
    for (const auto& folder : folders)
        count += folder->CountFiles();
    return count;
}

// Flags the files whose names fit the mask. An unreadable folder answers true but gets no flag, so
// its files do not match. Files that appeared after the scan have no entry and are passed over.
// False means that a key press broke off the listing.
bool CFolderLinkData::CSearchFolder::ListMask(CSearchQuery& search)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return true;
    std::vector<std::string> matching;
    int entries = 0;
    while (dirent* entry = ::readdir(dir)) {
        // A key press ends the listing; the folder is listed again by the next test.
        if (++entries % 8 == 0 && search.IsKeyDownPending()) {
            search.SetAborted(true);
            flags &= ~ScanFlag::MatchesMask;
            ::closedir(dir);
            return false;
        }
        const std::string entryName = entry->d_name;
        if (entryName != "." && entryName != ".." && NameMatchesMask(search.GetFileMask(), entryName))
            matching.push_back(Join(path, entryName));
    }
    ::closedir(dir);
    // binary_search needs the sorted order. The paths are built with Join just as in Scan, so
    // equal files give equal strings.
    std::sort(matching.begin(), matching.end());
    for (auto& file : files)
        if (std::binary_search(matching.begin(), matching.end(), file->path))
            file->flags |= ScanFlag::MatchesMask;
    flags |= ScanFlag::MatchesMask;
    return true;
}

// Answers the hits in this folder and below: a folder whose name matches and which holds two
// matching files gives 3. In Report mode the flags are counted again without testing anything.
int CFolderLinkData::CSearchFolder::Search(CSearchQuery& search, bool kindMatch, EScanMode mode, bool isRoot)
{
    if (!InScope())
        return 0;
    int named = 0;
    if (mode == EScanMode::Test && search.SearchesCaptions()) {
        named = CountNameMatches(search, name);
        if (named > 0)
            flags |= ScanFlag::Hit | ScanFlag::NameHit;
    }
    int answer = ((flags & ScanFlag::NameHit) || mode == EScanMode::All) ? 1 : 0;
    if (mode == EScanMode::Test)
        search.AddOccurrences(answer ? std::max(named, 1) : 0);
    if (kindMatch || isRoot) {
        // The missing flag means that the mask has not been applied here yet. It has to be before
        // the files are tested, as a file without the flag is skipped.
        if (mode == EScanMode::Test && !(flags & ScanFlag::MatchesMask))
            ListMask(search);
        for (auto& file : files) {
            if (search.IsAborted())
                break;
            answer += file->Search(search, mode);
        }
        for (auto& folder : folders) {
            if (search.IsAborted())
                break;
            answer += folder->Search(search, kindMatch, mode, false);
        }
    }
    // A hit further down also flags the folders above it, without counting them. MakeHitItems
    // needs this to find its way to the hit.
    if (answer > 0)
        flags |= ScanFlag::Hit;
    return answer;
}

// Counts what the search leaves out. A folder that is not entered counts as one, without its
// contents; entries missing only because they are unmarked are not counted when limitToMarked is
// set.
void CFolderLinkData::CSearchFolder::CountExcluded(CSearchQuery& search, CScanCounts& counts) const
{
    const bool foldersTakePart = search.MatchesKind(kFolderLinkKind);
    auto limitedAway = [&counts](const CSearchFile& entry) {
        return counts.limitToMarked && !(entry.flags & ScanFlag::MarkedInTree);
    };
    for (const auto& folder : folders) {
        if (!foldersTakePart) {
            ++counts.folders;
        } else if (!limitedAway(*folder)) {
            if (folder->InScope())
                folder->CountExcluded(search, counts);
            else
                ++counts.folders;
        }
    }
    for (const auto& file : files)
        if (!limitedAway(*file) && !search.MatchesKind(uint32_t(file->searchType)))
            ++counts.files;
}

// ---- The folder link's side ----

int CFolderLinkData::Scan(bool recursive, CSearchQuery* search, bool restrictToMarked)
{
    CElementLocker lock(this);
    lock.Lock(-1);
    const bool isStart = search && search->GetBase() == this;
    // A tree read with its subfolders also serves a flat request, but not the other way round.
    // Reuse adjusts the scope flags and does not touch the disk.
    if (m_pScanTree && (!recursive || (m_nFlags & FL_SCANNED_RECURSIVELY))) {
        m_pScanTree->rootFlags = isStart ? 1u : 0u;
        m_nScanResult = m_pScanTree->Mark(restrictToMarked, true, search);
        return m_nScanResult;
    }
    // Dropped through DropScanTree rather than simply replaced, so that LowerBusy answers the
    // earlier RaiseBusy.
    if (m_pScanTree)
        DropScanTree(false);
    m_pScanTree = std::make_unique<CSearchFolder>(m_strFolderPath);
    m_pScanTree->rootFlags = isStart ? 1u : 0u;
    SetLinkFlag(FL_SCANNED_RECURSIVELY, recursive);
    RaiseBusy();
    m_nScanResult = m_pScanTree->Scan(recursive, restrictToMarked, this, search);
    return m_nScanResult;
}

bool CFolderLinkData::IsInSearchScope(CSearchQuery* search)
{
    // A replace cannot change the files of a folder: the replace dialog never enters one.
    if (theReplaceMode && !IsFileManager())
        return false;
    return CCollectionData::IsInSearchScope(search);
}

bool CFolderLinkData::MatchesFilter(CSearchQuery* filter)
{
    // While a scan tree stands for the folder, its entries are searched in place of the children.
    if (filter && m_pScanTree)
        return false;
    return CCollectionData::MatchesFilter(filter);
}

// Starts a search in this folder link. The folder the search starts from is scanned even when
// folder links are not a wanted kind, but then without its subfolders. A folder below it needs
// both the kind and, with markedOnly, its mark; otherwise any old tree is dropped and the base
// class answers.
int CFolderLinkData::SearchStep(CSearchQuery* search, bool markedOnly)
{
    if (!search || !IsInSearchScope(search)) {
        DropScanTree(false);
        m_nScanResult = CElementData::SearchStep(search, markedOnly);
        return m_nScanResult;
    }
    const bool kindMatch = search->MatchesKind(kFolderLinkKind);
    if (search->GetBase() == this) {
        // Set only at the search's start folder, so that the folder links below go on with the
        // same countdown.
        search->m_nStepCounter = kEscCountdownStart;
    } else if (!kindMatch || (markedOnly && !IsFilterMarked())) {
        DropScanTree(false);
        m_nScanResult = CElementData::SearchStep(search, markedOnly);
        return m_nScanResult;
    }
    m_nScanResult = Scan(kindMatch, search, markedOnly);
    m_bScanKindMatch = kindMatch;
    // A new search has not applied its mask yet; the empty string makes the next mask count as a
    // new one.
    m_strLastSearchMask.clear();
    return m_nScanResult;
}

int CFolderLinkData::GetSearchCount(CSearchQuery* search)
{
    if (m_pScanTree)
        return m_nScanResult;
    return IsInSearchScope(search) ? 1 : 0;
}

// Tests the tree built by SearchStep, so without that step the answer is 0. A folder link that
// neither starts the search nor is a wanted kind is matched by its caption alone.
int CFolderLinkData::MatchSearch(CSearchQuery* search)
{
    if (!search)
        return 0;
    const bool kindMatch = search->MatchesKind(kFolderLinkKind);
    if (search->GetBase() != this && !kindMatch)
        return MatchCaption(search);
    CElementLocker lock(this);
    lock.Lock(-1);
    if (!m_pScanTree)
        return 0;
    EMaskState state = EMaskState::All;
    const std::string& mask = search->GetFileMask();
    if (!mask.empty()) {
        if (CompareNoCaseAscii(mask, m_strLastSearchMask) == 0) {
            state = EMaskState::Keep;
        } else {
            m_strLastSearchMask = mask;
            state = EMaskState::Test;
        }
    }
    m_pScanTree->ResetHits(kindMatch, state);
    m_bScanKindMatch = kindMatch;
    const EScanMode mode = search->HasNoCriteria() ? EScanMode::All : EScanMode::Test;
    return m_pScanTree->Search(*search, kindMatch, mode, true);
}

// Report mode looks only at the hit flags, so an empty query is enough and no occurrences are
// added.
int CFolderLinkData::GetSearchHitCount()
{
    CElementLocker lock(this);
    lock.Lock(-1);
    if (!m_pScanTree)
        return 0;
    // The entries the last test found; the search is not asked again.
    CSearchQuery none;
    return m_pScanTree->Search(none, m_bScanKindMatch, EScanMode::Report, true);
}

// Turns the last test's hits into filter marks, then passes the filter on to the children. The hit
// bits carry the result only while this runs: they are cleared, set again for hits, and put back
// to true on the way out.
bool CFolderLinkData::ApplyFilter(bool apply, CSearchQuery* search)
{
    constexpr uint32_t hitBits = State::SearchHit1 | State::SearchHit2;
    auto setLastResult = [this](bool on) {
        m_dwLayoutFlags = on ? m_dwLayoutFlags | LayoutFlag::LastFilterResult
                             : m_dwLayoutFlags & ~LayoutFlag::LastFilterResult;
    };
    if (apply && !IsInSearchScope(search)) {
        SetFilterMark(false);
        CElementData* start = search ? search->GetBase() : nullptr;
        // A folder that passed the last filter and lies directly below the search's start stays
        // visible, though collapsed.
        if ((m_dwLayoutFlags & LayoutFlag::LastFilterResult) && start && GetParentElement() == start &&
            !IsFileManager()) {
            SetFilterMark(true);
            m_dwDisplayState &= ~DS_EXPANDED_FILTER;
        } else {
            setLastResult(false);
        }
        SetStateBits(hitBits, true);
        DropScanTree(true);
        return true;
    }
    if (apply) {
        CElementLocker lock(this);
        lock.Lock(-1);
        if (m_pScanTree) {
            SetStateBits(hitBits, false);
            // MakeHitItems only sets bits, so those below have to be cleared first. The tree is
            // dropped after it, as it reads the entries.
            ClearChildHits();
            MakeHitItems(*m_pScanTree, m_bScanKindMatch, search && search->HasNoCriteria());
            setLastResult(HasState(State::SearchHit1));
            DropScanTree(false);
        } else if (IsFileManager()) {
            SetStateBits(hitBits, false);
        }
    }
    int marked = 0;
    for (int i = GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 1);
        if (!child)
            continue;
        child->ApplyFilter(apply, search);
        if (apply && child->IsFilterMarked())
            ++marked;
    }
    if (apply) {
        // A folder without a hit of its own stays visible when a child does, and is then shown
        // expanded.
        SetFilterMark((m_dwLayoutFlags & LayoutFlag::LastFilterResult) || marked > 0);
        if (marked > 0)
            m_dwDisplayState |= DS_EXPANDED_FILTER;
        else
            m_dwDisplayState &= ~DS_EXPANDED_FILTER;
        if (search && search->GetBase() == this) {
            // Hits whose files went since the scan leave again: a refresh in filter mode
            // removes the marked children that have no file.
            IElementHost& application = ElementsHost().application.Get();
            const bool filtering = application.IsFilterModeOn();
            application.SetFilterModeFlag(true);
            Refresh(false);
            application.SetFilterModeFlag(filtering);
        }
    }
    SetStateBits(hitBits, true);
    return true;
}

void CFolderLinkData::ClearChildHits()
{
    for (CElementData* child : m_Children) {
        if (!child)
            continue;
        child->SetStateBits(State::SearchHit1 | State::SearchHit2, false);
        if (CFolderLinkData* folder = child->AsFolderLink())
            folder->ClearChildHits();
    }
}

// Marks the children that stand for hits and makes the missing ones. A child already there for the
// path is reused, so no second item appears. With all set, the scope decides in place of the hits.
void CFolderLinkData::MakeHitItems(const CSearchFolder& folder, bool kindMatch, bool all)
{
    constexpr uint32_t hitBits = State::SearchHit1 | State::SearchHit2;
    if (!all && (folder.flags & ScanFlag::NameHit))
        SetStateBits(hitBits, true);
    auto append = [this](CElementData* item) {
        if (!item)
            return false;
        // The append may be refused, which shows in the parent. The item then still belongs to
        // this code, is deleted, and must not be used after a false answer.
        AppendChildWithClones(item);
        if (item->GetParentElement() != this) {
            delete item;
            return false;
        }
        return true;
    };
    for (const auto& file : folder.files) {
        if (!(all ? file->InScope() : file->IsHit()))
            continue;
        if (CElementData* child = FindChildByPath(file->path)) {
            child->SetStateBits(hitBits, true);
            continue;
        }
        CElementData* item = NewFolderItemForFile(file->path, Utf8ToCodePage(file->name));
        if (append(item))
            item->SetStateBits(hitBits, true);
    }
    for (const auto& sub : folder.folders) {
        if (!(all ? sub->InScope() && kindMatch : sub->IsHit()))
            continue;
        CElementData* child = FindChildByPath(sub->path);
        CFolderLinkData* link = child ? child->AsFolderLink() : nullptr;
        // An item that is no folder link stands at a folder's path. It is marked as it is, since
        // there is nothing to descend into.
        if (child && !link) {
            child->SetStateBits(hitBits, true);
            continue;
        }
        if (!link) {
            link = new (std::nothrow) CFolderLinkData;
            if (!link)
                continue;
            link->CElementData::SetCaption(Utf8ToCodePage(sub->name));
            link->SetFolderPath(sub->path);
            if (!append(link))
                continue;
        }
        if (kindMatch)
            link->MakeHitItems(*sub, true, all);
        else
            link->SetStateBits(State::SearchHit1, true);
    }
}

void CFolderLinkData::CountExcluded(CSearchQuery& search, CScanCounts& counts) const
{
    if (m_pScanTree)
        m_pScanTree->CountExcluded(search, counts);
}

// Adds to the caller's totals instead of setting them, so several folder links can be summed.
// Without a scan tree both stay as they were.
bool CFolderLinkData::CountUnsearchedEntries(CSearchQuery& search, bool limitToMarked, int& folders, int& files)
{
    if (!m_pScanTree)
        return false;
    CScanCounts counts;
    counts.limitToMarked = limitToMarked;
    CountExcluded(search, counts);
    folders += counts.folders;
    files += counts.files;
    return true;
}

void CFolderLinkData::ReleaseSearchData() { DropScanTree(false); }

// RaiseBusy was called once when the tree was made, so LowerBusy runs only if there is a tree to
// drop; a repeated call changes nothing. With children set, the folder links below give up their
// trees first.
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

// Only the change into a topic is handled here, by importing the folder; other types go to the
// base class.
int CFolderLinkData::ConvertInto(int typeCode, int arg)
{
    if (typeCode == ET_TOPIC)
        return ConvertToTopic();
    return CCollectionData::ConvertInto(typeCode, arg);
}

int CFolderLinkData::ConvertToTopic() { return AttachmentsHost().folderImport.Get().ImportFolderAsTopic(*this); }
