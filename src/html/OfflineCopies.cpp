/*
 * Keeps saved web pages in memory by address and writes them out again as temporary pages for
 * viewing. A saved file is read, its pictures are collected into the copy's own topic, and its
 * HTML is held as text; showing the copy writes that text, with the picture rule added, and then
 * the picture files. The map finds copies through hash buckets, and storing, copying and archiving
 * walk the same buckets. A copy lists the files written for it and deletes them when it is
 * destroyed, so removing an entry also clears its files from disk.
 */
#include "html/OfflineCopies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/AppSettings.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "html/HtmlImages.h"
#include "html/HtmlPolicy.h"
#include "platform/Archive.h"
#include "platform/CompactInt.h"
#include "platform/TempFolder.h"
#include "platform/AsciiText.h"

namespace {

// Shared by the whole process and atomic, so copies made on different threads still get different
// numbers for their page names.
std::atomic<unsigned long> s_nextNumber{1};

// The case folding here has to agree with HashKey, or equal addresses would land in different
// buckets and not be found.
bool SameAddress(const std::string& a, const std::string& b) { return EqualsNoCaseAscii(a, b); }

// Only a regular file is read, so a folder or a pipe is refused before it is opened. CR LF becomes
// LF while a lone CR stays.
bool ReadTextFile(const std::string& path, std::string& text)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    text.clear();
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    // The page ends at its first zero byte, as a text read would.
    text.resize(std::min(text.size(), text.find('\0')));
    return true;
}

bool WriteWhole(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from where it stopped; empty
        // bytes succeed without a call.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// A temporary file of the private folder, made anew (never truncated in place, which makes the
// file system flush it) and written without a sync: it lives only while its copy does.
bool WriteTempFile(const std::string& path, const std::string& bytes)
{
    ::unlink(path.c_str());
    // O_EXCL and O_NOFOLLOW make the open fail when something, a link included, has taken the name
    // again since the unlink.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteWhole(fd, bytes);
    // close stands first in the test, so it runs even after a failed write, and its own error
    // counts as a failure too.
    return ::close(fd) == 0 && written;
}

// The file name a picture is written under: the name its page reference uses, never a path.
std::string PictureFileName(CElementData& item, const CFileAttachment& file)
{
    std::string name = item.GetCaption();
    if (name.empty())
        name = file.GetFileName();
    // Both separators count, so "img\a/b.png" gives "b.png"; a name ending in a separator becomes
    // empty and the caller skips that picture.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    return name.empty() ? std::string() : SanitiseFileName(name);
}

} // namespace

// ---- one copy ------------------------------------------------------------------------------------

COfflineContent::COfflineContent() : m_number(s_nextNumber++) {}

namespace {

// Keeps each path once, since a copy shown again writes to the same names.
void Remember(std::vector<std::string>& files, const std::string& path)
{
    if (std::find(files.begin(), files.end(), path) == files.end())
        files.push_back(path);
}

} // namespace

COfflineContent::~COfflineContent()
{
    for (const std::string& path : m_tempFiles)
        ::unlink(path.c_str());
}

bool COfflineContent::LoadFromFile(const std::string& path, const std::string& address)
{
    // The file is read before the old pictures go, so that a bad file loses nothing.
    std::string html;
    if (!ReadTextFile(path, html))
        return false;
    // A page read back from the browser may carry the picture rule its temporary page was given.
    html = WithoutPicturePolicy(html);
    m_resources.DeleteAllChildren();
    CollectHtmlImages(html, m_resources, address, true);
    // The move comes last because the collecting still reads html.
    m_html = std::move(html);
    return true;
}

