#pragma once
// A data folder of its own per test, hosts that hand item changes to the journal, and helpers
// that build small data files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "crypto/Des.h"
#include "datafiles/DataFileTestSupport.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/FileData.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/Journal.h"
#include "elements/ElementsHost.h"
#include "platform/PlatformHost.h"
#include "support/ElementHosts.h"
#include "topics/TopicsUndoHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "topics/TopicsHost.h"

namespace journal_test {

namespace fs = std::filesystem;

using datafile_test::ReadBytes;
using datafile_test::WriteBytes;

// The hosts the program installs for the journal: data-file notices and undo records.
class JournalElementHost : public CDataFilesElementHost, public CTopicsUndoHost
{
};
using JournalTopicHost = CDataFilesTopicHost;

inline std::string g_password;
inline bool AnswerPassword(const std::string&, std::string& password)
{
    password = g_password;
    return !password.empty();
}
inline int SilentMessage(const std::string&, unsigned) { return Msg::IdCancel; }

class DataFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_ui = datafile_test::BindUiThreadAndKinds();
        InstallElementHosts(&m_elementHost);
        TopicsHost().dataFiles.Install(&m_topicHost);
        // The writer is driven by the tests (JournalWriteAll); its own pass never comes.
        StopJournalWriter();
        JournalOptions options;
        options.autoFileRecovery = true;
        options.writerIntervalMs = 600000;
        SetJournalOptions(options);
        m_folder = datafile_test::MakeTestDataFolder("kvj_");
        m_messageHost.showMessage = &SilentMessage;
        m_dataFileHost.askPassword = &AnswerPassword;
        g_password.clear();
        ForgetAllPasswords();
    }

    void TearDown() override
    {
        SetJournalOptions(JournalOptions{});
        RestoreElementHosts();
        TopicsHost().dataFiles.Uninstall();
        PlatformHost().uiPoster.Uninstall();
        ForgetAllPasswords();
        fs::remove_all(m_folder);
    }

    fs::path Path(const std::string& name) const { return m_folder / name; }

    static CCollectionData* Topic(const char* caption)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        return topic;
    }

    // A saved data file holding the topics A, B and T (with T1 inside T).
    std::unique_ptr<CFileData> MakeFile(const char* name, const char* password = nullptr)
    {
        auto file = std::make_unique<CFileData>();
        file->SetCaption("Projects");
        EXPECT_EQ(file->CreateNew(true, name), 0);
        if (password) {
            file->SetFileFlag(FDF_ENCRYPTED, true);
            file->SetPassword(password);
        }
        file->AppendChild(Topic("A"));
        file->AppendChild(Topic("B"));
        CCollectionData* t = Topic("T");
        t->AppendChild(Topic("T1"));
        file->AppendChild(t);
        file->SetModified(false);
        EXPECT_EQ(file->Save(true), 0);
        return file;
    }

    std::unique_ptr<CFileData> Load(const char* name)
    {
        auto file = std::make_unique<CFileData>();
        file->SetPath(name);
        EXPECT_EQ(file->LoadWithProgress(OF_NO_CREATE), 0);
        return file;
    }

    // The program dies: the journal is written, nothing else happens to the files.
    void Crash(std::unique_ptr<CFileData>& file)
    {
        JournalWriteAll();
        const std::string journal = GetJournalPath(file.get());
        const bool exists = fs::exists(journal);
        const auto bytes = exists ? ReadBytes(journal) : std::vector<char>{};
        // The journal stays the file the program wrote (a second name keeps it), with its bytes.
        const std::string kept = journal + ".crashed";
        if (exists)
            fs::create_hard_link(journal, kept);
        file.reset();
        if (exists) {
            fs::rename(kept, journal);
            WriteBytes(journal, bytes);
        }
    }

    static CElementData* Find(CElementData* in, const std::string& caption)
    {
        CCollectionData* topic = in->AsCollection();
        for (int i = 0; topic && i < topic->GetChildCount(); ++i) {
            CElementData* child = topic->GetChildAt(i);
            if (child->GetCaption() == caption)
                return child;
            if (CElementData* below = Find(child, caption))
                return below;
        }
        return nullptr;
    }

    static std::string Outline(CElementData* in) { return datafile_test::Outline(in); }

    fs::path m_folder;
    std::unique_ptr<CTestUiLoop> m_ui;
    datafile_test::CTestDataFileHost m_dataFileHost;
    CTestMessageHost m_messageHost;
    JournalElementHost m_elementHost;
    JournalTopicHost m_topicHost;
};

} // namespace journal_test
