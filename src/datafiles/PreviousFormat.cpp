/*
 * Recognizes data files by extension, asks before older formats are upgraded, and converts files
 * of two foreign formats into current ones. A conversion first settles a free or approved .kvb
 * path, then reads the old file into this object's children, and last saves them under the new
 * path. Both readers pass single cards to the application host and gather the results in topics of
 * limited size. Since opening a file goes by the object's current path, that path is switched
 * between old and new along the way, and the order of those switches matters. The answer to a
 * batch upgrade question is shared by all threads until it is forgotten.
 */
#include "datafiles/PreviousFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileList.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileFormat.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "foundation/Threads.h"
#include "foundation/UtilText.h"
#include "platform/File.h"
#include "platform/AsciiText.h"

namespace {

// The last version that leads to the upgrade question: 86 asks, 87 does not.
constexpr int32_t kLastOldVersion = 86;
const char kUpgradeWarning[] =
    "Your data will be converted into a newer format and cannot be read by earlier versions of Korvane";
constexpr int kYesToAll = 100;
constexpr int kNoToAll = 101;

// 0 none, 1 every later file allowed, 2 every later file refused.
std::atomic<int> g_batchAnswer{0};

// A path of one character is kept, so the root "/" survives, while "/srv//" becomes "/srv".
std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

} // namespace

// Answers the file's version, or a negative code. The header readers work on m_pFile, so a
// temporary handle takes its place and the previous one is put back afterwards; an object that is
// already open keeps its handle and position.
FileResult CFileData::ReadHeader()
{
    auto file = std::make_unique<CFile>();
    CFileException error;
    if (!file->Open(GetFullPath().c_str(), CFile::modeRead | CFile::shareDenyNone, &error))
        return FileErrorFromException(error, FE_READING);
    std::unique_ptr<CFile> previous = std::move(m_pFile);
    m_pFile = std::move(file);
    int32_t code = ArchiveHeaderTag(false);
    if (code >= 0)
        code = ArchiveVersion(false);
    if (code >= 0)
        code = ArchiveFlags(false);
    // Abort closes the handle without throwing, so the previous one is restored below.
    if (m_pFile && m_pFile->IsOpen())
        m_pFile->Abort();
    m_pFile = std::move(previous);
    return code < 0 ? code : GetReadVersion();
}

// Until this is called, a "to all" answer also holds for later searches.
void ForgetUpgradeAnswers() { g_batchAnswer = 0; }

