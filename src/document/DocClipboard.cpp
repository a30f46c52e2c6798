// Copying a note's selection: the text of the selection in the program's own format and as
// plain text, the data source that carries them, and the Copy and Cut commands.

#include <memory>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
#include "platform/Archive.h"
#include "platform/DataSource.h"
#include "platform/File.h"
#include "platform/UiBridge.h"

using DocText::CmdLen;
using DocText::IsCmd;
using DocText::Len;

namespace {

constexpr int kAttachmentCommandLength = 5;

bool IsAttachmentCommandAt(const std::string& text, int32_t pos)
{
    return IsCmd(text, pos, 'A') && CmdLen(text, pos) == kAttachmentCommandLength;
}

// Cuts font and layout commands off the end of text, one after the other.
void CutTrailingFormatting(std::string& text)
{
    while (!text.empty() && text.back() == kCmdEnd) {
        const int32_t start = DocText::FindCommandStartBackward(text, Len(text) - 1, 0);
        if (start < 0 || start + CmdLen(text, start) != Len(text))
            return;
        if (!IsCmd(text + ' ', start, 'F') && !IsCmd(text + ' ', start, 'L'))
            return;
        text.erase(static_cast<size_t>(start));
    }
}

// Copies every attachment that the text names into list (made for owner when null) and writes
// the copy's number into its command; commands whose attachment cannot be copied are removed.
void RenumberAttachments(std::string& text, const IDocAttachmentList* source, IDocAttachmentList** list, CDocData* owner)
{
    for (int32_t pos = 0; pos < Len(text);) {
        if (text[static_cast<size_t>(pos)] != kCmdStart) {
            ++pos;
            continue;
        }
        if (!IsAttachmentCommandAt(text + ' ', pos)) {
            pos += CmdLen(text + ' ', pos);
            continue;
        }
        int copied = 0;
        if (source && list) {
            if (!*list)
                *list = DocumentHost().attachments.Get().NewAttachmentList(owner);
            if (*list)
                copied = (*list)->CopyAttachmentFrom(*source, DocText::AttachmentNumberAt(text, pos));
        }
        if (copied < 1 || copied > 99) {
            text.erase(static_cast<size_t>(pos), kAttachmentCommandLength);
            continue;
        }
        DocText::SetAttachmentNumberAt(text, pos, copied);
        pos += kAttachmentCommandLength;
    }
}

} // namespace

size_t PositionForInsertionInText(const std::string& text, char kind)
{
    ASSERT(kind == 'T' || kind == 'F' || kind == 'C' || kind == 'A' || kind == 'L' || kind == 'P');
    const std::string padded = text + ' '; // a command may end the text
    int32_t pos = 0;
    if (kind == 'P')
        return 0;
    if (IsCmd(padded, pos, 'P'))
        pos += CmdLen(padded, pos);
    if (kind != 'L' && IsCmd(padded, pos, 'L'))
        pos += CmdLen(padded, pos);
    return static_cast<size_t>(pos);
}

bool CDocData::GetSelectionInFormat(std::string& text, UINT format, IDocAttachmentList** attachments)
{
    text.clear();
    if (!HasSelection())
        return false;
    const int32_t start = GetSelectionStart();
    const int32_t end = std::min(GetSelectionEnd(), Len(m_strText) - 1);
    if (end <= start)
        return false;
    const CGapText& t = m_strText;

    // One selected attachment travels as the attachment alone.
    if (end - start == kAttachmentCommandLength && IsAttachmentCommandAt(t, start)) {
        if (format != ClipFormats().formattedText || !attachments || !m_pAttachments)
            return false;
        if (!*attachments)
            *attachments = DocumentHost().attachments.Get().NewAttachmentList(this);
        return *attachments && (*attachments)->CopyAttachmentFrom(*m_pAttachments, DocText::AttachmentNumberAt(t, start)) > 0;
    }

    text = t.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    if (format == CF_TEXT) {
        if (GetDocumentInEditMode() != this && !GetCaption().empty())
            text = GetCaption() + "\r\r" + text;
        StripFormatting(text);
        ToCRLF(text);
        return !text.empty();
    }
    if (format != ClipFormats().formattedText)
        return false; // no rich-text writer in the document model

    const int32_t fontAt = DocText::FindCommandBackward(t, 'F', start, '?', 0);
    const std::string font = fontAt >= 0 ? DocText::GetCommandAt(t, fontAt) : std::string(kDefaultFontCommand);
    bool visible = false;
    std::string layout;
    for (int32_t p = start; p < end;) {
        const char c = t[static_cast<size_t>(p)];
        if (c == '\r') {
            const int32_t layoutAt = DocText::FindCommandBackward(t, 'L', p, '?', 0);
            layout = layoutAt >= 0 ? DocText::GetCommandAt(t, layoutAt) : std::string(kDefaultLayoutCommand);
            break;
        }
        if (c == kCmdStart) {
            visible = visible || IsCmd(t, p, 'C') || IsCmd(t, p, 'A');
            p += CmdLen(t, p);
            continue;
        }
        visible = true;
        ++p;
    }
    CutTrailingFormatting(text);
    if (visible) {
        const std::string padded = text + ' ';
        const size_t fontPos = PositionForInsertionInText(text, 'F');
        if (!IsCmd(padded, static_cast<int32_t>(fontPos), 'F') && text.size() + font.size() < kMaxDocumentLength)
            text.insert(fontPos, font);
        const size_t layoutPos = PositionForInsertionInText(text, 'L');
        if (!layout.empty() && !IsCmd(text + ' ', static_cast<int32_t>(layoutPos), 'L') &&
            text.size() + layout.size() < kMaxDocumentLength)
            text.insert(layoutPos, layout);
    }
    RenumberAttachments(text, m_pAttachments, attachments, this);
    return !text.empty() || (attachments && *attachments && (*attachments)->GetCount() > 0);
}

