// The boolean search expression: scanner, operator-precedence compiler emitting short-circuit
// exits, the walk, ranges, view hits and the stored forms.
#include "elements/RegularExpression.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "elements/ElemTickler.h"
#include "foundation/DateUtil.h"
#include "foundation/IniFile.h"
#include "foundation/UtilNumbers.h"
#include "platform/Archive.h"
#include "platform/CompactInt.h"

CRegularExpression g_regExpForView;
// CollectHits reads these flags and the two dates whichever expression it is called on, not just
// for g_regExpForView.
uint32_t g_viewSearchFlags = 0;
CCalDate g_viewDateFrom;
CCalDate g_viewDateTo;

namespace {

// The position of a character here is its token kind in NextToken, so the order must stay that of
// the kinds: AND, OR, NOT, open, close.
constexpr char kOperators[] = "&|!()";
// Exits are stored as signed 16-bit numbers.
constexpr std::size_t kMostTerms = 0x7FFF;
// The upper limit of a date range whose term names none, such as one that starts with >.
const CCalDate kOpenDateEnd(1, 1, 2036);

// strchr also finds the terminating zero of kOperators, so a zero byte in the text has to be ruled
// out first.
bool IsOperatorChar(char c) { return c != '\0' && std::strchr(kOperators, c) != nullptr; }

enum EAction : uint8_t { A_FAIL, A_PUSH, A_REDUCE, A_ACCEPT = 7 };

// Rows: the kind on top of the stack; columns: the token (AND OR NOT ( ) end term).
EAction TopAction(uint8_t top, uint8_t token)
{
    // After AND, OR or an opening parenthesis an operand must start: a term, NOT or another
    // parenthesis.
    static constexpr EAction kOperand[7] = {A_FAIL, A_FAIL, A_PUSH, A_PUSH, A_FAIL, A_FAIL, A_PUSH};
    // NOT takes a term or a parenthesis but no second NOT: "!!a" is a syntax error, "!(!a)" is
    // not.
    static constexpr EAction kNot[7] = {A_FAIL, A_FAIL, A_FAIL, A_PUSH, A_FAIL, A_FAIL, A_PUSH};
    // The end token straight on the bottom record is accepted, which makes an empty expression
    // valid.
    static constexpr EAction kBottom[7] = {A_FAIL, A_FAIL, A_PUSH, A_PUSH, A_FAIL, A_ACCEPT, A_PUSH};
    // Behind a complete operand only an operator, a closing parenthesis or the end may come. Two
    // terms side by side, as in a b without quotes, are therefore an error and not an implied AND.
    static constexpr EAction kValue[7] = {A_REDUCE, A_REDUCE, A_FAIL, A_FAIL, A_REDUCE, A_REDUCE, A_FAIL};
    if (token > CRegularExpression::TK_TERM)
        return A_FAIL;
    switch (top) {
    case CRegularExpression::TK_AND:
    case CRegularExpression::TK_OR:
    case CRegularExpression::TK_OPEN: return kOperand[token];
    case CRegularExpression::TK_NOT: return kNot[token];
    case CRegularExpression::TK_END: return kBottom[token];
    case CRegularExpression::TK_TERM:
    case CRegularExpression::TK_SUBEXPR: return kValue[token];
    default: return A_FAIL;
    }
}

enum EReduce : uint8_t { R_FAIL, R_PUSH, R_AND, R_OR, R_NOT, R_CLOSE, R_ACCEPT };

// Rows: the record below the operand on top; columns: the token (AND OR NOT ( ) end).
EReduce ReduceAction(uint8_t below, uint8_t token)
{
    // Precedence and grouping are held in this table. OR below with AND coming pushes, so in "a |
    // b & c" the AND is reduced first; AND below with OR coming reduces at once. Equal operators
    // reduce, which groups them from the left. An open parenthesis at the end, or a closing one
    // with no partner, fails.
    static constexpr EReduce kTable[5][6] = {
        /* AND */ {R_AND, R_AND, R_FAIL, R_FAIL, R_AND, R_AND},
        /* OR  */ {R_PUSH, R_OR, R_FAIL, R_FAIL, R_OR, R_OR},
        /* NOT */ {R_NOT, R_NOT, R_FAIL, R_FAIL, R_NOT, R_NOT},
        /* (   */ {R_PUSH, R_PUSH, R_FAIL, R_FAIL, R_CLOSE, R_FAIL},
        /* end */ {R_PUSH, R_PUSH, R_FAIL, R_FAIL, R_FAIL, R_ACCEPT},
    };
    if (token > CRegularExpression::TK_END)
        return R_FAIL;
    int row;
    switch (below) {
    case CRegularExpression::TK_AND: row = 0; break;
    case CRegularExpression::TK_OR: row = 1; break;
    case CRegularExpression::TK_NOT: row = 2; break;
    case CRegularExpression::TK_OPEN: row = 3; break;
    case CRegularExpression::TK_END: row = 4; break;
    default: return R_FAIL;
    }
    return kTable[row][token];
}

bool IsValidExit(int32_t exit, std::size_t index, std::size_t count)
{
    // An exit is one of the two results or a term further on. Demanding an index above the term's
    // own rules out loops in a chain read from storage.
    return exit == CRegularExpression::EXIT_MATCH || exit == CRegularExpression::EXIT_NO_MATCH ||
           (exit > static_cast<int32_t>(index) && static_cast<std::size_t>(exit) < count);
}

// A damaged stored chain is kept up to its first term with an exit that does not lead forward
// within the stored count; exits into the part left out or never read end the walk without a
// match.
void KeepValidChain(std::vector<CRegularExpression::CTerm>& terms, std::size_t stored)
{
    // Exits are checked against the stored count, not the number of terms read, so that a chain
    // cut short keeps its good terms. With 3 stored and 2 read, an exit to term 2 passes this test
    // and is then turned into EXIT_NO_MATCH below.
    std::size_t kept = 0;
    while (kept < terms.size() && IsValidExit(terms[kept].m_nNextTrue, kept, stored) &&
           IsValidExit(terms[kept].m_nNextFalse, kept, stored))
        ++kept;
    terms.resize(kept);
    for (auto& term : terms) {
        if (term.m_nNextTrue >= static_cast<int32_t>(kept)) term.m_nNextTrue = CRegularExpression::EXIT_NO_MATCH;
        if (term.m_nNextFalse >= static_cast<int32_t>(kept)) term.m_nNextFalse = CRegularExpression::EXIT_NO_MATCH;
    }
}

} // namespace