// A header that can't be read counts as consent: the question is only for files known to be of an
// old version.
bool ConfirmFetchedCopyUpgrade(const std::string& path)
{
    CFileData probe;
    probe.SetPath(path);
    const int32_t version = probe.ReadHeader();
    if (version < 0 || version > kLastOldVersion)
        return true;
    return SafeMessageBox(path + "\n\n" + kUpgradeWarning, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
}

// The version argument counts only when path is empty; otherwise the file's own header replaces
// it. An unreadable header gives -1, which passes without a question.
bool ConfirmFormatUpgrade(const std::string& path, int32_t version)
{
    const bool batch = IsSearchRunning();
    if (batch && g_batchAnswer != 0)
        return g_batchAnswer == 1;
    if (!path.empty()) {
        CFileData probe;
        probe.SetPath(path);
        const int32_t read = probe.ReadHeader();
        version = read < 0 ? -1 : read;
    }
    if (version > kLastOldVersion || version == -1)
        return true;
    std::string text = path.empty() ? std::string() : path + "\n\n";
    text += kUpgradeWarning;
    std::vector<CMessageButton> buttons = {{"&Yes", Msg::IdYes, true}};
    // The "to all" buttons appear only during a search, the one case in which their answer is
    // looked up again.
    if (batch)
        buttons.push_back({"Yes to &all", kYesToAll, false});
    buttons.push_back({"No", Msg::IdNo, false});
    if (batch)
        buttons.push_back({"N&o to All", kNoToAll, false});
    buttons.push_back({"&Cancel", Msg::IdCancel, false});
    const int answer = FoundationHost().messages.Get().AskWithButtons(text, buttons, CMessageOptions{});
    switch (answer) {
    case Msg::IdYes: return true;
    case kYesToAll: g_batchAnswer = 1; return true;
    case kNoToAll: g_batchAnswer = 2; return false;
    // No, Cancel and a closed box refuse this file only; nothing is remembered, so the next file
    // asks again.
    default: return false;
    }
}

// The list is separated by semicolons. Case is ignored for ASCII letters, and both kinds of slash
// compare equal.
bool IsInSharedFolders(const std::string& path, const std::string& sharedFolders)
{
    std::string full = LowerAscii(path);
    for (char& c : full)
        if (c == '\\')
            c = '/';
    size_t start = 0;
    // Start ends one past the size, which stops the loop. For "a;b" it goes 0, 2, 4, and 4 is
    // greater than 3.
    while (start <= sharedFolders.size()) {
        size_t end = sharedFolders.find(';', start);
        if (end == std::string::npos)
            end = sharedFolders.size();
        std::string entry = LowerAscii(sharedFolders.substr(start, end - start));
        start = end + 1;
        while (!entry.empty() && entry.front() == ' ')
            entry.erase(entry.begin());
        while (!entry.empty() && entry.back() == ' ')
            entry.pop_back();
        for (char& c : entry)
            if (c == '\\')
                c = '/';
        // Without its trailing slash the entry "/srv/team/" matches "/srv/team" and
        // "/srv/team/x.zq" but not "/srv/teamwork". The root keeps its slash and so needs its own
        // test below.
        entry = WithoutTrailingSeparators(entry);
        // An empty entry, as from ";;", would match every path as a prefix.
        if (entry.empty())
            continue;
        // The folder itself or anything below it, never a longer name that merely begins alike.
        if (full.compare(0, entry.size(), entry) == 0 &&
            (full.size() == entry.size() || full[entry.size()] == '/' || entry == "/"))
            return true;
    }
    return false;
}

// ---- Loading files of the older formats ----

namespace {

constexpr size_t kZqHeaderSize = 33;
constexpr size_t kZqBlockSize = 101376;
constexpr size_t kPlmHeaderLimit = 10000;
// Ends the header and also the text of each card.
constexpr char kPlmTextEnd = 0x1D;
constexpr int kOverwriteHelpTopic = 166;
constexpr int kRenameAnswer = 200;
constexpr int kOverwriteAnswer = 201;

// The cards arrive in topics of fewer children than a topic may hold.
class CCardCollector
{
public:
    // The file is borrowed and must outlive the collector. Cards still in the batch when the
    // collector goes are deleted with it, so a reader that fails early leaks nothing.
    explicit CCardCollector(CFileData* file) : m_file(file), m_batch(std::make_unique<CCollectionData>()) {}
    void Add(CElementData* card)
    {
        if (!card)
            return;
        m_batch->AppendChild(card);
        // The batch is handed over while still short of the limit, and release passes its
        // ownership to the file.
        if (m_batch->GetChildCount() > kMaxTopicChildren - 100) {
            m_file->InsertChild(0, m_batch.release(), false, 1, 0);
            m_batch = std::make_unique<CCollectionData>();
        }
    }
    // Must follow the last Add, or the remaining cards are lost. When no batch was handed over
    // yet, the cards go directly into the file without a topic around them; this relies on the
    // file having had no children at the start.
    void Finish()
    {
        if (m_file->GetChildCount() == 0)
            m_file->TakeAllChildren(m_batch.get());
        else if (m_batch->GetChildCount() > 0)
            m_file->InsertChild(0, m_batch.release(), false, 1, 0);
    }

private:
    CFileData* m_file;
    std::unique_ptr<CCollectionData> m_batch;
};

// Answers true at the end of the file; a read error leaves as a CFileException, which Translate
// catches.
bool ReadAll(CFile& file, std::vector<char>& bytes)
{
    bytes.clear();
    char block[kZqBlockSize];
    for (;;) {
        const UINT got = file.Read(block, UINT(sizeof block));
        if (got == 0)
            return true;
        bytes.insert(bytes.end(), block, block + got);
    }
}

} // namespace

// Only the last extension of the name counts, in any case: "a.zq.KVB" is Current. The folders are
// cut off first, so a dot in one of them is not mistaken for an extension.
DataFileKind DataFileKindOfPath(const std::string& path)
{
    const std::string name = GetFileNamePart(path);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : LowerAscii(name.substr(dot + 1));
    if (extension == "kvb")
        return DataFileKind::Current;
    if (extension == "zq")
        return DataFileKind::PreviousFormat;
    if (extension == "plm")
        return DataFileKind::OlderProduct;
    return DataFileKind::Other;
}

// Expects m_pFile open at its start. After a header of 33 bytes, with a zero byte among the first
// 9, come the cards: three attribute bytes, the text and a zero byte.
FileResult CFileData::TranslatePreviousFormat()
{
    IDataFileHost& host = DataFilesHost().application.Get();
    const std::string path = GetFullPath();
    std::vector<char> header(kZqHeaderSize);
    if (m_pFile->Read(header.data(), UINT(kZqHeaderSize)) != kZqHeaderSize ||
        std::find(header.begin(), header.begin() + 9, '\0') == header.begin() + 9)
        return FE_READ_FAILED;
    CCardCollector cards(this);
    uint8_t attributes[3] = {};
    int attributeCount = 0;
    int buffers = 0;
    std::vector<char> text(size_t(kCardTextBlock) + 1);
    int32_t length = 0;
    // Hands the collected text to the host as one card. The count passed along starts at 1 and
    // rises with each piece, not with each card of the old file.
    auto flush = [&] {
        // A full block ends at the converter's zero byte.
        const size_t used = length >= kCardTextBlock ? strnlen(text.data(), size_t(kCardTextBlock)) : size_t(length);
        cards.Add(host.ImportPreviousFormatCard(std::string(text.data(), used), attributes, path, ++buffers));
        length = 0;
    };
    std::vector<char> block(kZqBlockSize);
    for (;;) {
        const UINT got = m_pFile->Read(block.data(), UINT(block.size()));
        if (got == 0)
            break;
        for (UINT i = 0; i < got; ++i) {
            const char c = block[i];
            // Attributes are taken before the test for zero, since they may be zero themselves.
            // The bytes 01 00 02 48 00 are one card with attributes 1, 0, 2 and the input byte 48.
            // The count lives outside the read loop, so a card may span two blocks.
            if (attributeCount < 3) {
                attributes[attributeCount++] = uint8_t(c);
            } else if (c == '\0') {
                flush();
                attributeCount = 0;
            } else {
                // A call writes a byte of a pending command or takes the input byte.
                for (int32_t at = int32_t(i); at == int32_t(i);) {
                    host.ConvertPreviousFormatChar(text.data(), block.data(), length, at);
                    // A text longer than one block is split into several cards. The attribute
                    // count stays at 3, so each further piece gets the same attributes.
                    if (length >= kCardTextBlock)
                        flush();
                }
            }
        }
    }
    // Delivers a last card that lacks its closing zero byte. After a proper end both values are 0
    // and no extra card appears; one or two stray attribute bytes are dropped.
    if (length > 0 || attributeCount == 3)
        flush();
    cards.Finish();
    return 0;
}

// The header ends with 0x1D, CR, LF. Each record is three numbers, a line feed, the text and again
// 0x1D, CR, LF. Any departure fails the whole file, and Translate then removes the cards already
// inserted.
FileResult CFileData::TranslateOlderProduct()
{
    std::vector<char> bytes;
    ReadAll(*m_pFile, bytes);
    const size_t limit = std::min(bytes.size(), kPlmHeaderLimit);
    const auto headerEnd = std::find(bytes.begin(), bytes.begin() + long(limit), kPlmTextEnd);
    size_t at = size_t(headerEnd - bytes.begin());
    auto expect = [&](char c) {
        if (at >= bytes.size() || bytes[at] != c)
            return false;
        ++at;
        return true;
    };
    // When no end mark lies within the limit, at equals limit and the file is refused; an empty
    // file fails here too. The increment steps over the mark itself.
    if (at >= limit || !(++at, expect('\r')) || !expect('\n'))
        return FE_READ_FAILED;
    CCardCollector cards(this);
    while (at < bytes.size()) {
        int64_t numbers[3] = {};
        for (int64_t& number : numbers) {
            int digits = 0;
            while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
                // Ten digits at most: 9999999999 is too large for 32 bits but fits the 64-bit
                // number, so the sum can't overflow.
                if (++digits > 10)
                    return FE_READ_FAILED;
                number = number * 10 + (bytes[at++] - '0');
            }
            if (at >= bytes.size())
                return FE_READ_FAILED;
            // Any character may end a number. In "1 2 3\r\n" the third number takes the CR, which
            // leaves just the LF to be checked below. A number without digits counts as 0.
            ++at; // the character that ends the number
        }
        if (!expect('\n'))
            return FE_READ_FAILED;
        const auto end = std::find(bytes.begin() + long(at), bytes.end(), kPlmTextEnd);
        if (end == bytes.end())
            return FE_READ_FAILED;
        std::string text(bytes.begin() + long(at), end);
        at = size_t(end - bytes.begin()) + 1;
        if (!expect('\r') || !expect('\n'))
            return FE_READ_FAILED;
        cards.Add(DataFilesHost().application.Get().ImportOlderProductCard(numbers, text));
    }
    cards.Finish();
    return 0;
}

