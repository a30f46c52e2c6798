#pragma once
// Topics and databases as mail-merge sources: a topic's visible children from the top (a form is
// one record, a note gives its own records), a form on its own, a database's visible records in
// grid order (or only the record the user is on).

#include <memory>
#include <string>

#include "document/MailMerge.h"

class CCollectionData;
class CDatabaseData;
class CElementData;

// The form's fields fill their "{caption}" fields in the text, all in one pass. A database
// column gives the cell of record cellIndex, or its current cell when cellIndex is -1.
void FillMergeFields(CElementData* form, std::string& text, bool plain, int cellIndex = -1);

class CCollectionMergeContext : public CMailMergeContext
{
public:
    CCollectionMergeContext(CDocData* templateDoc, CCollectionData* topic);
    ~CCollectionMergeContext() override;
    bool Start() override;
    CDocData* Next(int& outFlag) override;

protected:
    // A copy of the template filled from the form (the caller owns it).
    CDocData* MakeRecordDocument(CElementData* form, int cellIndex = -1);
    CDocData* NextFromDocument(CDocData* document);

    CCollectionData* m_topic;
    std::unique_ptr<CDocumentMergeContext> m_nested;
    int m_index = -1;
};

// The records are read where they are: no record is made current, nothing is marked changed.
class CDatabaseMergeContext : public CCollectionMergeContext
{
public:
    CDatabaseMergeContext(CDocData* templateDoc, CDatabaseData* database);
    bool Start() override;
    CDocData* Next(int& outFlag) override;

private:
    CDatabaseData* m_database;
};

// The merge source of an item: a database or one of its records, a topic or form, a note. Null
// when the item is none of these. The caller owns the answer.
CMailMergeContext* CreateMergeContext(CElementData* item, CDocData* templateDoc);
