// A note changed into another kind of item: the new item takes the note's place and the note
// goes into the undo record.

#include <memory>

#include "document/DocAttachments.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocTextUtil.h"
#include "document/DocumentHost.h"
#include "elements/ElemTypes.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/UtilFiles.h"
#include "topics/ElementFactory.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

using DocText::CmdLen;
using DocText::IsCmd;
using DocText::Len;

namespace {

constexpr int kFormReplyKind = 57; // the Convert commands' kind of a form reply note
constexpr int kToTopicUndo = 8;
constexpr int kToAttachmentUndo = 9;
constexpr int kAskContinue = 1;

// Paragraph text without its commands (links keep their visible text).
std::string PlainParagraph(const std::string& text, int32_t from, int32_t to)
{
    std::string paragraph = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    StripFormatting(paragraph);
    return paragraph;
}

// The left indent of the layout that governs the paragraph starting at start.
double ParagraphIndent(const std::string& t, int32_t start)
{
    int32_t head = start;
    while (head < Len(t) - 1 && t[static_cast<size_t>(head)] == kCmdStart &&
           (IsCmd(t, head, 'L') || IsCmd(t, head, 'P')))
        head += CmdLen(t, head);
    const int32_t at = DocText::FindCommandBackward(t, 'L', std::max(head - 1, 0), '?', 0);
    const std::string command = at >= 0 ? DocText::GetCommandAt(t, at) : std::string(kDefaultLayoutCommand);
    return CLayoutCmd(command).GetLeftIndent();
}

CCollectionData* NewTopic(const std::string& caption)
{
    auto* topic = new CCollectionData;
    topic->SetCaption(caption);
    return topic;
}

} // namespace

bool CDocData::ConfirmAttachmentsLost()
{
    if (!m_pAttachments || m_pAttachments->GetCount() == 0)
        return true;
    CMessageOptions options;
    options.icon = Msg::IdiExclamation;
    const int answer = SafeAsk("This item contains attachments which will be lost if you continue",
                               {{"C&ontinue", kAskContinue, true}, {"&Cancel", Msg::IdCancel, false}}, options);
    return answer == kAskContinue;
}

int32_t CDocData::BuildOutline(int32_t pos, CCollectionData* topic, double indent)
{
    const CGapText& t = m_strText;
    const int32_t end = Len(t) - 1;
    CCollectionData* last = nullptr;
    while (pos < end) {
        const double here = ParagraphIndent(t, pos);
        if (here > indent + 1e-6) {
            pos = BuildOutline(pos, last ? last : topic, here);
            continue;
        }
        if (here < indent - 1e-6)
            return pos;
        const size_t cr = t.find('\r', static_cast<size_t>(pos));
        const int32_t lineEnd = cr == std::string::npos || static_cast<int32_t>(cr) > end ? end : static_cast<int32_t>(cr);
        last = NewTopic(PlainParagraph(t, pos, lineEnd));
        // Index 0 is a topic's bottom line: each new paragraph goes below the ones before.
        topic->InsertChild(0, last, false);
        pos = lineEnd + 1;
    }
    return pos;
}

int CDocData::ConvertInto(int typeCode, int arg)
{
    if (typeCode == ET_TOPIC)
        return ConvertToTopic();
    if (typeCode == ET_ATTACHMENT && GetTypeCode() == ET_NOTE)
        return ConvertToAttachment();
    if (typeCode == kFormReplyKind && GetTypeCode() == ET_NOTE)
        return SetFormReply();
    if (typeCode == ET_NOTE && GetTypeCode() == ET_NOTE)
        return ClearFormReply();
    int result = 0;
    if (DocumentHost().conversions.Get().ConvertNote(*this, typeCode, result))
        return result;
    return CElementData::ConvertInto(typeCode, arg);
}

bool CDocData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool elementAnswer = CElementData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(elementAnswer) || query.action != Op::ChangeInto)
        return elementAnswer;
    // A plain note becomes a form reply note and back.
    if (GetTypeCode() == ET_NOTE && (query.arg == kFormReplyKind || query.arg == ET_NOTE))
        return answer(GetParent() != nullptr && IsListed() == (query.arg == ET_NOTE));
    if (!DocumentHost().conversions.Get().ConvertsNote(*this, query.arg))
        return elementAnswer;
    // The parent decides whether it holds the kind.
    return answer(GetParent() != nullptr && !IsInsideFolderLink());
}

