#pragma once
// CSearch: one search over the tree below a base item. The walk keeps its own stack so that it
// pauses when input is pending and resumes at the next Start; each item keeps its result in its
// search-hit bits. A changed setting restarts the walk at the current item (the anchor) and
// either narrows (only current hits are tested again) or rescans every item. ApplyResults makes
// the result the selector's filter.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "elements/SearchQuery.h"
#include "foundation/CalDate.h"

class CCollectionData;
class CElementData;

// The dialog that owns a search.
class ISearchOwner
{
public:
    virtual ~ISearchOwner() = default;
    // MAY: whether the search may switch to the mode (1: a database searched field by field).
    virtual bool CanSetMode(int mode) { (void)mode; return true; }
    // MAY: the counts so far; hits -2 clears the display.
    virtual void ShowResult(int occurrences, int hits) { (void)occurrences, (void)hits; }
    virtual void ShowNeuralLevel(int value, int words) { (void)value, (void)words; }
    // MAY: a query that cannot be read, at the 1-based position (0: the expression).
    virtual void ShowQueryError(int position, int code) { (void)position, (void)code; }
    // MAY: a database became the base of a field search: its column captions (first grid column
    // first) and one selection byte each.
    virtual void SetFieldList(const std::vector<std::string>& columns, const std::vector<uint8_t>& selected)
    {
        (void)columns, (void)selected;
    }
    // MAY: the database stopped being the base of a field search.
    virtual void OnFieldSearchEnd() {}
};

// The hit map: one cell per tested item.
class ISearchMap
{
public:
    virtual ~ISearchMap() = default;
    virtual void SetCellCount(int count) = 0;
    virtual void Reset(bool repaint) = 0;
    virtual void AddCell(bool on) = 0;
    virtual void Flush() = 0;
};

class CSearch : public CSearchQuery
{
public:
    using FilterCallback = int (*)(CElementData* item, int result);

    CSearch(CElementData* base, const char* text);
    ~CSearch() override;
    CSearch(const CSearch&) = delete;
    CSearch& operator=(const CSearch&) = delete;

    void SetOwner(ISearchOwner* owner, ISearchMap* map);
    bool SetSearchString(const std::string& text);
    void SetSearchType(uint16_t type);
    void SetCombine(int how);
    void SetLookIn(uint16_t bits);
    void SetBase(CElementData* base);
    bool SetMode(int mode);
    void SetBufferSize(int size);
    void SetCaseSensitive(bool on);
    void SetWholeWords(bool on);
    void SetStyleCriteria(uint32_t styles, const std::string& face, int32_t color);
    void SetTypeMasks(uint32_t mask1, uint32_t mask2);
    void SetCountAll(bool on);
    void SetRespectBarriers(bool on) { m_bRespectBarriers = on; }
    void SetBaseFirst(bool on) { m_bBaseFirst = on; }
    void SetPollKeys(bool on) { m_bPollKeys = on; }
    void SetFileMask(const std::string& mask) { m_strFileMask = mask; }
    void SetFilterCallback(FilterCallback callback) { m_pfnFilter = callback; }
    void SetTextStartOffset(int32_t offset) { m_nTextStart = offset; }
    void Restart();
    void ResetWalk();
    void ClearMarks();

    // Returns the hits; a paused walk stays running and the next call resumes it.
    int Start(bool runToEnd, bool fromOwner);
    int Run(bool runToEnd);
    void ApplyResults(bool apply, bool show, bool keepSiblings);

    void MapSetSize(int n);
    void MapReset(bool repaint);
    void MapAddBit(int value);
    void MapFlush();
    void AddOccurrences(int n) override;
    bool IsEscapePending() override;
    bool IsKeyDownPending() override;