// Reads from the object's current path, so the old path must be set when this is called. The file
// is closed on success, on a bad format and on a read error alike.
FileResult CFileData::Translate(DataFileKind kind)
{
    COurWaitCursor wait("Translating " + GetPathString() + "...");
    const int32_t code = OpenFile(false, OF_NO_CREATE);
    if (code < 0)
        return code;
    int32_t result;
    try {
        result = kind == DataFileKind::PreviousFormat ? TranslatePreviousFormat() : TranslateOlderProduct();
    } catch (const CFileException&) {
        result = FE_READ_FAILED;
    }
    CloseFile();
    SetState(FileState::Unloaded);
    if (result < 0)
        DeleteAllChildren(); // the item was closed before: nothing half read stays
    return result;
}

FileResult CFileData::Load(bool interactive)
{
    int32_t code;
    switch (const DataFileKind kind = DataFileKindOfPath(GetPathString())) {
    case DataFileKind::Current:
        code = LoadWithProgress(OF_RECOVER | OF_ASK | OF_NO_CREATE);
        break;
    case DataFileKind::PreviousFormat:
    case DataFileKind::OlderProduct:
        code = LoadTranslated(kind, interactive);
        break;
    default:
        code = FE_BAD_FORMAT | FE_READING;
        break;
    }
    // Comes after loading, because the encrypted flag is known only once the file has been read.
    // The settings are applied after a failed load as well.
    if (HasFileFlag(FDF_ENCRYPTED))
        SetReleaseSettings(1, 5);
    else
        SetReleaseSettings(IsShared() ? 2 : 0, 3);
    return code;
}

