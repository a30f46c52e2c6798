/*
 * Implements a topic that stands for a handheld data file on disk. Every constructor enters the
 * object in a shared registry and the destructor takes it out, so that a topic can be found by its
 * path. Export flattens the topic through CPPLinearTree and replaces the file; import reads the
 * file into such a tree and builds the topic's children from it. Synchronize first runs
 * CSyncManager and then exports the topic that the run left.
 */
#include "sync/PPFileData.h"

#include <algorithm>
#include <cstring>

#include "elements/ElemOptions.h"
#include "elements/ElementsHost.h"
#include "elements/SyncItem.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/DisplayLine.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "platform/Archive.h"
#include "platform/CompactInt.h"
#include "platform/SafeFile.h"
#include "sync/LinearTree.h"
#include "sync/PPStorage.h"
#include "sync/SyncLog.h"
#include "sync/SyncManager.h"
#include "topics/ElementFactory.h"

KV_IMPLEMENT_SERIAL(CPalmPilotFileData, CCollectionData, 0)

namespace {

// Built on first use, so it is ready even for an object made during static initialisation. The
// pointers are not owned.
std::vector<CPalmPilotFileData*>& Registry()
{
    static std::vector<CPalmPilotFileData*> items;
    return items;
}

constexpr int kStorageBuffer = 4096;

} // namespace

void RegisterHandheldFiles()
{
    RegisterElementCreator(ET_PALM_FILE, []() -> CElementData* { return new CPalmPilotFileData; });
}

const std::vector<CPalmPilotFileData*>& GetHandheldFiles() { return Registry(); }

// Paths are compared as exact strings, so two spellings of one path do not match. If several
// topics share a path, the one created first is returned.
CPalmPilotFileData* FindHandheldFileByPath(const std::string& path)
{
    for (CPalmPilotFileData* item : Registry())
        if (item->GetFilePath() == path) return item;
    return nullptr;
}

bool IsHandheldFile(const CElementData* item) { return dynamic_cast<const CPalmPilotFileData*>(item) != nullptr; }

CPalmPilotFileData::CPalmPilotFileData() { Registry().push_back(this); }

CPalmPilotFileData::CPalmPilotFileData(const std::string& path) : m_strFilePath(path) { Registry().push_back(this); }

CPalmPilotFileData::CPalmPilotFileData(const CPalmPilotFileData& source)
    : CCollectionData(source), m_strFilePath(source.m_strFilePath)
{
    Registry().push_back(this);
}

