/*
 * Turns a form, a topic or a database into mail-merge records, each a new copy of the template
 * with its fields filled from a form's children. CreateMergeContext picks the context for an item;
 * Start sets m_index to the last visible child and repeated Next calls step it down until it is
 * below zero. A null from Next ends the merge only with outFlag kRecord; with kNoRecord the topic
 * walk has just stepped past a child, and the caller goes on asking. A note among the children is
 * read through m_nested, which lives across calls until that note has no more records.
 */
#include "database/CollectionMerge.h"

#include <utility>
#include <vector>

#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "foundation/RtfString.h"
#include "forms/FormData.h"
#include "topics/CollData.h"

namespace {

constexpr int kShownMode = 2;

bool IsFormFamily(CElementData* item) { return item && item->AsForm() != nullptr; }

} // namespace

void FillMergeFields(CElementData* form, std::string& text, bool plain, int cellIndex)
{
    if (!form)
        return;
    std::vector<std::pair<std::string, std::string>> fields;
    for (int i = 0; i < form->GetChildCount(); ++i) {
        CElementData* child = form->GetChildAt(i);
        if (!child || child->GetCaption().empty())
            continue;
        std::string value;
        if (CColumnData* column = child->AsColumn()) {
            // Index 0 is a real cell, so only a negative cellIndex falls back to the column's
            // current cell.
            CCellLocator cell = cellIndex >= 0 ? column->LocateCell(cellIndex, 0) : column->LocateCurrentCell(0);
            value = cell.GetText();
        } else {
            child->EnsureTextLoaded();
            value = child->GetText();
        }
        if (plain)
            StripFormatting(value);
        // The order matters: a value "Smith", carriage return, end marker first loses the marker
        // and then the one return in front of it. A second return would stay.
        if (!value.empty() && value.back() == kEndMarker)
            value.pop_back();
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        fields.emplace_back("{" + child->GetCaption(), std::move(value));
    }
    SubstituteMergeFields(text, fields);
}

CCollectionMergeContext::CCollectionMergeContext(CDocData* templateDoc, CCollectionData* topic)
    : CMailMergeContext(templateDoc), m_topic(topic)
{
}

CCollectionMergeContext::~CCollectionMergeContext() = default;

bool CCollectionMergeContext::Start()
{
    if (!m_topic) {
        ASSERT_FAILED();
        return false;
    }
    // A note left half read by an earlier run is dropped, so that a second Start begins afresh.
    m_nested.reset();
    if (IsFormFamily(m_topic)) {
        // For a form the index is no position: 0 says that its one record is still to come, and
        // Next sets it to -1.
        m_index = 0;
        return true;
    }
    m_index = m_topic->GetLastVisibleChild(kShownMode);
    return m_index >= 0;
}

CDocData* CCollectionMergeContext::Next(int& outFlag)
{
    outFlag = kRecord;
    if (!m_topic || m_index < 0)
        return nullptr;
    if (IsFormFamily(m_topic)) {
        m_index = -1;
        return MakeRecordDocument(m_topic);
    }
    CElementData* child = m_topic->GetChild(m_index, kShownMode);
    if (!child) {
        ASSERT_FAILED();
        m_index = -1;
        return nullptr;
    }
    if (IsFormFamily(child)) {
        m_index = m_topic->GetPrevVisibleChild(m_index, kShownMode);
        return MakeRecordDocument(child);
    }
    if (CDocData* note = child->AsDocument()) {
        // While the note still gives records m_index stays on it, so the next call comes back to
        // the same note.
        if (CDocData* record = NextFromDocument(note))
            return record;
    }
    m_index = m_topic->GetPrevVisibleChild(m_index, kShownMode);
    outFlag = kNoRecord;
    return nullptr;
}

CDocData* CCollectionMergeContext::NextFromDocument(CDocData* document)
{
    // An existing m_nested means the note is being read already; starting it again would give its
    // first record for ever.
    if (!m_nested) {
        m_nested = std::make_unique<CDocumentMergeContext>(GetTemplate(), document);
        if (!m_nested->Start()) {
            m_nested.reset();
            return nullptr;
        }
    }
    int flag = kRecord;
    CDocData* record = m_nested->Next(flag);
    if (!record) {
        if (flag != kRecord)
            ASSERT_FAILED();
        m_nested.reset();
    }
    return record;
}

CDocData* CCollectionMergeContext::MakeRecordDocument(CElementData* form, int cellIndex)
{
    if (!GetTemplate())
        return nullptr;
    auto* record = new CDocData(*GetTemplate());
    std::string text = record->GetText();
    FillMergeFields(form, text, IsPlainText(), cellIndex);
    record->SetText(text, false);
    return record;
}

CDatabaseMergeContext::CDatabaseMergeContext(CDocData* templateDoc, CDatabaseData* database)
    : CCollectionMergeContext(templateDoc, database), m_database(database)
{
}

bool CDatabaseMergeContext::Start()
{
    if (!m_database)
        return false;
    m_index = m_database->GetLastVisibleChild(CDatabaseData::MODE_RECORDS);
    return m_index >= 0;
}

CDocData* CDatabaseMergeContext::Next(int& outFlag)
{
    outFlag = kRecord;
    if (!m_database || m_index < 0)
        return nullptr;
    // The user is on one of its records: that record alone.
    CElementData* active = CElementData::CurrentElement;
    // The current element may be another child of the database than a record; ResolveGridChild
    // then leads to the one it stands for.
    if (active && !active->AsRecord() && active->GetParentElement() == m_database)
        active = m_database->ResolveGridChild(active);
    CRecordData* record = active ? active->AsRecord() : nullptr;
    if (record && record->GetDatabase() == m_database) {
        // The next call finds -1 and ends the merge after this single record.
        m_index = -1;
        return MakeRecordDocument(m_database, record->GetCellIndex());
    }
    const int cell = m_database->GetRecordCellIndex(m_index);
    m_index = m_database->GetPrevVisibleChild(m_index, CDatabaseData::MODE_RECORDS);
    if (cell < 0)
        return nullptr;
    return MakeRecordDocument(m_database, cell);
}

CMailMergeContext* CreateMergeContext(CElementData* item, CDocData* templateDoc)
{
    if (!item || !templateDoc)
        return nullptr;
    if (CRecordData* record = item->AsRecord())
        return record->GetDatabase() ? new CDatabaseMergeContext(templateDoc, record->GetDatabase()) : nullptr;
    // A database is a collection too, as its context passes it on as one, so it is asked for
    // before the general topic.
    if (CDatabaseData* database = item->AsDatabase())
        return new CDatabaseMergeContext(templateDoc, database);
    if (CCollectionData* topic = item->AsCollection())
        return new CCollectionMergeContext(templateDoc, topic);
    if (CDocData* note = item->AsDocument())
        return new CDocumentMergeContext(templateDoc, note);
    return nullptr;
}
