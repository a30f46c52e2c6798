#pragma once
// Mail merge: a source walks its records and fills a copy of a template note for each. The base
// keeps the template, the plain-text switch and the separator shared by every merge; a note is a
// source of its own (records cut at the separator, lines filling @1 to @9).

#include <cstdint>
#include <memory>
#include <string>

class CDocData;

class CMailMergeContext
{
public:
    // Next's out flag: a record came (or the end), none this step, the merge was cancelled.
    enum { kNoRecord = 0, kRecord = 1, kCancelled = 2 };

    explicit CMailMergeContext(CDocData* templateDoc) : m_template(templateDoc) {}
    virtual ~CMailMergeContext() = default;
    CMailMergeContext(const CMailMergeContext&) = delete;
    CMailMergeContext& operator=(const CMailMergeContext&) = delete;

    // Positions on the first record; false when there is none.
    virtual bool Start() = 0;
    // The next merged document (the caller owns it), or null; outFlag tells why (see above).
    virtual CDocData* Next(int& outFlag) = 0;

    // The separator text and the join switch shared by all merges.
    static void SetSeparator(const std::string& separator, bool join);
    static const std::string& GetSeparator();
    static bool GetJoin();

    CDocData* GetTemplate() const { return m_template; }
    void SetPlainText(bool plain) { m_plain = plain; }
    bool IsPlainText() const { return m_plain; }

private:
    CDocData* m_template;
    bool m_plain = false;
};

// A note as merge source: its records are cut at the shared separator (an empty one makes the
// whole text one record); line i of a record fills "@i" (i = 1..9) in one pass.
class CDocumentMergeContext : public CMailMergeContext
{
public:
    CDocumentMergeContext(CDocData* templateDoc, CDocData* source);
    bool Start() override;
    CDocData* Next(int& outFlag) override;
    int32_t GetPosition() const { return m_position; }

private:
    CDocData* m_source;
    int32_t m_position = 0;
};