    uint16_t GetSearchType() const { return m_nFlags & SF_TYPE_MASK; }
    int GetMode() const { return m_nMode; }
    ISearchOwner* GetOwner() const { return m_pOwner; }
    std::vector<uint8_t>& GetBuffer() { return m_buffer; }
    bool IsApplied() const { return m_bApplied; }
    bool IsRunning() const { return m_bRunning; }
    bool IsNarrowing() const { return m_bNarrow; }
    bool IsKeyValid() const { return m_bKeyValid; }
    bool IsBaseFirst() const { return m_bBaseFirst; }
    bool IsCaseSensitive() const { return m_key.m_bCaseSensitive; }
    bool IsWholeWords() const { return m_key.m_bWholeWords; }
    uint32_t GetStyles() const { return m_key.m_nStyles; }
    const std::string& GetFaceName() const { return m_key.m_strFontName; }
    int32_t GetColor() const { return m_key.m_nColor; }
    const std::string& GetEffectiveKey() const { return m_strEffective; }
    int GetHits() const { return m_nHits; }
    int GetOccurrences() const { return m_nOccurrences; }
    int GetNeuralPass() const { return m_nNeuralPass; }
    int GetNeuralLevel() const { return m_nNeuralLevel; }
    int GetNeuralWords() const { return m_nNeuralWords; }
    void SetDateRange(CCalDate from, CCalDate to) { m_DateFrom = from, m_DateTo = to; }
    void SetSizeRange(int32_t low, int32_t high) { m_nSizeMin = low, m_nSizeMax = high; }

    // The most recently made search, and the last item that became a hit.
    static CSearch* g_pCurrentSearch;
    static CElementData* g_pLastSearchHit;

private:
    struct CStackEntry
    {
        CCollectionData* topic;
        int32_t remaining; // children still to visit; -1 the topic itself once
    };

    bool DeriveKey();
    bool ParseQuery(uint16_t flags);
    bool ParseSizeQuery(const std::string& text);
    bool ParseDateQuery(const std::string& text);
    void PushBase();
    bool WalkStep(bool runToEnd);
    // One item of the walk; false when the cyclic walk ended at the anchor.
    bool VisitItem(CElementData* item);
    void ProcessItem(CElementData* item);
    int TestItem(CElementData* item, bool& tested);
    int EvaluateCriteria(CElementData* item);
    bool Combine(CElementData* item, int result);
    void CountItem(CElementData* item, bool hit, int e, bool tested);
    void MarkingPass(uint16_t markFlags);
    void FinishWalk();
    bool NeuralNextPass();
    void NeuralFinish();
    void RunOnSingleItem();
    bool IsTextType() const { return (m_nFlags & (SF_EXACT | SF_NEURAL | SF_REGEXP)) != 0; }
    bool IsOneWordNarrowable() const;
    bool PollForInput();

    ISearchOwner* m_pOwner = nullptr;
    ISearchMap* m_pMap = nullptr;
    int m_nMode = 0;
    std::vector<uint8_t> m_buffer;
    bool m_bApplied = true;
    CElementData* m_pAnchor = nullptr;
    CElementData* m_pRescanUntil = nullptr;
    std::vector<CStackEntry> m_stack;
    bool m_bMarking = false;
    bool m_bNarrow = true;
    bool m_bRunning = false;
    int m_nHits = 0;
    int m_nOccurrences = 0;
    int m_nPassHits = 0;
    FilterCallback m_pfnFilter = nullptr;
    bool m_bCombinePending = false;
    bool m_bBaseFirst = false;
    bool m_bPollKeys = false;
    bool m_bKeyValid = false;
    std::string m_strEffective;
    bool m_bRestart = false;
    bool m_bFullRescan = false;
    int m_nNeuralPass = 0;
    int m_nNeuralLevel = 0;
    int m_nNeuralWords = 0;
    uint16_t m_nLastParseFlags = 0;
    int m_nDepth = 0;
    uint32_t m_nVisited = 0;
    // The walk of this slice may pause (it does not run to its end).
    bool m_bMayPause = false;
    // While a folder's files are tested: their reports wait until the test is complete.
    bool m_bHoldReports = false;
    std::vector<int> m_heldReports;
    // A key press cut the current item's test short; the walk pauses before it.
    bool m_bItemCutShort = false;
    // The item cut short, visited again first when the walk resumes.
    CElementData* m_pRevisit = nullptr;
};

// The text that tells the user what the search covers and which items it does not enter.
void BuildSearchReport(CSearch& search, bool withinFilter, std::string& out);
