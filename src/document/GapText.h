#pragma once
// CGapText: the byte text of a note held as a gap buffer, so that an insertion or deletion at
// the place of the last edit costs no move of the rest. It reads like a std::string; Str()
// closes the gap for readers that want the whole text contiguous, and Edit() does so for writers
// that change it as a std::string.
//
// Changes made through its own operations are also kept as a list of splices since the last
// ResetChanges(), so that a journal can record what changed instead of the whole text; Edit()
// and assignments make that list unknown.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CTextSplice
{
    uint32_t pos = 0;     // where, in the text as the earlier splices left it
    uint32_t removed = 0; // bytes taken out there
    std::string inserted; // bytes put in their place
    bool operator==(const CTextSplice&) const = default;
};

// Applies splices in order; false (text unchanged) when one lies outside the text.
bool ApplyTextSplices(std::string& text, const std::vector<CTextSplice>& splices);

class CGapText
{
public:
    using size_type = size_t;
    static constexpr size_t npos = std::string::npos;

    CGapText() = default;
    CGapText(const CGapText& other) : m_buf(other.Str()) {}
    CGapText& operator=(const CGapText& other);
    CGapText& operator=(const std::string& text);
    CGapText& operator=(std::string&& text);
    CGapText& operator=(const char* text) { return *this = std::string(text); }

    size_t size() const { return m_buf.size() - m_gapLen; }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    size_t capacity() const { return m_buf.capacity(); } // the gap included
    void reserve(size_t) {}
    void shrink_to_fit();

    char operator[](size_t i) const { return i < m_gapStart ? m_buf[i] : m_buf[i + m_gapLen]; }
    char back() const { return (*this)[size() - 1]; }
    char front() const { return (*this)[0]; }

    // The whole text, contiguous (closes the gap).
    const std::string& Str() const;
    operator const std::string&() const { return Str(); }
    operator std::string_view() const { return Str(); }
    const char* data() const { return Str().data(); }
    const char* c_str() const { return Str().c_str(); }
    std::string::const_iterator begin() const { return Str().begin(); }
    std::string::const_iterator end() const { return Str().end(); }
    // The text for a writer as a std::string; the change list becomes unknown.
    std::string& Edit();
    // The text before and after the gap, read without moving anything.
    std::string_view Head() const { return std::string_view(m_buf.data(), m_gapStart); }
    std::string_view Tail() const
    {
        return std::string_view(m_buf.data() + m_gapStart + m_gapLen, size() - m_gapStart);
    }

    // length bytes from pos, contiguous; the gap moves out of them when it lies inside.
    std::string_view View(size_t pos, size_t length = npos) const;
    std::string substr(size_t pos = 0, size_t length = npos) const;
    size_t find(char ch, size_t from = 0) const;
    size_t rfind(char ch, size_t from = npos) const;
    size_t find(std::string_view what, size_t from = 0) const { return Str().find(what, from); }
    size_t rfind(std::string_view what, size_t from = npos) const { return Str().rfind(what, from); }
    size_t find_first_of(std::string_view what, size_t from = 0) const { return Str().find_first_of(what, from); }
    size_t find_last_of(std::string_view what, size_t from = npos) const { return Str().find_last_of(what, from); }
    size_t find_first_not_of(std::string_view what, size_t from = 0) const
    {
        return Str().find_first_not_of(what, from);
    }
    int compare(size_t pos, size_t length, std::string_view what) const;
    bool operator==(std::string_view other) const;

    // Edits, kept in the change list.
    void insert(size_t pos, std::string_view text);
    void insert(size_t pos, size_t count, char ch) { insert(pos, std::string(count, ch)); }
    void erase(size_t pos, size_t length = npos);
    void replace(size_t pos, size_t length, std::string_view text);
    void SetAt(size_t pos, char ch) { replace(pos, 1, std::string_view(&ch, 1)); }
    void push_back(char ch) { insert(size(), 1, ch); }
    void pop_back() { erase(size() - 1, 1); }
    CGapText& operator+=(char ch)
    {
        push_back(ch);
        return *this;
    }
    CGapText& operator+=(std::string_view text)
    {
        insert(size(), text);
        return *this;
    }
    CGapText& append(std::string_view text) { return *this += text; }
    void assign(size_t count, char ch) { *this = std::string(count, ch); }
    void assign(std::string_view text) { *this = std::string(text); }
    void clear() { *this = std::string(); }
    void resize(size_t count, char ch = '\0');

    // The change list since ResetChanges: known only while every change went through the
    // operations above and the list stayed small beside the text.
    bool ChangesKnown() const { return m_changesKnown; }
    const std::vector<CTextSplice>& GetChanges() const { return m_changes; }
    void ResetChanges();
    // A mark the keeper of the change list sets with ResetChanges (a journal's generation).
    uint64_t GetChangesBase() const { return m_changesBase; }
    void SetChangesBase(uint64_t base) { m_changesBase = base; }

    // How many times the gap was closed for a reader or a writer (for tests of the typing path).
    uint64_t GetGapCloseCount() const { return m_gapCloses; }

private:
    void MoveGap(size_t pos) const;
    void CloseGap() const;
    void NoteSplice(size_t pos, size_t removed, std::string_view inserted);
    void ForgetChanges();

    // The text is m_buf without the gap [m_gapStart, m_gapStart + m_gapLen).
    mutable std::string m_buf;
    mutable size_t m_gapStart = 0;
    mutable size_t m_gapLen = 0;
    mutable uint64_t m_gapCloses = 0;
    std::vector<CTextSplice> m_changes;
    size_t m_changeBytes = 0;
    bool m_changesKnown = false;
    uint64_t m_changesBase = 0;
};
