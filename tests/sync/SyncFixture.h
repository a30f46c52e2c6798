/*
 * Sets up a sync test and carries it through a run. SetUp points the sync log into the test
 * folder, turns approval off and tracking on, and answers message boxes with IdOk while collecting
 * their texts in shown. A test then makes bases with Base, fills and changes them through Note,
 * Edit and Move, and hands both to Sync. Because a run replaces the bases, Sync writes the new
 * ones back through its reference arguments and records in lastChanged whether the run changed
 * something. Describe turns a tree into one string, so two sides can be compared with a plain
 * equality.
 */
#pragma once
// Two Syncbases of one caption under the test's root topic, with builders for notes and topics,
// a description of a base's tree and the scripted answers of the run's messages.

#include "topics/TopicFixture.h"

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "document/DocData.h"
#include "document/DocumentInstall.h"
#include "elements/SyncItem.h"
#include "support/TestMessageHost.h"
#include "sync/SyncLog.h"
#include "sync/SyncManager.h"

class SyncTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        InstallDocument();
        SetSyncLogPath(m_folder + "sync.log");
        theAppSettings.syncApprovalMode = 0;
        g_SyncTracking = true;
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        // theAppSettings outlives the test, so the mode set to 0 in SetUp would otherwise carry
        // over into the next one.
        theAppSettings.syncApprovalMode = 1;
        SetSyncLogPath(std::string());
        TopicTest::TearDown();
    }

    static CDocData* Note(const std::string& caption, const std::string& text = std::string())
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        // Without a text the note repeats its caption, and Describe then prints the caption alone:
        // Note("n5") gives "n5", Note("n5", "t") gives "n5=t".
        note->SetText(text.empty() ? caption : text, false);
        return note;
    }
    // A Syncbase appended to the root.
    CCollectionData* Base(const std::string& caption = "Base")
    {
        CCollectionData* base = NewTopic(caption);
        root->AppendChild(base);
        EXPECT_EQ(1, base->CreateSyncBase());
        return base;
    }
    // The tree below a topic: captions, note texts and (with marks) the state marks.
    static std::string Describe(CElementData* item, bool marks = false)
    {
        std::string out;
        // The item must be a collection, as the result is used unchecked.
        CCollectionData* topic = item->AsCollection();
        for (int i = 0; i < topic->GetChildCount(0); ++i) {
            CElementData* child = topic->GetChild(i, 0);
            if (i) out += ",";
            out += child->GetCaption();
            if (CDocData* doc = child->AsDocument()) {
                std::string text = doc->GetTextRef();
                while (!text.empty() && text.back() == '\x17') text.pop_back(); // the text's end mark
                if (text != child->GetCaption()) out += "=" + text;
            }
            if (marks)
                if (const CSyncItem* record = SyncRecordOf(child); record && (record->marks & 0xF))
                    out += "!" + std::to_string(record->marks & 0xF);
            // Topics alone are opened: a topic T with a note n comes out as "T[n]", a database as
            // its bare caption, so its records need a comparison of their own.
            if (child->AsCollection() && child->GetTypeCode() == ET_TOPIC) out += "[" + Describe(child, marks) + "]";
        }
        return out;
    }
    // The two bases of the caption after a run (the run replaces them).
    std::vector<CCollectionData*> Bases(const std::string& caption = "Base")
    {
        std::vector<CCollectionData*> found;
        for (int i = 0; i < root->GetChildCount(0); ++i)
            if (CCollectionData* t = root->GetChild(i, 0)->AsCollection(); t && t->IsSyncbase() && t->GetCaption() == caption)
                found.push_back(t);
        return found;
    }
    // Pointers to the old bases or to items inside them must not be used after this call.
    bool Sync(CCollectionData*& a, CCollectionData*& b)
    {
        CSyncManager manager;
        manager.quiet = true;
        const bool ok = manager.Synchronize(a, b);
        a = manager.resultA;
        b = manager.resultB;
        lastChanged = manager.changed;
        return ok;
    }
    static CElementData* Child(CElementData* topic, const std::string& caption)
    {
        CCollectionData* t = topic->AsCollection();
        for (int i = 0; i < t->GetChildCount(0); ++i)
            if (t->GetChild(i, 0)->GetCaption() == caption) return t->GetChild(i, 0);
        return nullptr;
    }
    static void Edit(CElementData* item, const std::string& text)
    {
        item->AsDocument()->SetText(text, false);
        item->SetChanged(true, true);
    }
    static void Move(CElementData* item, CCollectionData* to, int index = -1)
    {
        // The index is limited after the removal, so a move inside a topic of three children
        // counts two; a negative or too large index appends.
        CCollectionData* from = item->GetParent();
        from->RemoveChild(item, false);
        if (index < 0 || index > to->GetChildCount(0)) index = to->GetChildCount(0);
        to->InsertChild(index, item);
    }

    CTestMessageHost messages;
    std::vector<std::string> shown;
    bool lastChanged = false;
};

// The archived bytes of the whole tree, as a data file holds them.
inline std::vector<BYTE> TreeBytes(CCollectionData* root)
{
    CMemFile file;
    {
        // The archive is closed and gone before the file gives up its bytes, so nothing is left in
        // its buffer.
        CKorvaneArchive ar(&file, CArchive::store);
        root->Archive(ar);
        ar.Close();
    }
    return file.Detach();
}