// ---- hit ranges -------------------------------------------------------------------------------

void AddHitRange(CHitRanges& hits, int32_t start, int32_t end)
{
    // The list stays sorted and free of overlaps, which the search below relies on. Ranges that
    // merely touch are joined: adding 3 to 5 to {0-3, 5-8} first widens the first range to 0-5,
    // then swallows the second and leaves {0-8}.
    if (end < start)
        std::swap(start, end);
    auto at = std::find_if(hits.begin(), hits.end(), [start](const auto& h) { return h.second >= start; });
    if (at == hits.end()) {
        hits.emplace_back(start, end);
        return;
    }
    if (end < at->first) {
        hits.insert(at, {start, end});
        return;
    }
    at->first = std::min(at->first, start);
    at->second = std::max(at->second, end);
    auto next = at + 1;
    while (next != hits.end() && next->first <= at->second) {
        at->second = std::max(at->second, next->second);
        // erase invalidates the iterators from the erased element on, so next is taken from its
        // result and at is derived from it again.
        next = hits.erase(next);
        at = next - 1;
    }
}

// ---- terms ------------------------------------------------------------------------------------

bool CRegularExpression::CTerm::ParseRanges()
{
    // Derives the number and date limits from the key, so it has to run again whenever the key was
    // set or loaded. The key is read twice from the same start, once as a number and once as a
    // date, and both readings may hold. The result is false when neither does; the term then still
    // serves as plain text.
    const std::string& text = GetKey();
    m_nSizeMin = kNoSize;
    m_nSizeMax = kOpenSize;
    m_dateFrom = CCalDate();
    m_dateTo = kOpenDateEnd;
    const char* start = text.c_str();
    while (*start == ' ') ++start;
    // A key of blanks only turns on both tests with the default limits just set.
    if (*start == '\0') {
        m_bSizeRange = m_bDateRange = true;
        return true;
    }

    const char* p = start;
    const char sizeOp = (*p == '>' || *p == '<' || *p == '=') ? *p++ : '\0';
    const int32_t number = ParseInteger(p);
    m_bSizeRange = number != kNoInteger;
    if (m_bSizeRange) {
        if (sizeOp == '>') {
            m_nSizeMin = number;
        } else if (sizeOp == '<') {
            m_nSizeMax = number;
        } else {
            m_nSizeMin = m_nSizeMax = number;
            // Without an operator a second number closes a range: 10 followed by 20 gives 10 to
            // 20, while 10 alone or =10 gives 10 to 10.
            if (!sizeOp) {
                const int32_t second = ParseInteger(p);
                if (second != kNoInteger) m_nSizeMax = second;
            }
        }
    }

    p = start;
    char dateOp = '\0';
    bool inclusive = false;
    if (*p == '>' || *p == '<' || *p == '=') {
        dateOp = *p++;
        if (dateOp != '=' && *p == '=') {
            inclusive = true;
            ++p;
        }
    }
    const CCalDate date = ParseDateAt(p);
    m_bDateRange = !date.IsEmpty();
    if (m_bDateRange) {
        if (dateOp == '>') {
            m_dateFrom = date;
            // The limits are compared inclusively, so a strict > moves the lower limit on by one
            // day and a strict < moves the upper one back by one; >= and <= keep the date itself.
            if (!inclusive) m_dateFrom += 1;
        } else if (dateOp == '<') {
            m_dateTo = date;
            if (!inclusive) m_dateTo -= 1;
        } else {
            m_dateFrom = m_dateTo = date;
            // As with numbers, a second date is looked for only when no operator was given.
            if (!dateOp) {
                const CCalDate second = ParseDateAt(p);
                if (!second.IsEmpty()) m_dateTo = second;
            }
        }
    }
    return m_bSizeRange || m_bDateRange;
}

