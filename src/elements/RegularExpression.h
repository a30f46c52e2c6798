#pragma once
// CRegularExpression: a search text with AND, OR, NOT and parentheses compiled into a chain of
// terms, each a search key with the index of the term to try after a match and after a miss.
// The walk from term 0 stops as soon as the result is known. Exact and any-word searches are
// compiled as one term and as words joined by OR. Each term also reads as a size range and a
// date range for the number and date cells of database records. Context-id records keep one
// as their search-filter state; the view expression marks the hits of the applied search.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "elements/SearchKey.h"
#include "foundation/CalDate.h"

class CArchive;
class CElementData;
class CSettingsIniFile;

// The cells of one database record as a term's ranges see them: every column with its kind
// (numeric 3, date 4, currency 9) and the record's value in it.
class CSearchRecordCells
{
public:
    virtual ~CSearchRecordCells() = default;
    virtual int GetColumnCount() const = 0;
    virtual int GetColumnKind(int column) const = 0;
    // False when the cell holds no number (date).
    virtual bool GetNumber(int column, double& value) const = 0;
    virtual bool GetDate(int column, CCalDate& value) const = 0;
};

// Sorted, disjoint [start, end) byte ranges of a text.
using CHitRanges = std::vector<std::pair<int32_t, int32_t>>;
// Inserts the range, widening an existing one that it overlaps or touches.
void AddHitRange(CHitRanges& hits, int32_t start, int32_t end);

class CRegularExpression : public CSearchOptions
{
public:
    class CTerm : public CSearchKey
    {
    public:
        static constexpr int32_t kNoSize = INT32_MIN;
        static constexpr int32_t kOpenSize = INT32_MAX;

        // Reads the key text as a size and a date range; true when either is valid.
        bool ParseRanges();
        // 0 when a number or date cell of the record lies in the ranges, else -1.
        int32_t MatchRecordCells(const CSearchRecordCells& record) const;

        bool m_bSizeRange = false;
        bool m_bDateRange = false;
        CCalDate m_dateFrom;
        CCalDate m_dateTo;
        int32_t m_nSizeMin = kNoSize;
        int32_t m_nSizeMax = kOpenSize;
        // Index of the next term; -1 ends the walk with a match, -2 without one.
        int32_t m_nNextTrue = -1;
        int32_t m_nNextFalse = -2;
    };

    enum : int32_t { EXIT_MATCH = -1, EXIT_NO_MATCH = -2 };
    // Token and parse-record kinds.
    enum : uint8_t { TK_AND, TK_OR, TK_NOT, TK_OPEN, TK_CLOSE, TK_END, TK_TERM, TK_SUBEXPR, TK_FRESH };
    static constexpr std::size_t kMaxTermText = 199;

    // The result of a walk. A match reached only through NOT has no position: the item is a
    // hit, but find, replace and hit marks have nothing to show.
    struct CMatch
    {
        bool matched = false;
        int32_t offset = -1;      // -1: no position
        int32_t length = 0;       // bytes of the first term match
        int32_t commandState = -1; // that match's in-command state (CSearchKey::m_nCommandState)
        bool HasPosition() const { return matched && offset >= 0; }
    };

    CRegularExpression() = default;
    CRegularExpression(const CRegularExpression& other) { *this = other; }
    CRegularExpression& operator=(const CRegularExpression& other);

    void Clear();
    void AppendTermsFrom(const CRegularExpression& other);
    // The three ways in: the boolean text, any of the words, the whole text as one term.
    bool Compile(const std::string& text);
    bool CompileAnyWord(const std::string& text);
    bool CompileSingle(const std::string& text);

    // Only a compiled expression matches; one compiled from the empty text matches everything
    // at offset 0, an uncompiled one nothing.
    CMatch Match(const char* text, int32_t length, CElementData* item);
    // As Match without an item; a term not found in the text is tried on the record's cells.
    CMatch MatchRecord(const char* text, int32_t length, const CSearchRecordCells* record);
    // The view's hit ranges of the text, by g_viewSearchFlags: dates in the view's range, due
    // text ticklers, else every match of every term.
    void CollectHits(CHitRanges& hits, const char* text, int32_t length, CElementData* item);

    // Options, source, then the terms with their exits. A damaged record reads as far as valid.
    void Serialize(CArchive& ar);
    // Section name holds the options, the source and the count; term i lives in name + i.
    void ExchangeSettings(CSettingsIniFile& file, const char* name);
    int32_t GetArchiveSize() const;
    int32_t GetMemorySize(bool countSelf) const;

    const std::string& GetSource() const { return m_strSource; }
    const std::vector<CTerm>& GetTerms() const { return m_terms; }
    std::vector<CTerm>& GetTerms() { return m_terms; }
    bool IsCompiled() const { return m_bCompiled; }
    bool IsCompound() const { return m_bCompound; }

    // The options (CSearchOptions) are the ones every new term takes.

private:
    // A parse record. Unresolved exits form chains: an exit field holds the reference of the
    // next exit of its chain (term index * 2 + side, plus 1), 0 at the end. Each chain's last
    // reference is kept, so that joining two chains takes one step however long they are.
    struct CExitList
    {
        int32_t head = 0;
        int32_t tail = 0;
    };
    struct CRegExpCmd
    {
        uint8_t kind = TK_FRESH;
        std::string m_strText;
        int32_t firstTerm = -1;
        CExitList trueList;
        CExitList falseList;
    };

    struct CToken
    {
        uint8_t kind = TK_END;
        std::string text;
    };

    bool NextToken(CToken& token);
    bool Feed(CToken token);
    bool Push(CToken&& token);
    int Reduce(uint8_t token);
    bool AddTerm(CRegExpCmd& cmd, const std::string& text);
    int32_t& ExitField(int32_t ref);
    void Backpatch(CExitList& list, int32_t target);
    void AppendList(CExitList& list, const CExitList& more);
    bool Finish(bool ok);
    CMatch Walk(const char* text, int32_t length, CElementData* item, const CSearchRecordCells* record);

    std::string m_strSource;
    std::vector<CTerm> m_terms;
    std::vector<CRegExpCmd> m_cmds;
    int32_t m_nTop = -1;
    bool m_bCompiled = false;
    bool m_bCompound = false;
    std::size_t m_cursor = 0;
};

// What the applied search's hits in views are made of.
enum : uint32_t { VSF_TEXT_TICKLERS = 0x8, VSF_DATES = 0x800 };

// The view expression (settings sections "RegExpForView" and "RegExpForView0" on), a copy of
// the applied search's type flags, and its date range.
extern CRegularExpression g_regExpForView;
extern uint32_t g_viewSearchFlags;
extern CCalDate g_viewDateFrom;
extern CCalDate g_viewDateTo;

// Settings keys of the view expression's sections in a file read before that this run's
// exchange does not rewrite (terms beyond the current count): noted as exchanged, so that
// carrying the file's other lines does not bring them back.
void ForgetStaleExpressionSections(CSettingsIniFile& file, const CSettingsIniFile& previous, const char* name,
                                   int termCount);
