#pragma once
// What a running search offers the items it asks: its option word, scope, kind masks, ranges
// and text matcher. The search engine derives from it; items answer through their element
// operations (MatchSearch, IsInSearchScope, SearchStep, ApplyFilter ...).

#include <cstdint>
#include <string>
#include <string_view>

#include "elements/RegularExpression.h"
#include "elements/SearchKey.h"
#include "foundation/CalDate.h"

class CElementData;

class CSearchQuery
{
public:
    // The option word: how a result combines, the marking passes, the type and where to look.
    enum : uint16_t {
        SF_WITHIN = 0x1,
        SF_ADD = 0x2, // also: the filter keeps the marks of items out of scope
        SF_INVERT = 0x4,
        SF_COMBINE_MASK = 0x7,
        SF_MARK_ALL = 0x10,
        SF_MARK_NONE = 0x20,
        SF_MARK_FROM_FILTER = 0x40,
        SF_MARK_MASK = 0x70,
        SF_REGEXP = 0x80,
        SF_EXACT = 0x100,
        SF_NEURAL = 0x200,
        SF_SIZE = 0x400,
        SF_DATES = 0x800,
        SF_MODDATE = 0x1000,
        SF_TYPE_MASK = 0x1F80,
        SF_CAPTIONS = 0x2000,
        SF_TEXTS = 0x4000,
        SF_DEFAULT = 0x4101,
    };
    static constexpr uint32_t kDefaultMask1 = 0x7FFFFF7F;
    static constexpr uint32_t kDefaultMask2 = 0xFFFEFFF1;
    static constexpr int32_t kNoSize = INT32_MIN;

    virtual ~CSearchQuery() = default;

    uint16_t GetFlags() const { return m_nFlags; }
    bool SearchesCaptions() const { return (m_nFlags & SF_CAPTIONS) != 0; }
    bool SearchesTexts() const { return (m_nFlags & SF_TEXTS) != 0; }
    bool UsesExpression() const { return (m_nFlags & SF_REGEXP) != 0; }
    bool IsCountAll() const { return m_bCountAll; }
    bool RespectsBarriers() const { return m_bRespectBarriers; }
    CElementData* GetBase() const { return m_pBase; }
    uint32_t GetTypeMask1() const { return m_dwMask1; }
    uint32_t GetTypeMask2() const { return m_dwMask2; }
    bool MatchesKind(uint32_t kind) const;
    int32_t GetSizeMin() const { return m_nSizeMin; }
    int32_t GetSizeMax() const { return m_nSizeMax; }
    CCalDate GetDateFrom() const { return m_DateFrom; }
    CCalDate GetDateTo() const { return m_DateTo; }
    int32_t GetTextStartOffset() const { return m_nTextStart; }

    const std::string& GetSearchString() const { return m_strSearch; }
    // The file-name mask that limits the files of linked folders; empty for every file.
    const std::string& GetFileMask() const { return m_strFileMask; }
    // No text and no style to look for: every item in scope is a hit.
    bool HasNoCriteria() const { return m_strSearch.empty() && !m_key.HasStyleCriteria(); }
    const CSearchKey& GetKey() const { return m_key; }
    CSearchKey& GetKey() { return m_key; }
    const CRegularExpression& GetExpression() const { return m_expression; }
    CRegularExpression& GetExpression() { return m_expression; }

    // The offset of the first match in [text, text + length), or -1; matchLength gets its length
    // (0 for a match without a position, reached only through NOT). The expression's matcher
    // when one is used, else the key's; a caption's styles come from the item's attributes.
    virtual int32_t MatchText(const char* text, int32_t length, CElementData* item, bool caption,
                              int32_t& matchLength);
    // The number of matches in the text from the start offset: every match with count-all,
    // else 1 or 0. A match without a position counts once.
    int CountMatches(std::string_view text, CElementData* item, bool caption);

    // Items that report one cell per external file (folder links) add their findings here.
    virtual void AddOccurrences(int n) { (void)n; }
    // Progress of a preparation walk: a tick every 1024 items.
    virtual void ProgressTick() {}
    // Escape pressed during a preparation walk (polled once every 16384 items).
    virtual bool IsEscapePending() { return false; }
    // A key press waiting for the program, which ends a long test of an item (a folder's files)
    // so that the walk gives way to it; never while the walk must run to its end.
    virtual bool IsKeyDownPending() { return false; }

    // Raised when a key press cut the test of an item short; the engine lowers it.
    bool IsAborted() const { return m_bAborted; }
    void SetAborted(bool on) { m_bAborted = on; }

    // The step counter of the preparation walk (SearchStep).
    int32_t m_nStepCounter = 0;

protected:
    uint16_t m_nFlags = SF_DEFAULT;
    bool m_bCountAll = false;
    bool m_bRespectBarriers = true;
    CElementData* m_pBase = nullptr;
    uint32_t m_dwMask1 = kDefaultMask1;
    uint32_t m_dwMask2 = kDefaultMask2;
    int32_t m_nSizeMin = kNoSize;
    int32_t m_nSizeMax = kNoSize;
    CCalDate m_DateFrom;
    CCalDate m_DateTo;
    int32_t m_nTextStart = 0;
    bool m_bAborted = false;
    std::string m_strSearch;
    std::string m_strFileMask;
    CSearchKey m_key;
    CRegularExpression m_expression;
};