int32_t CRegularExpression::CTerm::MatchRecordCells(const CSearchRecordCells& record) const
{
    // Answers in the manner of a text search, 0 for a hit and -1 for none, so that Walk can treat
    // both alike. One fitting cell in any column is enough.
    if (!m_bSizeRange && !m_bDateRange)
        return -1;
    const int columns = record.GetColumnCount();
    for (int c = 0; c < columns; ++c) {
        const int kind = record.GetColumnKind(c);
        // Kinds 3 and 9 are compared as numbers and kind 4 as a date; columns of other kinds are
        // passed over.
        if ((kind == 3 || kind == 9) && m_bSizeRange) {
            double value = 0;
            if (record.GetNumber(c, value) && value >= double(m_nSizeMin) && value <= double(m_nSizeMax))
                return 0;
        } else if (kind == 4 && m_bDateRange) {
            CCalDate value;
            // An empty date cell is no hit, whatever the limits are.
            if (record.GetDate(c, value) && !value.IsEmpty() && value >= m_dateFrom && value <= m_dateTo)
                return 0;
        }
    }
    return -1;
}

// ---- the object ---------------------------------------------------------------------------------

CRegularExpression& CRegularExpression::operator=(const CRegularExpression& other)
{
    if (this == &other)
        return *this;
    // The compiler's stack and the scan position are not copied, since they matter only during a
    // compile. The terms come along only from a compiled source; otherwise the copy has text and
    // options but nothing to walk.
    Clear();
    m_strSource = other.m_strSource;
    static_cast<CSearchOptions&>(*this) = other;
    if (other.m_bCompiled) {
        m_terms = other.m_terms;
        m_bCompound = other.m_bCompound;
        m_bCompiled = true;
    }
    return *this;
}

void CRegularExpression::Clear()
{
    // The search options are left alone, so a caller can set them before compiling and AddTerm
    // still finds them.
    m_terms.clear();
    m_cmds.clear();
    m_nTop = -1;
    m_bCompiled = false;
    m_bCompound = false;
    m_strSource.clear();
    m_cursor = 0;
}

void CRegularExpression::AppendTermsFrom(const CRegularExpression& other)
{
    const int32_t base = static_cast<int32_t>(m_terms.size());
    for (CTerm term : other.m_terms) {
        // Exits of zero and above are positions in the other list and move by the number of terms
        // already here; negative ones are results and stay. With 2 terms present, an exit to 1
        // becomes 3. The exits of the earlier terms are not joined to the new ones, so Walk does
        // not pass from one group to the next, while CollectHits goes through them all.
        if (term.m_nNextTrue >= 0) term.m_nNextTrue += base;
        if (term.m_nNextFalse >= 0) term.m_nNextFalse += base;
        m_terms.push_back(std::move(term));
    }
    m_bCompiled = m_bCompiled || !m_terms.empty();
    m_bCompound = m_terms.size() > 1;
}

// ---- scanner -----------------------------------------------------------------------------------

