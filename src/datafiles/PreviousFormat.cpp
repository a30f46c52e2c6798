#include "datafiles/PreviousFormat.h"

#include <atomic>
#include <vector>

#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileFormat.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilText.h"
#include "platform/File.h"

namespace {

constexpr int32_t kLastOldVersion = 86;
constexpr int kYesToAll = 100;
constexpr int kNoToAll = 101;

// 0 none, 1 every later file allowed, 2 every later file refused.
std::atomic<int> g_batchAnswer{0};

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

} // namespace

int32_t CFileData::ReadHeader()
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
    if (m_pFile && m_pFile->IsOpen())
        m_pFile->Abort();
    m_pFile = std::move(previous);
    return code < 0 ? code : GetReadVersion();
}

void ForgetUpgradeAnswers() { g_batchAnswer = 0; }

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
    text += "Your data will be converted into a newer format and cannot be read by earlier versions of Korvane";
    std::vector<CMessageButton> buttons = {{"&Yes", Msg::IdYes, true}};
    if (batch)
        buttons.push_back({"Yes to &all", kYesToAll, false});
    buttons.push_back({"No", Msg::IdNo, false});
    if (batch)
        buttons.push_back({"N&o to All", kNoToAll, false});
    buttons.push_back({"&Cancel", Msg::IdCancel, false});
    const int answer = GetMessageHost().AskWithButtons(text, buttons, CMessageOptions{});
    switch (answer) {
    case Msg::IdYes: return true;
    case kYesToAll: g_batchAnswer = 1; return true;
    case kNoToAll: g_batchAnswer = 2; return false;
    default: return false;
    }
}

bool IsInSharedFolders(const std::string& path, const std::string& sharedFolders)
{
    std::string full = Lower(path);
    for (char& c : full)
        if (c == '\\')
            c = '/';
    size_t start = 0;
    while (start <= sharedFolders.size()) {
        size_t end = sharedFolders.find(';', start);
        if (end == std::string::npos)
            end = sharedFolders.size();
        std::string entry = Lower(sharedFolders.substr(start, end - start));
        start = end + 1;
        while (!entry.empty() && entry.front() == ' ')
            entry.erase(entry.begin());
        while (!entry.empty() && entry.back() == ' ')
            entry.pop_back();
        for (char& c : entry)
            if (c == '\\')
                c = '/';
        entry = WithoutTrailingSeparators(entry);
        if (entry.empty())
            continue;
        // The folder itself or anything below it, never a longer name that merely begins alike.
        if (full.compare(0, entry.size(), entry) == 0 &&
            (full.size() == entry.size() || full[entry.size()] == '/' || entry == "/"))
            return true;
    }
    return false;
}