CPalmPilotFileData::~CPalmPilotFileData()
{
    auto& items = Registry();
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

CElementData* CPalmPilotFileData::CreateSameType() const
{
    auto* item = new CPalmPilotFileData(m_strFilePath);
    item->CopyStateFrom(*this, false, false);
    // A copy holds no children yet: its delete-lock count is its own lock only.
    item->AddDeleteLockCount((item->HasAttr(Attr::DeleteLocked) ? 1 : 0) - item->GetDeleteLockCount());
    return item;
}

// The path follows the base class's data, in the same place for storing and loading.
// GetArchiveSize must add up the same fields, so a new field has to be entered in both.
void CPalmPilotFileData::Serialize(CArchive& ar)
{
    CCollectionData::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strFilePath;
    else
        ar >> m_strFilePath;
}

int32_t CPalmPilotFileData::GetArchiveSize()
{
    return int32_t(size_t(CCollectionData::GetArchiveSize()) + ArchiveStringSize(m_strFilePath));
}

// ---- Display ---------------------------------------------------------------------------------

void CPalmPilotFileData::AppendKindStatusIcons(std::string& line)
{
    DisplayLine::AppendIcon(line, '6');
    CCollectionData::AppendKindStatusIcons(line);
}

void CPalmPilotFileData::GetCaptionWithPath(std::string& out, int maxLength)
{
    if (!out.empty()) out += " - ";
    out += m_strFilePath;
    CCollectionData::GetCaptionWithPath(out, maxLength);
}

int CPalmPilotFileData::BuildSelectorLine(char* buffer, int room)
{
    if (!buffer || room <= 0) return 0;
    const ElementOptions& options = GetElementOptions();
    const size_t limit = size_t(room - 1); // the end 0 always fits
    // The colour prefix takes 4 bytes, so from a limit of 5 on at least one character of the path
    // has room.
    if (!options.showExternalPaths || limit < 5) return CCollectionData::BuildSelectorLine(buffer, room);
    const uint32_t color = options.pathColor >= 0 && options.pathColor <= 15
                               ? GetPaletteColor(options.pathColor)
                               : ElementsHost().application.Get().GetSystemColor(options.pathColor);
    // A colour byte may be 0, so the line is measured and copied by its size and never handled as
    // a 0-terminated string.
    std::string line{'\x08', char(color & 0xFF), char((color >> 8) & 0xFF), char((color >> 16) & 0xFF)};
    line += m_strFilePath.substr(0, limit > line.size() ? limit - line.size() : 0);
    line += '\x02';
    line += " - ";
    if (line.size() < limit) {
        std::string own(limit - line.size() + 1, '\0');
        const int length = CCollectionData::BuildSelectorLine(own.data(), int(own.size()));
        if (length > 0) line += own.substr(0, size_t(length));
    }
    // After a long path the closing code and the dash can pass the limit, so the line is cut once
    // more.
    line.resize(std::min(line.size(), limit));
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = 0;
    return int(line.size());
}

std::string CPalmPilotFileData::GetTitle()
{
    return GetCaption().empty() ? m_strFilePath : GetCaption();
}

// ---- The storage file ------------------------------------------------------------------------

bool CPalmPilotFileData::ExportToPalmStorage()
{
    COurWaitCursor wait("Exporting to Palm Organizer data format...");
    CPPLinearTree tree;
    try {
        // The file is replaced whole once it is written; the old one stays until then.
        CSafeFile file(m_strFilePath);
        if (!file.Create()) return false;
        // Returning here, like an exception further down, skips Commit, so the existing file is
        // not replaced.
        if (!tree.Flatten(this)) return false;
        CArchive ar(&file.File(), CArchive::store, kStorageBuffer);
        tree.Serialize(ar);
        // Closing writes out what is still in the archive's buffer, so it must come before Commit.
        ar.Close();
        tree.Clear();
        return file.Commit();
    } catch (CException&) {
        return false;
    }
}

// Works in two stages: the whole file is read into the tree, and only then is this topic changed.
// A file that cannot be opened or read therefore leaves the topic as it was. A failure while
// building can leave it with part of the children.
bool CPalmPilotFileData::ImportFromPalmStorage()
{
    COurWaitCursor wait("Importing from Palm Organizer data format...");
    CPPLinearTree tree;
    {
        CFile file;
        // An empty file is reported in the same way as one that cannot be opened.
        if (!file.Open(m_strFilePath.c_str(), CFile::modeRead | CFile::shareExclusive) || file.GetLength() == 0) {
            SafeMessageBox("Unable to open Palm Organizer data file for importing into Korvane, path: " + m_strFilePath +
                               ". Please check that the file exists and it is not in use by another program or user.",
                           Msg::IconStop);
            return false;
        }
        try {
            CArchive ar(&file, CArchive::load, kStorageBuffer);
            tree.Serialize(ar);
        } catch (CException&) {
            // A damaged file builds nothing.
            SafeMessageBox("Unable to read Palm Organizer data file for importing into Korvane, path: " + m_strFilePath +
                               ". The file is damaged.",
                           Msg::IconStop);
            return false;
        }
    }
    // BuildTree needs change tracking off. The earlier value is kept and put back, instead of
    // simply switching tracking on, because the caller may already have it off. Standard
    // exceptions are caught below so that the restoring line is reached after them too.
    const bool tracking = g_SyncTracking;
    g_SyncTracking = false;
    bool built = false;
    try {
        built = tree.BuildTree(this);
    } catch (std::exception&) {
        TraceOut("BuildSB: exception\n");
        built = false;
    }
    g_SyncTracking = tracking;
    tree.Clear();
    return built;
}

// Returns 2 when the run changed something, 3 when it changed nothing, and 4 for any failure,
// including a failed export after a successful run. The topic must have a parent.
int CPalmPilotFileData::Synchronize()
{
    if (!GetParent()) {
        SafeMessageBox("SYNC logic protection failure #003. Please e-mail technical support", Msg::IconStop);
        return 4;
    }
    ResetSyncLog();
    CSyncManager run;
    run.quiet = true;
    run.createPopc = true;
    run.handheldMode = true;
    run.approvalA = GetPPStorageApproval();
    if (!run.SyncWithCounterpart(this)) return 4;
    // The run may have put a new topic in this one's place.
    auto* result = dynamic_cast<CPalmPilotFileData*>(run.resultA);
    // The export comes before the test for changes, so the file is written anew even when the run
    // changed nothing.
    if (!result || !result->ExportToPalmStorage()) return 4;
    return run.changed ? 2 : 3;
}