bool CRegularExpression::NextToken(CToken& token)
{
    // Reads one token from m_strSource at m_cursor and leaves the cursor behind it. False means a
    // syntax error: an unclosed or misplaced quote, an empty term or one that is too long. The end
    // of the text is a token of its own and returns true.
    const std::string& s = m_strSource;
    token.text.clear();
    while (m_cursor < s.size() && s[m_cursor] == ' ')
        ++m_cursor;
    if (m_cursor >= s.size()) {
        token.kind = TK_END;
        return true;
    }
    const char first = s[m_cursor];
    if (IsOperatorChar(first)) {
        token.kind = static_cast<uint8_t>(std::strchr(kOperators, first) - kOperators);
        ++m_cursor;
        return true;
    }
    token.kind = TK_TERM;
    if (first == '"') {
        ++m_cursor;
        for (;;) {
            if (m_cursor >= s.size())
                return false; // unclosed quote
            const char c = s[m_cursor++];
            if (c == '"')
                break;
            // Inside quotes only \" and \t are escapes; any other backslash is an ordinary
            // character, and operators need no escape.
            if (c == '\\' && m_cursor < s.size() && (s[m_cursor] == '"' || s[m_cursor] == 't')) {
                token.text += s[m_cursor++] == 't' ? '\t' : '"';
                continue;
            }
            token.text += c;
        }
    } else {
        while (m_cursor < s.size() && s[m_cursor] != ' ' && !IsOperatorChar(s[m_cursor])) {
            const char c = s[m_cursor++];
            // A quote may open a term but not appear in the middle of an unquoted one, unless it
            // is escaped.
            if (c == '"')
                return false;
            if (c == '\\' && m_cursor < s.size()) {
                const char next = s[m_cursor];
                // Outside quotes an operator can be escaped as well: R\&D is the single term R&D.
                if (next == '"' || next == 't' || IsOperatorChar(next)) {
                    token.text += next == 't' ? '\t' : next;
                    ++m_cursor;
                    continue;
                }
            }
            token.text += c;
        }
        // The words AND, OR and NOT count as operators in any case, but only unquoted: "and" in
        // quotes has left through the other branch and stays a term.
        std::string upper = token.text;
        for (char& c : upper) c = UpperCodePageChar(c);
        if (upper == "AND") token.kind = TK_AND;
        else if (upper == "OR") token.kind = TK_OR;
        else if (upper == "NOT") token.kind = TK_NOT;
        if (token.kind != TK_TERM)
            return true;
    }
    return !token.text.empty() && token.text.size() <= kMaxTermText;
}

// ---- compiler ----------------------------------------------------------------------------------

int32_t& CRegularExpression::ExitField(int32_t ref)
{
    // A reference names one exit of one term: twice the index for the true exit, one more for the
    // false exit. Reference 5 is the false exit of term 2.
    CTerm& term = m_terms[static_cast<std::size_t>(ref / 2)];
    return ref % 2 == 0 ? term.m_nNextTrue : term.m_nNextFalse;
}

void CRegularExpression::Backpatch(CExitList& list, int32_t target)
{
    // Exits whose target is not yet known form a linked list through the exit fields themselves. A
    // link is a reference plus one, so that 0 can mark the end. The link must be read before the
    // target overwrites it.
    for (int32_t at = list.head; at != 0;) {
        int32_t& field = ExitField(at - 1);
        at = field;
        field = target;
    }
    list = CExitList();
}

void CRegularExpression::AppendList(CExitList& list, const CExitList& more)
{
    // Joins two lists without walking them: the last field of the first holds 0 and now takes the
    // head of the second.
    if (more.head == 0)
        return;
    if (list.head == 0)
        list = more;
    else {
        ExitField(list.tail - 1) = more.head;
        list.tail = more.tail;
    }
}

bool CRegularExpression::AddTerm(CRegExpCmd& cmd, const std::string& text)
{
    // Keeps every index within what a signed 16-bit exit can store.
    if (m_terms.size() >= kMostTerms)
        return false;
    CTerm term;
    // The term takes a copy of the expression's options as they are now; changing them afterwards
    // does not reach terms already compiled.
    static_cast<CSearchOptions&>(term) = *this;
    term.SetKey(text);
    term.ParseRanges();
    // Zero is the end mark of the exit lists here, not a jump to term 0.
    term.m_nNextTrue = term.m_nNextFalse = 0;
    const int32_t index = static_cast<int32_t>(m_terms.size());
    m_terms.push_back(std::move(term));
    cmd.firstTerm = index;
    // Both lists start with the term's own exit as their one entry. For term 2 these are 5 and 6,
    // the references 4 and 5 plus one.
    cmd.trueList = {index * 2 + 1, index * 2 + 1};
    cmd.falseList = {index * 2 + 2, index * 2 + 2};
    return true;
}

bool CRegularExpression::Push(CToken&& token)
{
    CRegExpCmd cmd;
    cmd.kind = token.kind;
    if (token.kind == TK_TERM) {
        if (!AddTerm(cmd, token.text))
            return false;
        cmd.m_strText = std::move(token.text);
    }
    m_cmds.push_back(std::move(cmd));
    m_nTop = static_cast<int32_t>(m_cmds.size()) - 1;
    return true;
}

