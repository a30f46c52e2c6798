#include "document/GapText.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Past this many bytes of splices beside the text's size, the whole text is cheaper to record.
constexpr size_t kMinChangeBudget = 64 * 1024;

size_t ChangeBudget(size_t textSize) { return std::max(kMinChangeBudget, textSize / 8); }

// Room a gap gets when it opens: enough that typing runs long before it grows again.
size_t GapRoom(size_t textSize, size_t needed) { return needed + std::max<size_t>(256, textSize / 16); }

} // namespace

bool ApplyTextSplices(std::string& text, const std::vector<CTextSplice>& splices)
{
    std::string result = text;
    for (const CTextSplice& s : splices) {
        if (s.pos > result.size() || s.removed > result.size() - s.pos)
            return false;
        result.replace(s.pos, s.removed, s.inserted);
    }
    text = std::move(result);
    return true;
}

CGapText& CGapText::operator=(const CGapText& other)
{
    if (this != &other)
        *this = other.Str();
    return *this;
}

CGapText& CGapText::operator=(const std::string& text)
{
    m_buf = text;
    m_gapStart = m_gapLen = 0;
    ForgetChanges();
    return *this;
}

CGapText& CGapText::operator=(std::string&& text)
{
    m_buf = std::move(text);
    m_gapStart = m_gapLen = 0;
    ForgetChanges();
    return *this;
}

void CGapText::shrink_to_fit()
{
    CloseGap();
    m_buf.shrink_to_fit();
}

void CGapText::CloseGap() const
{
    if (m_gapLen == 0)
        return;
    m_buf.erase(m_gapStart, m_gapLen);
    m_gapStart = m_gapLen = 0;
    ++m_gapCloses;
}

const std::string& CGapText::Str() const
{
    CloseGap();
    return m_buf;
}

std::string& CGapText::Edit()
{
    CloseGap();
    ForgetChanges();
    return m_buf;
}

void CGapText::MoveGap(size_t pos) const
{
    if (m_gapLen == 0) {
        m_gapStart = pos;
        return;
    }
    char* b = m_buf.data();
    if (pos < m_gapStart)
        std::memmove(b + pos + m_gapLen, b + pos, m_gapStart - pos);
    else if (pos > m_gapStart)
        std::memmove(b + m_gapStart, b + m_gapStart + m_gapLen, pos - m_gapStart);
    m_gapStart = pos;
}

std::string_view CGapText::View(size_t pos, size_t length) const
{
    const size_t n = size();
    pos = std::min(pos, n);
    length = std::min(length, n - pos);
    if (m_gapLen > 0 && pos < m_gapStart && pos + length > m_gapStart) {
        // The shorter move takes the gap out of the range.
        if (m_gapStart - pos < pos + length - m_gapStart)
            MoveGap(pos);
        else
            MoveGap(pos + length);
    }
    const size_t at = pos < m_gapStart ? pos : pos + m_gapLen;
    return std::string_view(m_buf.data() + at, length);
}

std::string CGapText::substr(size_t pos, size_t length) const
{
    const size_t n = size();
    if (pos > n)
        return Str().substr(pos); // throws as std::string does
    length = std::min(length, n - pos);
    std::string out;
    out.reserve(length);
    const size_t end = pos + length;
    if (pos < m_gapStart)
        out.append(m_buf, pos, std::min(end, m_gapStart) - pos);
    if (end > m_gapStart) {
        const size_t from = std::max(pos, m_gapStart);
        out.append(m_buf, from + m_gapLen, end - from);
    }
    return out;
}

size_t CGapText::find(char ch, size_t from) const
{
    const size_t n = size();
    if (from >= n)
        return npos;
    if (from < m_gapStart) {
        if (const void* hit = std::memchr(m_buf.data() + from, ch, m_gapStart - from))
            return size_t(static_cast<const char*>(hit) - m_buf.data());
        from = m_gapStart;
    }
    const char* after = m_buf.data() + m_gapLen;
    if (const void* hit = std::memchr(after + from, ch, n - from))
        return size_t(static_cast<const char*>(hit) - after);
    return npos;
}

