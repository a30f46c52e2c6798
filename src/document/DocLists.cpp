// Numbered lists across edits: the numbers of a list's items follow on from a given counter.

#include <vector>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocTextUtil.h"

using DocText::CmdLen;
using DocText::IsCmd;
using DocText::Len;

namespace {

constexpr int kFirstBulletStyle = 17;

int LevelOf(const CNumberCmd& number)
{
    const int level = number.GetLevel();
    return level == 0 ? 1 : level;
}

} // namespace

void CDocData::RenumberListFrom(int32_t pos, uint32_t listId, int counter, int level)
{
    std::string& t = m_strText;
    for (int32_t p = std::max(pos, 0); p < Len(t) - 1;) {
        if (t[static_cast<size_t>(p)] != kCmdStart) {
            ++p;
            continue;
        }
        const int32_t n = CmdLen(t, p);
        if (!IsCmd(t, p, 'C', CK_NUMBERING)) {
            p += n;
            continue;
        }
        const std::string old = t.substr(static_cast<size_t>(p), static_cast<size_t>(n));
        CNumberCmd number(old);
        if (number.GetListId() == listId) {
            const int itemLevel = LevelOf(number);
            if (itemLevel < level)
                return;
            if (itemLevel == level && number.GetStyle() < kFirstBulletStyle) {
                number.SetCounter(counter++, level);
                number.UpdateLabel();
                const std::string& text = number.GetText();
                if (text != old) {
                    ReplaceRange(p, p + n - 1, text.data(), Len(text));
                    const int32_t delta = Len(text) - n;
                    if (m_nCaret > p)
                        m_nCaret += delta;
                    if (m_nAnchor > p)
                        m_nAnchor += delta;
                    NotifyTextChange(p, p + n - 1, true);
                    NotifyTextChange(p, p + Len(text), false);
                }
                p += Len(text);
                continue;
            }
        }
        p += n;
    }
}

void CDocData::RenumberListsAfterDeletion(int32_t first, int32_t last)
{
    struct Noted { uint32_t list; int counter, level; };
    std::vector<Noted> lists;
    const std::string& t = m_strText;
    for (int32_t p = first; p <= last && p < Len(t) - 1;) {
        if (t[static_cast<size_t>(p)] != kCmdStart) {
            ++p;
            continue;
        }
        const int32_t n = CmdLen(t, p);
        if (IsCmd(t, p, 'C', CK_NUMBERING)) {
            CNumberCmd number(t.substr(static_cast<size_t>(p), static_cast<size_t>(n)));
            const uint32_t list = number.GetListId();
            bool seen = false;
            for (const Noted& noted : lists)
                seen = seen || noted.list == list;
            if (!seen && number.GetStyle() < kFirstBulletStyle && number.GetStyle() > 0)
                lists.push_back({list, number.GetCounter(0), LevelOf(number)});
        }
        p += n;
    }
    // The first following item of each list takes the number of the first deleted one.
    for (const Noted& noted : lists)
        RenumberListFrom(last + 1, noted.list, noted.counter, noted.level);
}