// Answers A_PUSH when the token is to be pushed next, A_ACCEPT, A_FAIL, or A_REDUCE when a
// closing parenthesis was taken and the next token is due.
int CRegularExpression::Reduce(uint8_t token)
{
    // Reduces the operand on top with the record below it until the coming token can be pushed, is
    // accepted or turns out wrong. The operand's two lists hold the exits still open, so an
    // operator only has to connect or swap them and emits no terms.
    for (;;) {
        if (m_cmds.size() < 2)
            return A_FAIL;
        const std::size_t top = m_cmds.size() - 1;
        CRegExpCmd& operand = m_cmds[top];
        switch (ReduceAction(m_cmds[top - 1].kind, token)) {
        case R_FAIL: return A_FAIL;
        case R_PUSH: return A_PUSH;
        case R_NOT: {
            // The operand is copied before pop_back, which ends the life of the record it refers
            // to. Negation just swaps the two lists and costs nothing during the walk.
            CRegExpCmd reduced = operand;
            std::swap(reduced.trueList, reduced.falseList);
            reduced.kind = TK_SUBEXPR;
            m_cmds.pop_back();
            m_cmds.back() = std::move(reduced);
            break;
        }
        case R_AND:
        case R_OR: {
            if (m_cmds.size() < 3)
                return A_FAIL;
            // The right side is copied, while the left one is changed in place and becomes the
            // result. Its firstTerm stays, so an outer operator jumps to the start of the whole
            // part.
            const CRegExpCmd right = operand;
            CRegExpCmd& left = m_cmds[top - 2];
            if (left.kind != TK_TERM && left.kind != TK_SUBEXPR)
                return A_FAIL;
            if (m_cmds[top - 1].kind == TK_AND) {
                // For AND a hit on the left goes on to the right side, and a miss on either side
                // is a miss of the whole. For "a & b" term 0 gets true exit 1, and both false
                // exits end up in one list.
                Backpatch(left.trueList, right.firstTerm);
                left.trueList = right.trueList;
                AppendList(left.falseList, right.falseList);
            } else {
                // OR is the mirror image: a miss on the left goes on to the right side, and a hit
                // on either side settles it.
                Backpatch(left.falseList, right.firstTerm);
                left.falseList = right.falseList;
                AppendList(left.trueList, right.trueList);
            }
            left.kind = TK_SUBEXPR;
            m_cmds.resize(top - 1);
            break;
        }
        case R_CLOSE: {
            // The inner operand takes the place of the opening parenthesis with its kind
            // unchanged, and the closing one is not pushed. So "(a)" is still a plain term and
            // does not count as compound.
            CRegExpCmd inner = operand;
            m_cmds.pop_back();
            m_cmds.back() = std::move(inner);
            m_nTop = static_cast<int32_t>(m_cmds.size()) - 1;
            return A_REDUCE;
        }
        case R_ACCEPT:
            // Whatever is still open now leads to a result. "a | b & !c" ends as: a true MATCH,
            // false 1; b true 2, false NO_MATCH; c true NO_MATCH, false MATCH.
            Backpatch(operand.trueList, EXIT_MATCH);
            Backpatch(operand.falseList, EXIT_NO_MATCH);
            if (operand.kind == TK_SUBEXPR)
                m_bCompound = true;
            return A_ACCEPT;
        }
        m_nTop = static_cast<int32_t>(m_cmds.size()) - 1;
    }
}

// One token through the action tables; false on a syntax error.
bool CRegularExpression::Feed(CToken token)
{
    // The bottom record must already be on the stack; the compile methods push it before the first
    // token.
    if (m_cmds.empty())
        return false;
    switch (TopAction(m_cmds.back().kind, token.kind)) {
    case A_PUSH: return Push(std::move(token));
    // Reached by an empty expression. It compiles without terms, and Walk then matches any text.
    case A_ACCEPT: m_bCompound = false; return true;
    case A_REDUCE:
        switch (Reduce(token.kind)) {
        case A_PUSH: return Push(std::move(token));
        case A_ACCEPT:
        case A_REDUCE: return true;
        default: return false;
        }
    default: return false;
    }
}

bool CRegularExpression::Finish(bool ok)
{
    // A failed compile leaves no half-made terms to walk.
    if (!ok)
        m_terms.clear();
    // After a failure m_strSource still holds the text that did not compile.
    m_bCompiled = ok;
    if (!ok)
        m_bCompound = false;
    return ok;
}

bool CRegularExpression::Compile(const std::string& text)
{
    Clear();
    m_strSource = text;
    // The end kind doubles as the bottom mark of the stack, which gives the first operand a record
    // below it for ReduceAction.
    m_cmds.push_back(CRegExpCmd{TK_END, {}, -1, {}, {}});
    m_nTop = 0;
    for (;;) {
        CToken token;
        if (!NextToken(token) || !Feed(token))
            return Finish(false);
        if (token.kind == TK_END)
            return Finish(true);
    }
}