// An empty result means that there is no page; a picture that cannot be written is merely left
// out. Files of an earlier call are replaced under their names and stay listed until the copy
// goes.
std::string COfflineContent::WriteTempPage()
{
    const std::string folder = GetPrivateTempFolder();
    if (folder.empty())
        return std::string();
    // A copy is received HTML: its web pictures load only while they are to be shown.
    CBrowserPolicy policy;
    policy.received = true;
    policy.showExternalImages = theAppSettings.showExternallyReferencedImages;
    // The rule goes only into the written page. m_html stays without it, so each showing follows
    // the setting of that moment.
    const std::string page = WithPicturePolicy(m_html, policy);
    // The same copy keeps its page name; a new one gets a name no other file has.
    bool written = !m_pagePath.empty() && WriteTempFile(m_pagePath, page);
    // Reached on the first showing, or when the earlier page cannot be written again. Copy number
    // 26 asks for the name KV_OC1A.html.
    if (!written) {
        char name[40];
        std::snprintf(name, sizeof name, "KV_OC%lX.html", m_number);
        m_pagePath = CreateExclusiveFile(folder, name);
        if (m_pagePath.empty())
            return std::string();
        written = WriteTempFile(m_pagePath, page);
    }
    // Listed before the check, so that a page only partly written is still deleted with the copy.
    Remember(m_tempFiles, m_pagePath);
    if (!written)
        return std::string();

    if (m_resources.GetChildCount() > 0) {
        // The name is joined without a separator, so this relies on the private folder's path
        // ending in a slash.
        const std::string images = folder + "KV_TMP/";
        if (MakeUserOnlyFolder(images)) {
            // The children are taken from last to first, and a later write replaces an earlier
            // one: when children 0 and 2 are both "logo.gif", child 0 is the one that remains.
            for (int i = m_resources.GetChildCount() - 1; i >= 0; --i) {
                CElementData* child = m_resources.GetChildAt(i);
                CAttachmentData* attachment = child ? child->AsAttachment() : nullptr;
                if (!attachment)
                    continue;
                const CFileAttachment* file = attachment->GetAttachment();
                if (!file)
                    continue;
                const std::string name = PictureFileName(*child, *file);
                if (name.empty())
                    continue;
                const std::string imagePath = images + name;
                const std::string* bytes = file->GetBytes();
                if (bytes && WriteTempFile(imagePath, *bytes))
                    Remember(m_tempFiles, imagePath);
            }
        }
    }
    return m_pagePath;
}

// ---- the map ---------------------------------------------------------------------------------------

unsigned COfflineContentMap::HashKey(const std::string& key)
{
    uint32_t h = 0;
    // The cast to signed char makes bytes from 0x80 up count the same on every platform, and the
    // unsigned sum simply wraps. For "ab": 33 * 65 + 66 = 2211, and 2211 modulo 17 is bucket 1.
    for (char c : key)
        h = 33u * h + uint32_t(int32_t(static_cast<signed char>(UpperAscii(c))));
    return h % kBuckets;
}

COfflineContentMap::CEntry* COfflineContentMap::Find(const std::string& address) const
{
    // Find is const yet returns a writable entry, so that the const lookups and the changing
    // methods can share it.
    auto& bucket = const_cast<std::list<CEntry>&>(m_buckets[HashKey(address)]);
    for (CEntry& entry : bucket)
        if (SameAddress(entry.key, address))
            return &entry;
    return nullptr;
}

// Does not look for an existing entry: callers use Find first, or the address would stand twice.
// The returned reference outlives changes to other entries, because the content sits behind its
// own pointer.
COfflineContent& COfflineContentMap::Add(const std::string& address)
{
    auto& bucket = m_buckets[HashKey(address)];
    bucket.push_front(CEntry{address, std::make_unique<COfflineContent>()});
    ++m_count;
    return *bucket.front().content;
}

bool COfflineContentMap::HasContent(const std::string& address) const { return Find(address) != nullptr; }

COfflineContent* COfflineContentMap::Lookup(const std::string& address) const
{
    CEntry* entry = Find(address);
    return entry ? entry->content.get() : nullptr;
}