bool CacheDocTextOnDataSource(COleDataSource& source, UINT format, const std::string& text, IDocAttachmentList* list,
                              bool withFiles)
{
    if (!text.empty()) {
        std::vector<BYTE> bytes(text.begin(), text.end());
        bytes.push_back(0);
        source.CacheGlobalData(format, std::move(bytes));
    }
    if (format != ClipFormats().formattedText || !list || list->GetCount() < 1)
        return true;
    try {
        CMemFile memory;
        {
            CArchive ar(&memory, CArchive::store, 4096);
            list->Serialize(ar);
            ar.Close();
        }
        source.CacheGlobalData(ClipFormats().attachments, memory.Detach());
        PutArchiveVersionOnSource(source, -1);
        if (withFiles)
            list->CacheFiles(source);
    } catch (...) {
        return false;
    }
    return true;
}

bool CDocData::CopySelectionToDataSource(COleDataSource& source)
{
    if (!HasSelection())
        return false;
    IDocAttachmentList* list = nullptr;
    std::string text;
    bool cached = GetSelectionInFormat(text, ClipFormats().formattedText, &list);
    if (cached)
        cached = CacheDocTextOnDataSource(source, ClipFormats().formattedText, text, list,
                                          GetDocumentInEditMode() == this);
    delete list;
    if (!cached)
        return false;
    // One attachment selected while the note is edited: the attachment itself goes with it, in
    // place of the text's other forms.
    if (GetDocumentInEditMode() == this && IsAttachmentSelected() && m_pAttachments) {
        const int number = ParseAttachmentCommand(m_strText.c_str() + GetSelectionStart(), 5);
        if (number > 0 && m_pAttachments->RenderData(number, source))
            return true;
    }
    std::string plain;
    if (GetSelectionInFormat(plain, CF_TEXT, nullptr))
        PutTextOnDataSource(source, plain);
    return true;
}

bool CDocData::CopySelection()
{
    DocumentHost().editor.Get().TraceUserAction("Copy to clipboard");
    if (!HasSelection())
        return false;
    ASSERT(IsUiThread());
    CThreadContextScope copying(IsCopying, SetCopying, 1);
    COurWaitCursor wait("Copying...");
    auto source = std::make_unique<COleDataSource>();
    const bool copied = CopySelectionToDataSource(*source) && COleDataSource::SetClipboard(std::move(source));
    if (!copied)
        SafeMessageBox("Data is too large!", Msg::IconStop);
    else
        SetClipboardItemsPasted(true);
    return copied;
}

int CDocData::CutSelection()
{
    IDocEditHost& host = DocumentHost().editor.Get();
    host.TraceUserAction("Cut");
    if (host.IsActiveElementReadOnly() || GetReadOnlySource()) {
        host.Beep();
        return 0;
    }
    if (!HasSelection() || IsInEncryptedText(GetSelectionStart()) || IsInEncryptedText(GetSelectionLast()))
        return 0;
    if (!CopySelection())
        return 0;
    CElementAutoLock lock(this);
    BeginUndoStep("cut", false);
    DeleteRange(GetSelectionStart(), GetSelectionLast(), 0);
    EndTypingStep(true);
    SetChanged(true, true);
    theSourceLineChanged = true;
    return 1;
}

bool CDocData::RenderClipboardData(COleDataSource& source, UINT format)
{
    if (format != CF_TEXT)
        return CElementData::RenderClipboardData(source, format);
    const bool edited = GetDocumentInEditMode() == this;
    const int32_t caret = m_nCaret, anchor = m_nAnchor;
    if (!edited) {
        m_nAnchor = 0;
        m_nCaret = Len(m_strText) - 1;
    }
    const bool rendered = CopySelectionToDataSource(source);
    if (!edited) {
        m_nCaret = caret;
        m_nAnchor = anchor;
    }
    // An empty note still puts its caption as text.
    return rendered || CElementData::RenderClipboardData(source, format);
}