bool CRegularExpression::CompileAnyWord(const std::string& text)
{
    static constexpr char kWordBreaks[] = " \t\r\n";
    // Text of white space only has no words, so it is looked for as it stands.
    if (text.find_first_not_of(kWordBreaks) == std::string::npos)
        return CompileSingle(text);
    Clear();
    m_strSource = text;
    m_cmds.push_back(CRegExpCmd{TK_END, {}, -1, {}, {}});
    m_nTop = 0;
    for (std::size_t at = text.find_first_not_of(kWordBreaks); at != std::string::npos;) {
        // The last word has no break behind it; min turns npos into the end of the text.
        const std::size_t end = std::min(text.find_first_of(kWordBreaks, at), text.size());
        // Words go to the compiler without the scanner, so quotes, operators and the word "and"
        // are searched for literally. "cat dog" becomes cat: true MATCH, false 1; dog: true MATCH,
        // false NO_MATCH.
        if (!Feed(CToken{TK_TERM, text.substr(at, end - at)}) || !Feed(CToken{TK_OR, {}}))
            return Finish(false);
        at = text.find_first_not_of(kWordBreaks, end);
    }
    if (m_cmds.back().kind != TK_OR)
        return Finish(false);
    // Each word was followed by an OR, so the last one has no right side and must go before the
    // end token, which would fail on it.
    m_cmds.pop_back();
    return Finish(Feed(CToken{TK_END, {}}));
}

bool CRegularExpression::CompileSingle(const std::string& text)
{
    Clear();
    m_strSource = text;
    m_cmds.push_back(CRegExpCmd{TK_END, {}, -1, {}, {}});
    m_nTop = 0;
    // The whole text becomes one term, with blanks, quotes and operators taken literally; even an
    // empty text is accepted.
    return Finish(Feed(CToken{TK_TERM, text}) && Feed(CToken{TK_END, {}}));
}

// ---- matching ----------------------------------------------------------------------------------

CRegularExpression::CMatch CRegularExpression::Walk(const char* text, int32_t length, CElementData* item,
                                                    const CSearchRecordCells* record)
{
    CMatch result;
    // An expression that is not compiled matches nothing, whereas a compiled one without terms
    // matches everything.
    if (!m_bCompiled)
        return result;
    if (m_terms.empty()) {
        result.matched = true;
        return result;
    }
    int32_t i = 0;
    // Exits only point forward, so the walk visits each term at most once.
    for (std::size_t steps = 0; i >= 0 && static_cast<std::size_t>(i) < m_terms.size() && steps < m_terms.size();
         ++steps) {
        CTerm& term = m_terms[static_cast<std::size_t>(i)];
        // The term keeps its command state between searches, so it is reset to keep an earlier
        // search from affecting this one.
        term.m_nCommandState = -1;
        int32_t found = term.FindInText(text, length, item, false, true);
        // The first term found in the text gives the position. A match can also have none: "!a"
        // matches because nothing was found.
        if (found >= 0 && result.offset < 0) {
            result.offset = found;
            result.length = term.m_nMatchLength;
            result.commandState = term.m_nCommandState;
        }
        // The cells are tried only after the position was saved, as their 0 means a hit and not an
        // offset in the text.
        if (found < 0 && record)
            found = term.MatchRecordCells(*record);
        i = found >= 0 ? term.m_nNextTrue : term.m_nNextFalse;
    }
    result.matched = i == EXIT_MATCH;
    // A term may have been found although the expression failed, as a in "a & b" without b; its
    // position must not get out.
    if (!result.matched)
        result = CMatch();
    return result;
}

CRegularExpression::CMatch CRegularExpression::Match(const char* text, int32_t length, CElementData* item)
{
    return Walk(text, length, item, nullptr);
}

CRegularExpression::CMatch CRegularExpression::MatchRecord(const char* text, int32_t length,
                                                           const CSearchRecordCells* record)
{
    return Walk(text, length, nullptr, record);
}

// ---- view hits ---------------------------------------------------------------------------------

namespace {

void CollectDateHits(CHitRanges& hits, const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // A date is tried only at the start of a run of letters and digits, so that the tail of a
        // longer number is not taken for one: in 112/25 no attempt starts at the second 1.
        const bool starts = std::isalnum(c) && (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1])));
        if (starts) {
            const char* cursor = text.c_str() + at;
            const CCalDate date = ParseDate(cursor);
            if (!date.IsEmpty() && date >= g_viewDateFrom && date <= g_viewDateTo) {
                const std::size_t end = static_cast<std::size_t>(cursor - text.c_str());
                AddHitRange(hits, static_cast<int32_t>(at), static_cast<int32_t>(end));
                // Goes on behind the date, and by at least one character so that the loop ends.
                at = std::max(end, at + 1);
                continue;
            }
        }
        ++at;
    }
}

