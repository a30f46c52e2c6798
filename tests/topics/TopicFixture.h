#pragma once
// Shared set-up of the topic tests: a thread context, a temporary data folder for the log, a
// host with a root topic, and small tree builders.

#include "support/ScratchDataFolder.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/File.h"
#include "platform/Registry.h"
#include "support/ElementHosts.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"
#include "topics/TopicsUndoHost.h"
#include "topics/Undo.h"

class CTestTopicHost : public IElementHost, public CTopicsUndoHost
{
public:
    bool IsFilterModeOn() override { return filterMode; }

    CTestRootFile root;
    bool filterMode = false;
};

class TopicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvtopics"));
        m_folder = m_scratch.Path();
        // Settings the program keeps for topics go to the test's own store.
        SetRegistryStorePath(m_folder + "registry");
        InstallElementHosts(&host);
        SetThreadContext(&m_context);
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
        CCollectionData::ClearSpecialTopics();
        root = new CCollectionData;
        host.root = root;
    }
    void TearDown() override
    {
        ClearUndoList();
        ClearRedoList();
        CElementData::CurrentElement = nullptr;
        delete root;
        host.root = nullptr;
        CCollectionData::ClearSpecialTopics();
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
        RestoreElementHosts();
        SetWriteVersion(93);
        SetReadVersion(-1);
        SetThreadContext(nullptr);
        SetRegistryStorePath(std::string());
        m_scratch.Remove();
    }

    static CCollectionData* NewTopic(const std::string& caption)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        return topic;
    }
    static CFileLinkData* NewLink(const std::string& caption, const std::string& path = "/tmp/file")
    {
        auto* link = new CFileLinkData;
        link->SetCaption(caption);
        link->SetPath(path);
        return link;
    }
    static std::vector<std::string> Captions(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = 0; i < topic->GetChildCount(1); ++i)
            out.push_back(topic->GetChild(i, 1)->GetCaption());
        return out;
    }

    // The topic written as one portable element entry in a version.
    static std::vector<BYTE> Write(CElementData* element, int version)
    {
        SetWriteVersion(version);
        CMemFile file;
        {
            CKorvaneArchive ar(&file, CArchive::store);
            WriteElement(ar, element, version);
            ar.Close();
        }
        SetWriteVersion(93);
        return file.Detach();
    }
    static CElementData* Read(const std::vector<BYTE>& bytes, int version)
    {
        SetReadVersion(version);
        CMemFile file(bytes.data(), bytes.size());
        CElementData* element = nullptr;
        {
            CKorvaneArchive ar(&file, CArchive::load);
            try {
                element = ReadElement(ar, version);
            } catch (const CException&) {
                element = nullptr;
            }
        }
        SetReadVersion(-1);
        return element;
    }

    CTestTopicHost host;
    CGlobalData m_context;
    CCollectionData* root = nullptr;
    CScratchDataFolder m_scratch;
    std::string m_folder;
};
