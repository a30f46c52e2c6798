/*
 * Gives element tests a throwaway environment and small concrete elements to run the model on.
 * SetUp makes a scratch folder, installs the host and the sources, sets the thread context and
 * empties the model's static tables; TearDown takes this down again, clearing the statics first.
 * During a test, calls from the model land in the host as counters and an undo list that the test
 * reads back. Write and Read turn one element into bytes and back under a chosen format version, a
 * global setting that both put back when done.
 */
#pragma once
// A small tree of elements for the element-model tests: a plain topic kind with children, a host
// that records what the element model asked of it, and record round trips through memory.

#include "support/ScratchDataFolder.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "support/ElementHosts.h"

// A topic with ordered, owned children (the real one lives with the topics).
class TestTopic : public CElementData
{
public:
    ~TestTopic() override
    {
        for (CElementData* child : children) delete child;
    }
    int GetChildCount() const override { return int(children.size()); }
    CElementData* GetChildAt(int i) const override { return children[size_t(i)]; }
    int IndexOfChild(const CElementData* c) const override
    {
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] == c) return int(i);
        return -1;
    }
    bool IsTopicKind() const override { return true; }
    int GetTypeCode() const override { return typeCode; }
    void AddFilterMarkedChildren(int delta) override { markedChildren += delta; }
    void NotifyParentChanged() override
    {
        ++parentNotices;
        CElementData::NotifyParentChanged();
    }
    CElementData* Clone() const override { return new TestTopic(*this); }

    template <class T = CElementData>
    T* Add(T* child)
    {
        children.push_back(child);
        child->SetParentElement(this);
        child->SetIndexInParent(int(children.size()) - 1);
        // A child that is already locked brings its count with it; otherwise this topic would not
        // learn of locks set before the child was added.
        if (child->GetDeleteLockCount() > 0) AddDeleteLockCount(child->GetDeleteLockCount());
        return child;
    }
    // Takes the child out without deleting it. From here the caller owns it, as the destructor
    // frees only what is still listed.
    void Remove(CElementData* child)
    {
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] == child) children.erase(children.begin() + long(i));
        child->SetParentElement(nullptr);
    }

    // Copies the element and its type code but not the children, because both topics would then
    // delete the same pointers. The copy starts empty, with its counters at zero.
    TestTopic(const TestTopic& other) : CElementData(other), typeCode(other.typeCode) {}
    TestTopic() = default;

    std::vector<CElementData*> children;
    int typeCode = ET_TOPIC;
    int markedChildren = 0;
    int parentNotices = 0;
};

// A plain item kind that can be copied (the base reports an assertion for Clone).
class TestNote : public CElementData
{
public:
    TestNote() = default;
    TestNote(const TestNote& other) : CElementData(other) {}
    CElementData* Clone() const override { return new TestNote(*this); }
    int GetDefaultTemplateIndex() const override { return DEFTPL_NOTE; }
};

class TestHost : public IElementHost, public IElementSelectorHost, public IElementUndoHost, public IElementRecycleBinHost
{
public:
    CElementData* GetRecycleBin() override { return recycleBin; }
    bool IsFilterModeOn() override { return filterMode; }
    void RecordUndo(int kind, CElementData* e) override { undo.push_back({kind, e}); }
    void MirrorClonesOf(CElementData*) override { ++mirrored; }
    void RefreshSelectorLine(CElementData*) override { ++selectorRefreshes; }
    void Beep() override { ++beeps; }

    CTestRootFile root;
    CElementData* recycleBin = nullptr;
    bool filterMode = false;
    std::vector<std::pair<int, CElementData*>> undo;
    int mirrored = 0;
    int selectorRefreshes = 0;
    int beeps = 0;
};

// The stamps' clock and the id source of a test; unset, the defaults.
class CTestSources : public IElementSources
{
public:
    uint32_t (*clock)() = nullptr;
    uint32_t (*ids)() = nullptr;
    // An unset function falls back to the default source, so a test replaces only the one it
    // needs.
    uint32_t CurrentSeconds() override { return clock ? clock() : IElementSources::CurrentSeconds(); }
    uint32_t NextRandomId() override { return ids ? ids() : IElementSources::NextRandomId(); }
};

class ElementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvelem"));
        m_folder = m_scratch.Path();
        InstallElementHosts(&host);
        ElementsHost().sources.Install(&sources);
        SetThreadContext(&m_context);
        ResetGlobals();
    }
    void TearDown() override
    {
        // Comes first so that the statics let go of elements the test owned. The versions below go
        // back to 93 for writing and -1 for reading, the same values that Write and Read return
        // to.
        ResetGlobals();
        RestoreElementHosts();
        ElementsHost().sources.Uninstall();
        SetWriteVersion(93);
        SetReadVersion(-1);
        SetThreadContext(nullptr);
        m_scratch.Remove();
    }
    static void ResetGlobals()
    {
        CElementData::CurrentElement = nullptr;
        CElementData::PreviousCurrentElement = nullptr;
        // Slots are emptied, not deleted: the elements belong to the tests.
        for (CElementData*& t : CElementData::DefaultTemplates) t = nullptr;
        CElementData::TemplateList.clear();
        CElementData::TemplateListCount = 0;
    }

    std::string LogText() const { return m_scratch.LogText(); }

    static std::vector<BYTE> Write(CElementData& e, int version)
    {
        SetWriteVersion(version);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            e.Serialize(ar);
            // The archive is closed and gone before Detach takes the bytes, so nothing it still
            // buffers is missed.
            ar.Close();
        }
        SetWriteVersion(93);
        return file.Detach();
    }

    // Reads one record into a fresh element of type T; throws CArchiveException on damage.
    template <class T = TestNote>
    static std::unique_ptr<T> Read(const std::vector<BYTE>& bytes, int version)
    {
        auto e = std::make_unique<T>();
        SetReadVersion(version);
        CMemFile file(bytes.data(), bytes.size());
        try {
            CArchive ar(&file, CArchive::load);
            e->Serialize(ar);
            ar.Close();
        } catch (...) {
            // The reading version is global, so it is reset before the exception goes on; a test
            // of damaged bytes would otherwise leave it set for whatever reads next.
            SetReadVersion(-1);
            throw;
        }
        SetReadVersion(-1);
        return e;
    }

    TestHost host;
    CTestSources sources;
    CGlobalData m_context;
    CScratchDataFolder m_scratch;
    std::string m_folder;
};

inline GUID MakeGuid(uint8_t seed)
{
    GUID g{};
    g.Data1 = 0x01020304u + seed;
    g.Data2 = 0x0506;
    g.Data3 = 0x0708;
    // Different seeds give different ids. Seed 2 gives Data1 0x01020306 and Data4 running from
    // 0x12 to 0x19.
    for (int i = 0; i < 8; ++i) g.Data4[i] = uint8_t(0x10 + i + seed);
    return g;
}