int CDocData::ConvertToTopic()
{
    CCollectionData* parent = GetParent();
    if (!parent || GetReadOnlySource() || !ConfirmAttachmentsLost())
        return 0;
    bool recorded = false;
    {
        CElementAutoLock parentLock(parent);
        CElementAutoLock lock(this);
        EnsureBodyLoaded();
        const int index = parent->IndexOf(this, 1);
        if (index < 0)
            return 0;
        CCollectionData* topic = BuildTopicOfText();
        if (!topic)
            return 0;
        const int inserted = parent->InsertChildWithClones(index, topic, false);
        if (inserted < INSERT_NO_SELECTOR_ROOM) {
            SafeMessageBox("Out of room in topic.", Msg::IconStop);
            ++UndoSuspendCount;
            delete topic;
            --UndoSuspendCount;
            return 0;
        }
        topic->SetStamp(GetStamp());
        topic->SetChanged(true, true);
        // The undo record keeps the note and puts it back in the topic's place.
        recorded = CreateUndoRecord(this, parent, index, kToTopicUndo, false, nullptr) != nullptr;
    }
    ClearRedoList();
    parent->RemoveChildWithClones(this, !recorded); // without a record the note is deleted
    return 1;
}

CCollectionData* CDocData::BuildTopicOfText()
{
    auto* topic = new CCollectionData;
    topic->CopyFrom(*this, false, true);
    const CGapText& t = m_strText;
    const bool oneLine = t.find_first_of("\r\n") == std::string::npos &&
                         !(m_pAttachments && m_pAttachments->GetCount() > 0);
    if (Len(t) <= 1)
        return topic; // the caption alone
    if (oneLine) {
        const std::string line = PlainParagraph(t, 0, Len(t) - 1);
        if (GetCaption().empty())
            topic->SetCaption(line);
        else
            topic->InsertChild(0, NewTopic(line), false);
        return topic;
    }
    const std::string delimiter = TopicsHost().settings.Get().GetNoteDelimiter();
    if (delimiter.empty() || t.find(delimiter) == std::string::npos) {
        BuildOutline(0, topic, 0.0);
        return topic;
    }
    // The pieces are made beside a copy of the note standing in the topic; the attachments are
    // gone (the user agreed), the note itself stays as it is for the undo record.
    CElementData* made = CreateSameType();
    CDocData* source = made ? made->AsDocument() : nullptr;
    if (!source) {
        delete made;
        return topic;
    }
    source->CopyDocAttributes(*this, false);
    if (source->IsClone())
        source->DeClone();
    std::string text = t;
    RemoveAttachmentCommandsFrom(text);
    source->m_strText = text;
    ++UndoSuspendCount;
    topic->InsertChild(0, source, false);
    source->SplitAtDelimiter(delimiter);
    topic->RemoveChild(source, true);
    --UndoSuspendCount;
    const int count = topic->GetChildCount();
    if (count > 0)
        topic->GetChildAt(count - 1)->SetCaption(std::string()); // the first piece
    return topic;
}

bool CDocData::CanBecomeAttachment() { return GetTypeCode() == ET_NOTE; }

int CDocData::ConvertToAttachment()
{
    CCollectionData* parent = GetParent();
    if (!parent || GetReadOnlySource() || !ConfirmAttachmentsLost())
        return 1;
    EnsureBodyLoaded();
    // The file is written from a copy without the attachments (the user agreed to lose them);
    // the note itself goes unchanged into the undo record.
    std::string rtf;
    {
        CUndoSuspender quiet;
        std::unique_ptr<CElementData> made(CreateSameType());
        CDocData* copy = made ? made->AsDocument() : nullptr;
        if (!copy)
            return 0;
        copy->CopyDocAttributes(*this, false);
        std::string text = m_strText;
        RemoveAttachmentCommandsFrom(text);
        copy->m_strText = text;
        if (!DocumentHost().rtfWriter.Get().RtfOfNote(*copy, rtf))
            return 0;
    }
    std::unique_ptr<CElementData> item(CreateElementOfType(ET_ATTACHMENT));
    if (!item)
        return 0;
    const std::string title = GetFileTitlePart(GetCaption());
    {
        CUndoSuspender quiet;
        item->CopyFrom(*this, false, true);
        item->SetCaption(title);
        if (!item->AttachFileFromPath((title.empty() ? std::string("Note") : title) + ".rtf", rtf.data(), rtf.size()))
            return 0;
    }
    bool recorded = false;
    {
        CElementAutoLock parentLock(parent);
        CElementAutoLock lock(this);
        const int index = parent->IndexOf(this, 1);
        item->SetStamp(GetStamp());
        if (index < 0 || parent->InsertChildWithClones(index, item.get(), false) < INSERT_NO_SELECTOR_ROOM) {
            if (index >= 0)
                SafeMessageBox("Out of room in topic.", Msg::IconStop);
            item->SetStamp(0);
            CUndoSuspender quiet;
            item.reset();
            return 0;
        }
        CElementData* made = item.release();
        made->SetChanged(true, true);
        recorded = CreateUndoRecord(this, parent, index, kToAttachmentUndo, false, nullptr) != nullptr;
    }
    ClearRedoList();
    parent->RemoveChildWithClones(this, !recorded);
    return 1;
}