size_t CGapText::rfind(char ch, size_t from) const
{
    const size_t n = size();
    if (n == 0)
        return npos;
    size_t i = std::min(from, n - 1) + 1; // one past the last byte looked at
    if (i > m_gapStart) {
        const char* after = m_buf.data() + m_gapLen;
        const std::string_view tail(after + m_gapStart, i - m_gapStart);
        const size_t hit = tail.rfind(ch);
        if (hit != std::string_view::npos)
            return m_gapStart + hit;
        i = m_gapStart;
    }
    const size_t hit = std::string_view(m_buf.data(), i).rfind(ch);
    return hit == std::string_view::npos ? npos : hit;
}

int CGapText::compare(size_t pos, size_t length, std::string_view what) const
{
    return View(pos, length).compare(what);
}

bool CGapText::operator==(std::string_view other) const
{
    if (other.size() != size())
        return false;
    const std::string_view head(m_buf.data(), m_gapStart);
    const std::string_view tail(m_buf.data() + m_gapStart + m_gapLen, size() - m_gapStart);
    return other.substr(0, head.size()) == head && other.substr(head.size()) == tail;
}

void CGapText::insert(size_t pos, std::string_view text)
{
    if (pos > size())
        throw std::out_of_range("CGapText::insert");
    if (text.empty())
        return;
    if (m_gapLen < text.size()) {
        // A new or larger gap at pos: the text behind it moves once.
        CloseGap();
        const size_t room = GapRoom(m_buf.size(), text.size());
        m_buf.insert(pos, room, '\0');
        m_gapStart = pos;
        m_gapLen = room;
    } else {
        MoveGap(pos);
    }
    std::memcpy(m_buf.data() + m_gapStart, text.data(), text.size());
    m_gapStart += text.size();
    m_gapLen -= text.size();
    NoteSplice(pos, 0, text);
}

void CGapText::erase(size_t pos, size_t length)
{
    if (pos > size())
        throw std::out_of_range("CGapText::erase");
    length = std::min(length, size() - pos);
    if (length == 0)
        return;
    if (m_gapLen == 0 && pos + length == size()) {
        m_buf.resize(pos); // the end: no gap needed
        m_gapStart = std::min(m_gapStart, pos);
    } else {
        MoveGap(pos);
        m_gapLen += length;
    }
    NoteSplice(pos, length, std::string_view());
}

void CGapText::replace(size_t pos, size_t length, std::string_view text)
{
    if (pos > size())
        throw std::out_of_range("CGapText::replace");
    length = std::min(length, size() - pos);
    if (length == text.size()) { // in place: nothing moves
        for (size_t i = 0; i < length; ++i) {
            const size_t at = pos + i < m_gapStart ? pos + i : pos + i + m_gapLen;
            m_buf[at] = text[i];
        }
        if (length > 0)
            NoteSplice(pos, length, text);
        return;
    }
    erase(pos, length);
    insert(pos, text);
}

void CGapText::resize(size_t count, char ch)
{
    if (count < size())
        erase(count);
    else if (count > size())
        insert(size(), count - size(), ch);
}

void CGapText::ResetChanges()
{
    m_changes.clear();
    m_changeBytes = 0;
    m_changesKnown = true;
}

void CGapText::ForgetChanges()
{
    m_changes.clear();
    m_changeBytes = 0;
    m_changesKnown = false;
}

void CGapText::NoteSplice(size_t pos, size_t removed, std::string_view inserted)
{
    if (!m_changesKnown)
        return;
    if (!m_changes.empty()) {
        CTextSplice& last = m_changes.back();
        const size_t lastEnd = last.pos + last.inserted.size();
        if (removed == 0 && pos == lastEnd) { // typing on after the last splice
            last.inserted.append(inserted);
            m_changeBytes += inserted.size();
            if (m_changeBytes > ChangeBudget(size()))
                ForgetChanges();
            return;
        }
        if (inserted.empty() && pos + removed == lastEnd && pos >= last.pos) { // Backspace over it
            last.inserted.erase(pos - last.pos);
            return;
        }
        if (inserted.empty() && pos + removed == last.pos && last.inserted.empty()) { // Backspace on
            last.pos = uint32_t(pos);
            last.removed += uint32_t(removed);
            return;
        }
        if (inserted.empty() && pos == last.pos && last.inserted.empty()) { // Delete on
            last.removed += uint32_t(removed);
            return;
        }
    }
    m_changeBytes += inserted.size() + sizeof(CTextSplice);
    if (m_changeBytes > ChangeBudget(size())) {
        ForgetChanges();
        return;
    }
    m_changes.push_back(CTextSplice{uint32_t(pos), uint32_t(removed), std::string(inserted)});
}
