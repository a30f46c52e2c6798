// Joining another note into a note, and cutting a note into notes at a delimiter.

#include "document/DocSplit.h"

#include <algorithm>
#include <vector>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocText.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"

namespace {

const std::string kBoldDefaultFont = std::string("\x01") + "F---B:-" + "\x02";

bool HasAttachments(const CDocData& note)
{
    return note.GetAttachments() && note.GetAttachments()->GetCount() > 0;
}

// The font and layout commands in effect at the point a scan reached.
struct CScanState {
    std::string font = kDefaultFontCommand;
    std::string layout = kDefaultLayoutCommand;

    // Steps over the command at pos, taking it when it is a font or layout command.
    size_t Take(const std::string& text, size_t pos)
    {
        const int32_t length = DocText::CommandLengthAt(text, int32_t(pos));
        const size_t size = length > 0 ? size_t(length) : 1;
        if (DocText::IsCommandOfKind(text, int32_t(pos), 'F'))
            font = text.substr(pos, size);
        else if (DocText::IsCommandOfKind(text, int32_t(pos), 'L'))
            layout = text.substr(pos, size);
        return pos + size;
    }
};

// Whether the delimiter's characters stand at pos, commands between them stepped over; on a match
// after is the position behind it and the scan took the commands inside it.
bool MatchDelimiter(const std::string& text, size_t pos, size_t end, const std::string& delimiter, CScanState& scan,
                    size_t& after)
{
    CScanState inside = scan;
    size_t at = pos;
    for (char expected : delimiter) {
        while (at < end && text[at] == kCmdStart)
            at = inside.Take(text, at);
        if (at >= end || text[at] != expected)
            return false;
        ++at;
    }
    scan = inside;
    after = at;
    return true;
}

// The rest of the line from pos without its commands (which the scan takes); pos moves behind the
// line end.
std::string TakeCaptionLine(const std::string& text, size_t& pos, size_t end, CScanState& scan)
{
    std::string caption;
    while (pos < end && text[pos] != '\r') {
        if (text[pos] == kCmdStart)
            pos = scan.Take(text, pos);
        else
            caption += text[pos++];
    }
    if (pos < end)
        ++pos;
    return caption;
}

// The piece's text: the font and layout in effect at its start, then its own bytes.
std::string PieceText(const std::string& text, size_t start, size_t end, const CScanState& atStart)
{
    std::string layout = atStart.layout != kDefaultLayoutCommand ? atStart.layout : std::string();
    const std::string font = atStart.font != kDefaultFontCommand ? atStart.font : std::string();
    if ((!layout.empty() || !font.empty()) && DocText::IsCommandOfKind(text, int32_t(start), 'L')) {
        // Its own layout comes first, once.
        const int32_t length = DocText::CommandLengthAt(text, int32_t(start));
        if (length > 0) {
            layout = text.substr(start, size_t(length));
            start += size_t(length);
        }
    }
    return layout + font + text.substr(start, end - start) + kEndMarker;
}

} // namespace

void InsertPartBesideClones(CElementData* source, CElementData* part)
{
    if (!source || !part || !source->IsClone())
        return;
    CCollectionData* sourceParent = source->GetParent();
    for (CElementData* member : GetCloneList(source)) {
        CCollectionData* parent = member == source ? nullptr : member->GetParent();
        // A clone of the source's topic already received the part through the topic's replay.
        if (!parent || (sourceParent && parent->IsSameCloneGroup(sourceParent)))
            continue;
        CElementData* clone = part->CreateClone();
        if (!clone)
            continue;
        const int index = parent->IndexOf(member, 1);
        if (parent->InsertChildWithClones(std::max(0, index), clone, false, 1, 1) < INSERT_NO_SELECTOR_ROOM &&
            !clone->GetParentElement())
            delete clone;
    }
}