void CollectTicklerHits(CHitRanges& hits, const std::string& text)
{
    for (std::size_t from = 0; from < text.size();) {
        std::size_t start = 0, end = 0;
        if (!FindDueTextTickler(text, from, GetToday(), start, end))
            return;
        AddHitRange(hits, static_cast<int32_t>(start), static_cast<int32_t>(end));
        from = std::max(end, start + 1);
    }
}

} // namespace

void CRegularExpression::CollectHits(CHitRanges& hits, const char* text, int32_t length, CElementData* item)
{
    hits.clear();
    if (!text || length <= 0)
        return;
    // Dates come before ticklers and both before the terms: with either flag set, the expression
    // itself is not consulted.
    if (g_viewSearchFlags & VSF_DATES) {
        CollectDateHits(hits, std::string(text, static_cast<std::size_t>(length)));
        return;
    }
    if (g_viewSearchFlags & VSF_TEXT_TICKLERS) {
        CollectTicklerHits(hits, std::string(text, static_cast<std::size_t>(length)));
        return;
    }
    if (!m_bCompiled)
        return;
    // Unlike Walk this ignores the exits and marks every occurrence of every term, including terms
    // under NOT.
    for (CTerm& term : m_terms) {
        term.m_nCommandState = -1;
        for (int32_t from = 0; from < length;) {
            const int32_t found = term.FindInText(text + from, length - from, item, false, true);
            if (found < 0)
                break;
            const int32_t at = from + found;
            // A hit that starts on the byte 1 with a command state set lies inside an embedded
            // command, and the state tells where in it.
            const bool inCommand = text[at] == '\x01' && term.m_nCommandState >= 0 && at + 1 < length;
            if (inCommand && text[at + 1] == 'A') {
                // A command with the letter A is marked as a whole, five characters from its
                // start, and the search goes on behind it.
                AddHitRange(hits, at, std::min(at + 5, length));
                term.m_nCommandState = -1;
                from = at + 5;
            } else if (inCommand) {
                // The state counts from the fourth character behind the command's start. With at
                // 10, state 2 and a match of 3, the range is 16 to 19.
                const int32_t start = at + 4 + term.m_nCommandState;
                AddHitRange(hits, start, std::min(start + term.m_nMatchLength, length));
                // The search starts again at the same command with the state moved past this hit,
                // here from 2 to 5, so that further hits in the command are found. The step of at
                // least 1 keeps an empty match from repeating for ever.
                term.m_nCommandState += std::max(term.m_nMatchLength, 1);
                from = at;
            } else {
                AddHitRange(hits, at, at + term.m_nMatchLength);
                term.m_nCommandState = -1;
                from = at + std::max(term.m_nMatchLength, 1);
            }
        }
    }
}

// ---- stored forms ------------------------------------------------------------------------------

namespace {

// Shares the options byte, in the first bit that the options leave free, and tells the reader
// whether a term count follows the source.
constexpr uint8_t kTermsFollow = CSearchOptions::kFirstFreeBit;

// The keys of a term's section in the settings. ForgetStaleExpressionSections marks just these, so
// a key added to the section has to be added here too.
const char* const kTermKeys[] = {"CaseSensitive", "WholeWords", "Styles", "FontName",
                                 "Color",         "SearchString", "NextTrue", "NextFalse"};

} // namespace

void CRegularExpression::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order is options with the flag, source, count, then each term with its two exits.
        // GetArchiveSize adds up the same parts and must change along with it.
        StoreOptions(ar, m_terms.empty() ? 0 : kTermsFollow);
        ar << m_strSource;
        if (!m_terms.empty()) {
            const std::size_t count = std::min(m_terms.size(), kMostTerms);
            ar << static_cast<uint16_t>(count);
            for (std::size_t i = 0; i < count; ++i) {
                m_terms[i].Serialize(ar);
                ar << static_cast<int16_t>(m_terms[i].m_nNextTrue) << static_cast<int16_t>(m_terms[i].m_nNextFalse);
            }
        }
        return;
    }
    Clear();
    const uint8_t bits = LoadOptions(ar);
    ar >> m_strSource;
    // Without the flag only options and source are restored, and the expression stays uncompiled.
    if (!(bits & kTermsFollow))
        return;
    uint16_t count = 0;
    ar >> count;
    // A record that ends inside the terms keeps the whole terms read before the end.
    auto settle = [this, count] {
        // The chain is checked before the expression counts as compiled, so Walk does not meet an
        // exit that leads backwards.
        KeepValidChain(m_terms, count);
        m_bCompiled = !m_terms.empty();
        m_bCompound = m_terms.size() > 1;
    };
    try {
        for (uint16_t i = 0; i < count; ++i) {
            CTerm term;
            term.Serialize(ar);
            int16_t nextTrue = 0, nextFalse = 0;
            ar >> nextTrue >> nextFalse;
            term.m_nNextTrue = nextTrue;
            term.m_nNextFalse = nextFalse;
            // The limits are not read here but worked out from the key, which Serialize has just
            // loaded.
            term.ParseRanges();
            m_terms.push_back(std::move(term));
        }
    } catch (...) {
        settle();
        // The caller still learns of the failed read, although the terms kept are usable.
        throw;
    }
    settle();
}