// A known address is loaded in place and keeps its number and page name. A new copy is loaded
// before it enters the map, so a bad file leaves no empty entry.
bool COfflineContentMap::StoreFromFile(const std::string& address, const std::string& path)
{
    if (CEntry* entry = Find(address))
        return entry->content->LoadFromFile(path, address);
    auto content = std::make_unique<COfflineContent>();
    if (!content->LoadFromFile(path, address))
        return false;
    auto& bucket = m_buckets[HashKey(address)];
    bucket.push_front(CEntry{address, std::move(content)});
    ++m_count;
    return true;
}

// Asking for an unknown address changes the map: the empty copy made for it stays, is counted and
// will be stored.
std::string COfflineContentMap::GetTempPage(const std::string& address)
{
    CEntry* entry = Find(address);
    COfflineContent& content = entry ? *entry->content : Add(address);
    return content.WriteTempPage();
}

bool COfflineContentMap::RemoveContent(const std::string& address)
{
    auto& bucket = m_buckets[HashKey(address)];
    for (auto it = bucket.begin(); it != bucket.end(); ++it)
        if (SameAddress(it->key, address)) {
            bucket.erase(it);
            --m_count;
            return true;
        }
    return false;
}

void COfflineContentMap::RemoveAll()
{
    for (auto& bucket : m_buckets)
        bucket.clear();
    m_count = 0;
}

std::vector<std::string> COfflineContentMap::GetAddresses() const
{
    std::vector<std::string> keys;
    for (const auto& bucket : m_buckets)
        for (const CEntry& entry : bucket)
            keys.push_back(entry.key);
    return keys;
}

// The target's entries under other addresses stay. A copy there keeps its own number and list of
// temporary files, as only HTML and pictures are taken over.
void COfflineContentMap::CopyInto(COfflineContentMap& target) const
{
    for (const auto& bucket : m_buckets)
        for (const CEntry& entry : bucket) {
            CEntry* there = target.Find(entry.key);
            COfflineContent& copy = there ? *there->content : target.Add(entry.key);
            copy.SetHtml(entry.content->GetHtml());
            copy.GetResources().ReplaceChildrenWithClones(&entry.content->GetResources());
        }
}

int32_t COfflineContentMap::GetContentArchiveSize()
{
    // Summed in 64 bits and capped on return, so a large map cannot turn into a negative size. The
    // keys and the count are not included.
    int64_t size = 0;
    for (auto& bucket : m_buckets)
        for (CEntry& entry : bucket)
            size += int64_t(ArchiveStringSize(entry.content->GetHtml())) + entry.content->GetResources().GetArchiveSize();
    return int32_t(std::min<int64_t>(size, INT32_MAX));
}

void COfflineContentMap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Reading takes exactly this many entries, so m_count must match what the buckets hold.
        ar.WriteCount(DWORD(m_count));
        for (auto& bucket : m_buckets)
            for (CEntry& entry : bucket) {
                ar.WriteString(entry.key);
                ar.WriteString(entry.content->GetHtml());
                entry.content->GetResources().Serialize(ar);
            }
        return;
    }
    // Reading replaces the whole map, and the temporary files of the old copies go with them.
    RemoveAll();
    const DWORD count = ar.ReadCount();
    // Every entry takes at least a byte for each of its two strings and its topic.
    ar.EnsureAvailable(ULONGLONG(count) * 3);
    for (DWORD i = 0; i < count; ++i) {
        std::string key = ar.ReadString();
        // Filled outside the map, so an error thrown midway leaves no half-read entry there.
        auto content = std::make_unique<COfflineContent>();
        content->SetHtml(ar.ReadString());
        content->GetResources().Serialize(ar);
        // An address that comes twice, perhaps in another letter case, keeps its first key, takes
        // the later content and is counted once.
        if (CEntry* entry = Find(key)) {
            entry->content = std::move(content);
            continue;
        }
        // The bucket is chosen before key is moved away; hashing it afterwards would read a
        // moved-from string.
        auto& bucket = m_buckets[HashKey(key)];
        bucket.push_front(CEntry{std::move(key), std::move(content)});
        ++m_count;
    }
}