bool CDocData::MergeFrom(CElementData* other)
{
    CDocData* source = other ? other->AsDocument() : nullptr;
    if (!source || source == this || source->GetTypeCode() != ET_NOTE)
        return false;
    CElementAutoLock lock(this);
    EnsureBodyLoaded();
    source->EnsureBodyLoaded();

    std::string text = m_strText;
    if (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    text += '\r';
    text += kDefaultLayoutCommand;
    text += kDefaultFontCommand;
    text += TopicsHost().settings.Get().GetNoteDelimiter();
    std::string otherText = source->m_strText;
    const std::string caption = source->GetCaption();
    if (!caption.empty()) {
        text += kBoldDefaultFont + caption + kDefaultFontCommand;
        if (otherText.size() > 1)
            text += '\r';
    } else {
        text += '\r';
    }
    text += otherText;
    if (text.empty() || text.back() != kEndMarker)
        text += kEndMarker;
    if (text.size() > kMaxDocumentLength)
        return false; // too large to be joined
    if (HasAttachments(*source)) {
        // The other note's attachments are copied in under new numbers; a note in a database
        // takes none, and a command whose attachment cannot be copied is left out.
        const size_t at = text.size() - otherText.size();
        std::string merged = otherText;
        IDocAttachmentList* mine = CanHoldAttachments() ? EnsureAttachments() : nullptr;
        if (!mine || !DocumentHost().attachments.Get().CopyAttachmentsInText(mine, merged, source->GetAttachments(), false))
            RemoveAttachmentCommandsFrom(merged);
        text.replace(at, std::string::npos, merged);
    }
    m_strText = std::move(text);
    ResetText(false);
    SetChanged(true, true);
    return true;
}

int CDocData::SplitAtDelimiter(const std::string& delimiter)
{
    CCollectionData* parent = GetParent();
    if (delimiter.empty() || !parent || HasAttachments(*this))
        return 0;
    CElementAutoLock lockParent(parent);
    CElementAutoLock lockNote(this);
    EnsureBodyLoaded();
    const int index = parent->IndexOf(this, 1);
    if (index < 0)
        return 0;

    const std::string text = m_strText;
    const size_t end = !text.empty() && text.back() == kEndMarker ? text.size() - 1 : text.size();
    const bool single = delimiter.size() == 1;
    const std::string waitText = "Splitting \"" + GetCaption() + "\" ... ";
    COurWaitCursor wait(waitText);

    CScanState scan;
    std::vector<CDocData*> made;
    for (size_t pos = 0; pos < end;) {
        std::string caption;
        const bool captioned = !made.empty() && !single;
        if (captioned)
            caption = TakeCaptionLine(text, pos, end, scan);
        const CScanState atStart = scan;
        const size_t start = pos;
        size_t pieceEnd = end;
        size_t next = end;
        while (pos < end) {
            if (text[pos] == kCmdStart) {
                pos = scan.Take(text, pos);
                continue;
            }
            size_t after = 0;
            if (MatchDelimiter(text, pos, end, delimiter, scan, after)) {
                pieceEnd = pos;
                next = after;
                break;
            }
            ++pos;
        }
        pos = next;

        CElementData* element = CreateSameType();
        CDocData* piece = element ? element->AsDocument() : nullptr;
        if (!piece) {
            delete element;
            break;
        }
        piece->CopyDocAttributes(*this, true);
        if (piece->IsClone())
            piece->DeClone();
        if (!made.empty())
            piece->SetLinkId(0); // links to the note lead to its first piece
        if (captioned)
            piece->SetCaption(caption);
        piece->m_strText = PieceText(text, start, pieceEnd, atStart);
        piece->SetCaret(0);
        wait.SetText(waitText + std::to_string(made.size() + 1));
        if (parent->InsertChildWithClones(index, piece, false, 1, 1) < INSERT_NO_SELECTOR_ROOM &&
            !piece->GetParentElement()) {
            delete piece;
            break;
        }
        made.push_back(piece);
    }
    // Each goes directly below the note's clones, the last first, so that they read in order.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        InsertPartBesideClones(this, *it);
    return int(made.size());
}
