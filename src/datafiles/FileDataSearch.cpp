// Searching closed data files: the search opens the files whose category it may open, marks
// them loaded by the search, and keeps its answers to the password prompt and to a damaged file
// while it runs.

#include "datafiles/FileData.h"

#include "datafiles/AutoClose.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/FileDataInternal.h"
#include "elements/SearchQuery.h"
#include "foundation/Messages.h"

namespace {

// User-interface thread only, as every search.
int g_searchLoading = 0;
bool g_skipEncrypted = false;
bool g_skipCorrupted = false;
bool g_stopRequested = false;

constexpr uint32_t kLoadedCategory = 0x80000001u;
constexpr uint32_t kClosedCategory = 0x80000002u;
constexpr uint32_t kSharedCategory = 0x80000004u;
constexpr uint32_t kEncryptedCategory = 0x80000008u;

} // namespace

CSearchFileLoading::CSearchFileLoading() { ++g_searchLoading; }
CSearchFileLoading::~CSearchFileLoading() { --g_searchLoading; }
bool IsSearchLoadingFiles() { return g_searchLoading > 0; }
bool IsSearchSkippingEncrypted() { return g_skipEncrypted; }
bool IsSearchStopRequested() { return g_stopRequested; }
bool IsSearchSkippingCorrupted() { return g_skipCorrupted; }

void ResetSearchPasswordAnswers()
{
    g_skipEncrypted = false;
    g_skipCorrupted = false;
    g_stopRequested = false;
}

void NoteSearchCorruptedAnswer(int answer)
{
    if (answer == kCorruptedSkipAll) g_skipCorrupted = true;
    if (answer == Msg::IdCancel) g_stopRequested = true;
}

void NoteSearchPasswordAnswer(int answer)
{
    if (answer == IDataFileHost::PA_SKIP_ALL) g_skipEncrypted = true;
    if (answer == IDataFileHost::PA_CANCEL) g_stopRequested = true;
}

uint32_t CFileData::GetSearchCategory() const
{
    if (IsLoaded() && GetSearchState(this) != FSS_LOADED_BY_SEARCH) return kLoadedCategory;
    const bool encrypted = HasFileFlag(FDF_ENCRYPTED);
    if (IsShared()) return encrypted ? kSharedCategory | kEncryptedCategory : kSharedCategory;
    if (encrypted) return kEncryptedCategory;
    return kClosedCategory;
}

int CFileData::SearchStep(CSearchQuery* search, bool markedOnly)
{
    if (!search) return CCollectionData::SearchStep(search, markedOnly);
    if (IsSearchStopRequested()) return -1;
    if (!IsLoaded()) {
        const bool mayOpen = search->MatchesKind(GetSearchCategory()) && !GetRemoteFile();
        if (!mayOpen)
            return GetSearchState(this) == FSS_LOADED_BY_SEARCH ? CElementData::SearchStep(search, markedOnly)
                                                                : CCollectionData::SearchStep(search, markedOnly);
        FileResult loaded;
        {
            CSearchFileLoading marker;
            loaded = Load(true);
        }
        if (IsSearchStopRequested()) return -1;
        if (loaded < 0 || !IsLoaded()) return CElementData::SearchStep(search, markedOnly);
        SetSearchState(this, FSS_LOADED_BY_SEARCH);
        search->m_nStepCounter = 1;
    }
    return CCollectionData::SearchStep(search, markedOnly);
}