// Takes the new path first, so that a refusal costs nothing, and reads the old file only after
// that. Questions are asked only when interactive; otherwise an occupied target is an error.
FileResult CFileData::LoadTranslated(DataFileKind kind, bool interactive)
{
    IDataFileHost& host = DataFilesHost().application.Get();
    if (interactive)
        host.SetImportOldTicklers(SafeMessageBox("You are opening an old-format file. Do you want to add old "
                                                 "ticklers to the new Calendar?",
                                                 Msg::YesNo | Msg::IconQuestion) == Msg::IdYes);
    if (!(GetLayoutFlags() & LayoutFlag::Maximized)) {
        CElementData* owner = GetParentElement();
        if (!owner && CurrentElement)
            owner = CurrentElement->GetParentElement();
        if (owner) {
            const RECT r = owner->GetRect();
            // Shrinks the window to 95 percent of its owner's size from the same corner: an owner
            // from 100 to 500 gives 100 to 480.
            SetRectRaw(RECT{r.left, r.top, r.left + (r.right - r.left) * 19 / 20, r.top + (r.bottom - r.top) * 19 / 20});
        }
    }
    const std::string oldStored = GetPathString();
    const std::string oldFull = GetFullPath();
    // A file in a shared folder is converted in place; any other goes to the data folder. With
    // "/srv/team" shared, "/srv/team/Plan.zq" becomes "/srv/team/Plan.kvb".
    std::string target = IsInSharedFolders(oldFull, host.GetSharedFolders()) ? oldFull
                                                                             : GetDataFolder() + GetFileNamePart(oldFull);
    StripExtension(target);
    SetPath(target + ".kvb");
    SetCaption(GetFileTitlePart(oldFull));
    // Restores the old path, since this object already carries the target's while the loop runs.
    auto giveUp = [&](int32_t code) {
        SetPath(oldStored);
        return code;
    };
    // A renamed target is checked again from the start. The loop ends with a path that is neither
    // open nor on disk, or with consent to overwrite.
    for (;;) {
        const std::string full = GetFullPath();
        CFileData* holder = FindOpenFile(full, true, this);
        if (!holder && !FileExists(full))
            break;
        // The same code is answered when the target merely exists on disk.
        if (!interactive)
            return giveUp(FE_ALREADY_OPEN | FE_READING);
        const std::vector<CMessageButton> buttons = {
            {"&Rename", kRenameAnswer, false},
            {"&Overwrite", kOverwriteAnswer, false},
            {"&Cancel", Msg::IdCancel, true},
            {"&Help", Msg::IdHelp, false, kOverwriteHelpTopic},
        };
        const int answer = FoundationHost().messages.Get().AskWithButtons(full + "\nThis file already exists.\n", buttons,
                                                           CMessageOptions{});
        if (answer == kRenameAnswer) {
            std::string extension = "kvb";
            if (!ChooseNewPath(2, true, extension, false))
                return giveUp(FE_CANCELED);
            continue;
        }
        if (answer != kOverwriteAnswer)
            return giveUp(FE_CANCELED);
        // An open file without a parent can't be overwritten, so the question comes again.
        if (holder && !holder->GetParentElement()) {
            SafeMessageBox("This file is the overview file.\nClick YES to rename it.", Msg::IconInformation);
            continue;
        }
        // The open holder has to close before its file is replaced; if it doesn't, the conversion
        // is canceled.
        if (holder && !holder->Close(true))
            return giveUp(FE_CANCELED);
        break;
    }
    // Read only after the loop, because a rename may have changed the target.
    const std::string newStored = GetPathString();
    SetPath(oldStored);
    int32_t code = Translate(kind);
    // The old path is already back in place here, so giveUp isn't needed.
    if (code < 0)
        return code;
    // The cards are now in memory, and from here on the object stands for the new file, which Save
    // writes.
    SetPath(newStored);
    code = OpenFile(true, OF_NO_CREATE);
    if (code < 0)
        return code;
    return Save(true);
}