int32_t CRegularExpression::GetArchiveSize() const
{
    int64_t size = GetOptionsArchiveSize() + int64_t(ArchiveStringSize(m_strSource));
    if (!m_terms.empty()) {
        // Two bytes for the count; each term below adds four for its two 16-bit exits.
        size += 2;
        const std::size_t count = std::min(m_terms.size(), kMostTerms);
        for (std::size_t i = 0; i < count; ++i)
            size += m_terms[i].GetArchiveSize() + 4;
    }
    return int32_t(size);
}

int32_t CRegularExpression::GetMemorySize(bool countSelf) const
{
    int64_t size = countSelf ? int64_t(sizeof(*this)) : 0;
    size += int64_t(m_strSource.size() + m_strFontName.size());
    for (const CTerm& term : m_terms)
        size += int64_t(sizeof(term) + term.m_strFontName.size() + 3 * term.GetKey().size());
    return int32_t(size);
}

void CRegularExpression::ExchangeSettings(CSettingsIniFile& file, const char* name)
{
    const bool writing = file.IsWriteMode();
    // When reading, a missing section leaves the whole expression untouched.
    if (file.SelectSection(name) < 0 && !writing)
        return;
    ExchangeOptions(file);
    if (writing && !m_bCompiled) {
        // What an earlier run kept here must not come back with the carried lines.
        file.MarkExchanged(name, "Source");
        file.MarkExchanged(name, "Size");
        return;
    }
    // Source and count go through locals, because Clear below would wipe them; it may run only
    // once both have been read.
    std::string source = m_strSource;
    int count = static_cast<int>(m_terms.size());
    file.ExchangeString("Source", source, "");
    file.ExchangeInt("Size", count, 0);
    if (!writing) {
        Clear();
        m_strSource = source;
    }
    for (int i = 0; i < count; ++i) {
        // Each term has a section of its own, named after the expression plus its index: Find0,
        // Find1 and so on for the name Find.
        const std::string section = std::string(name) + std::to_string(i);
        if (!writing && !file.HasSection(section.c_str()))
            break; // a count past the sections kept
        file.SelectSection(section.c_str());
        CTerm read;
        CTerm& term = writing ? m_terms[static_cast<std::size_t>(i)] : read;
        if (!writing)
            term.ParseRanges();
        term.ExchangeSettings(file);
        int nextTrue = term.m_nNextTrue, nextFalse = term.m_nNextFalse;
        // A missing exit reads as EXIT_NO_MATCH, so an incomplete section ends the walk without a
        // match.
        file.ExchangeInt("NextTrue", nextTrue, EXIT_NO_MATCH);
        file.ExchangeInt("NextFalse", nextFalse, EXIT_NO_MATCH);
        if (writing)
            continue;
        term.m_nNextTrue = nextTrue;
        term.m_nNextFalse = nextFalse;
        term.ParseRanges();
        m_terms.push_back(std::move(read));
    }
    if (writing)
        return;
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // one.
    KeepValidChain(m_terms, static_cast<std::size_t>(std::max(count, 0)));
    m_bCompiled = !m_terms.empty();
    m_bCompound = m_terms.size() >= 2;
}

void ForgetStaleExpressionSections(CSettingsIniFile& file, const CSettingsIniFile& previous, const char* name,
                                   int termCount)
{
    const std::size_t stem = std::strlen(name);
    // The names come from the previous settings and the marks go into the new file. With the name
    // Find and 2 terms, Find2 and Find17 are marked, while Find, Find1 and Find2x are passed over.
    for (const std::string& section : previous.GetSectionNames()) {
        if (section.size() <= stem || section.compare(0, stem, name) != 0 ||
            section.find_first_not_of("0123456789", stem) != std::string::npos || section.size() - stem > 9)
            continue;
        if (std::stoi(section.substr(stem)) < termCount)
            continue;
        for (const char* key : kTermKeys)
            file.MarkExchanged(section.c_str(), key);
    }
}
