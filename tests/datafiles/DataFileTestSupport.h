#pragma once
// What every data-file test needs: the test thread as the user-interface thread with a test loop,
// the cipher and item kinds registered, a data folder of its own, and whole-file byte helpers.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "crypto/Des.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/Salvage.h"
#include "datafiles/FileData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/UiBridge.h"
#include "support/FileSizeLimit.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"
#include "support/ElementHosts.h"

namespace datafile_test {

namespace fs = std::filesystem;

inline std::vector<char> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

using ::CFileSizeLimit;

// Captions of the tree, depth marked with blanks.
inline std::string Outline(CElementData* in, int depth = 0)
{
    std::string out;
    CCollectionData* topic = in->AsCollection();
    for (int i = 0; topic && i < topic->GetChildCount(); ++i) {
        CElementData* child = topic->GetChildAt(i);
        out += std::string(size_t(depth), ' ') + child->GetCaption() + "\n" + Outline(child, depth + 1);
    }
    return out;
}

// The application binds the user-interface thread's context; the test thread is that one.
inline std::unique_ptr<CTestUiLoop> BindUiThreadAndKinds()
{
    static CGlobalData uiContext;
    SetThreadContext(&uiContext);
    auto loop = std::make_unique<CTestUiLoop>();
    PlatformHost().uiPoster.Install(loop.get());
    RegisterDesBodyCipher();
    RegisterDataFileKinds();
    return loop;
}

// A data-file host whose answers a test chooses; an answer left empty is the default's. It is
// installed for its lifetime.
class CTestDataFileHost : public IDataFileHost
{
public:
    CTestDataFileHost() : m_previous(DataFilesHost().application.Install(this)) {}
    ~CTestDataFileHost() override { DataFilesHost().application.Install(m_previous); }
    CTestDataFileHost(const CTestDataFileHost&) = delete;
    CTestDataFileHost& operator=(const CTestDataFileHost&) = delete;

    std::function<bool(const std::string&, std::string&)> askPassword;
    std::function<int(const std::string&, std::string&)> askSearchPassword;
    std::function<int(const std::string&, std::string&)> askRecovery;
    std::function<CElementData*(const std::string&)> makeRecoveryNote;
    std::function<CElementData*()> typingItem;
    std::function<std::string(CFileData*, const std::string&)> chooseCopyTarget;
    std::function<void(CElementData*)> takeAttachmentsIn;
    std::function<int64_t()> backupClock;
    std::function<bool(SaveFaultStep)> failSaveStep;
    bool searchRunning = false;

    bool AskPassword(const std::string& q, std::string& p) override
    {
        return askPassword ? askPassword(q, p) : IDataFileHost::AskPassword(q, p);
    }
    int AskSearchPassword(const std::string& q, std::string& p) override
    {
        return askSearchPassword ? askSearchPassword(q, p) : IDataFileHost::AskSearchPassword(q, p);
    }
    int AskRecovery(const std::string& path, const std::vector<CRecoverySource>& sources, std::string& source) override
    {
        offeredSources = sources;
        return askRecovery ? askRecovery(path, source) : IDataFileHost::AskRecovery(path, sources, source);
    }
    std::vector<CRecoverySource> offeredSources;
    CElementData* MakeRecoveryNote(const std::string& text) override
    {
        return makeRecoveryNote ? makeRecoveryNote(text) : IDataFileHost::MakeRecoveryNote(text);
    }
    CElementData* GetTypingItem() override { return typingItem ? typingItem() : nullptr; }
    std::string ChooseCopyTarget(CFileData* item, const std::string& suggested) override
    {
        return chooseCopyTarget ? chooseCopyTarget(item, suggested) : IDataFileHost::ChooseCopyTarget(item, suggested);
    }
    bool CanTakeAttachmentsIn() override { return bool(takeAttachmentsIn); }
    void TakeAttachmentsIn(CElementData* root) override
    {
        if (takeAttachmentsIn)
            takeAttachmentsIn(root);
    }
    int64_t GetBackupClock() override { return backupClock ? backupClock() : IDataFileHost::GetBackupClock(); }
    bool FailSaveStep(SaveFaultStep step) override { return failSaveStep && failSaveStep(step); }
    bool IsSearchRunning() override { return searchRunning; }
    std::function<bool(CFileData*)> confirmAutoArchive;
    bool ConfirmAutoArchive(CFileData* file) override { return confirmAutoArchive && confirmAutoArchive(file); }

private:
    IDataFileHost* m_previous;
};

// An element host that names the root data file (and counts the beeps).
class CRootHost : public IElementHost
{
public:
    void Beep() override { ++beeps; }
    bool IsFilterModeOn() override { return filterMode; }
    void SetFilterModeFlag(bool on) override { filterMode = on; }
    CTestRootFile root;
    int beeps = 0;
    bool filterMode = false;
};

// An empty data folder named after the running test, made the data folder.
inline fs::path MakeTestDataFolder(const char* prefix)
{
    // A parameterised test's name holds a '/': the folder is one, not one inside another.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    fs::path folder = fs::path(testing::TempDir()) / (prefix + std::to_string(getpid()) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    SetDataFolder(folder.string() + "/");
    return folder;
}

}  // namespace datafile_test
