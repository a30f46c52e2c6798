#include <string>
#include <vector>

#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "email/EMailData.h"
#include "email/EMailSending.h"
#include "email/Recipients.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilText.h"
#include "mail_protocols/MailCharsets.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "topics/CollData.h"
#include "views/ItemCreation.h"

namespace {

bool IsTopicChild(CElementData* child) { return child && child->AsCollection() && !child->IsFormFieldKind(); }

bool IsTextField(CElementData* child) { return child && child->AsField() && child->AsDocument(); }

CCollectionData* StructureTopic(CEMailData& email, const char* caption, bool exact)
{
    for (int i = email.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = email.GetChildAt(i);
        if (IsTopicChild(child) && (exact ? child->GetCaption() == caption : EqualsNoCaseAscii(child->GetCaption(), caption)))
            return child->AsCollection();
    }
    return nullptr;
}

CCollectionData* NewCaptionedTopic(const std::string& caption)
{
    CCollectionData* topic = NewTopicElement();
    if (topic)
        topic->SetCaption(caption);
    return topic;
}

bool InsertFirst(CCollectionData& parent, CCollectionData* child)
{
    if (!child)
        return false;
    if (parent.InsertChild(0, child) < INSERT_NO_SELECTOR_ROOM) {
        delete child;
        return false;
    }
    return true;
}

std::string Trim(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsSpaceOrTab(text[first]))
        ++first;
    while (last > first && IsSpaceOrTab(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Whether every child is a topic without caption (or there is none).
bool HoldsOnlyHandled(CCollectionData& topic)
{
    for (int i = 0; i < topic.GetChildCount(); ++i) {
        CElementData* child = topic.GetChildAt(i);
        if (!IsTopicChild(child) || !child->GetCaption().empty())
            return false;
    }
    return true;
}

} // namespace

int CountPendingRecipients(CCollectionData* topic)
{
    if (!topic)
        return 0;
    int count = 0;
    for (int i = 0; i < topic->GetChildCount(); ++i) {
        CElementData* child = topic->GetChildAt(i);
        if (!IsTopicChild(child))
            continue;
        CCollectionData* sub = child->AsCollection();
        if (sub->GetChildCount() > 0)
            count += CountPendingRecipients(sub);
        else if (!sub->GetCaption().empty())
            ++count;
    }
    return count;
}

CCollectionData* FindNextRecipient(CCollectionData* topic)
{
    if (!topic)
        return nullptr;
    for (int i = topic->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = topic->GetChildAt(i);
        if (!IsTopicChild(child))
            continue;
        CCollectionData* sub = child->AsCollection();
        if (sub->GetChildCount() > 0) {
            if (CCollectionData* found = FindNextRecipient(sub))
                return found;
        } else if (!sub->GetCaption().empty()) {
            return sub;
        }
    }
    return nullptr;
}

std::string RecipientAddressOfCaption(const std::string& caption)
{
    std::string text = caption;
    for (;;) {
        const size_t open = text.rfind('[');
        const size_t close = text.rfind(']');
        if (open == std::string::npos || close == std::string::npos || open > close)
            return Trim(text);
        std::string inner = text.substr(open + 1, close - open - 1);
        if (inner.find('@') != std::string::npos) {
            inner = Trim(inner);
            if (StartsWithNoCase(inner, "SMTP:"))
                inner = Trim(inner.substr(5));
            return inner;
        }
        text.erase(open);
    }
}

bool MoveRecipientTo(CEMailData& email, CCollectionData* recipient, const std::string& prefix,
                     CCollectionData* target)
{
    if (!recipient || !target || recipient == target)
        return false;
    std::vector<CCollectionData*> path; // the group topics from below the structure topic down
    CCollectionData* structure = nullptr;
    for (CCollectionData* p = recipient->GetParent(); p; p = p->GetParent()) {
        if (p->GetParent() == &email) {
            structure = p;
            break;
        }
        path.insert(path.begin(), p);
    }
    ASSERT(structure != nullptr);
    if (!structure)
        return false;

    CCollectionData* into = target;
    for (CCollectionData* group : path) {
        CCollectionData* parent = group->GetParent();
        const int k = parent->GetChildCount() - 1 - parent->IndexOfChild(group);
        const int c = into->GetChildCount();
        if (c < k + 1) {
            for (int n = 0; n < k - c; ++n)
                if (!InsertFirst(*into, NewCaptionedTopic(std::string())))
                    return false;
            CCollectionData* copy = NewCaptionedTopic(group->GetCaption());
            if (!InsertFirst(*into, copy))
                return false;
            into = copy;
        } else if (CElementData* first = into->GetChildAt(0);
                   c == k + 1 && IsTopicChild(first) && first->GetCaption() == group->GetCaption()) {
            into = first->AsCollection();
        } else {
            break;
        }
    }

    CCollectionData* oldParent = recipient->GetParent();
    oldParent->RemoveChild(recipient, false);
    if (!prefix.empty())
        recipient->SetCaption(prefix + ": " + recipient->GetCaption());
    if (into->InsertChild(0, recipient) < INSERT_NO_SELECTOR_ROOM) {
        oldParent->AppendChild(recipient);
        return false;
    }
    for (CCollectionData* p = oldParent; p && p != structure; p = p->GetParent()) {
        if (!HoldsOnlyHandled(*p))
            break;
        p->SetCaption(std::string());
        ElementsHost().selector.Get().RefreshSelectorLine(p);
    }
    return true;
}

void RemoveEmptyRecipientTopics(CCollectionData* topic)
{
    if (!topic)
        return;
    for (int i = topic->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = topic->GetChildAt(i);
        if (!IsTopicChild(child))
            continue;
        CCollectionData* sub = child->AsCollection();
        RemoveEmptyRecipientTopics(sub);
        if (sub->GetCaption().empty() && sub->GetChildCount() == 0)
            topic->RemoveChild(sub, true);
    }
}

// ---- The e-mail's side ---------------------------------------------------------------------------

bool CEMailData::MoveRecipientToDone()
{
    CCollectionData* to = StructureTopic(*this, "To", false);
    CCollectionData* done = StructureTopic(*this, "Done", false);
    ASSERT(to && done);
    CCollectionData* next = FindNextRecipient(to);
    return to && done && next && MoveRecipientTo(*this, next, std::string(), done);
}

bool CEMailData::MoveRecipientToErrors(const std::string& error)
{
    CCollectionData* to = StructureTopic(*this, "To", false);
    CCollectionData* errors = StructureTopic(*this, "Errors", false);
    ASSERT(to && errors);
    CCollectionData* next = FindNextRecipient(to);
    return to && errors && next && MoveRecipientTo(*this, next, error, errors);
}

void CEMailData::CleanUpRecipientTopics()
{
    for (const char* caption : {"To", "Done", "Errors"})
        RemoveEmptyRecipientTopics(StructureTopic(*this, caption, false));
}

bool CEMailData::BuildRecipientTree(std::string& to, std::string& cc, std::string& bcc)
{
    std::string joined;
    for (const std::string* text : {&to, &cc, &bcc})
        if (!text->empty())
            joined += (joined.empty() ? "" : "; ") + *text;
    if (joined.empty())
        return false;
    ISendingRecipients& book = EMailSendingHost().recipients.Get();
    std::vector<std::string> addresses;
    std::vector<CCollectionData*> groups;
    for (CRecipientEntryText& entry : SplitRecipientEntries(joined)) {
        if (!entry.address.empty()) {
            addresses.push_back(entry.address);
            continue;
        }
        std::string name = entry.name;
        DecodeEncodedWords(name, GetSystemCodePage());
        if (CCollectionData* members = book.BuildGroupMemberTopic(Trim(name)))
            groups.push_back(members);
    }
    if (groups.empty())
        return false;
    CCollectionData* toTopic = NewCaptionedTopic("To");
    bool ok = toTopic != nullptr;
    for (CCollectionData* group : groups) {
        if (ok)
            ok = InsertFirst(*toTopic, group);
        else
            delete group;
    }
    for (const std::string& address : addresses)
        if (ok)
            ok = InsertFirst(*toTopic, NewCaptionedTopic(address));
    if (!ok || InsertChild(0, toTopic) < INSERT_NO_SELECTOR_ROOM) {
        delete toTopic;
        return false;
    }
    to.clear(), cc.clear(), bcc.clear();
    return true;
}

bool CEMailData::ChooseRecipients()
{
    CCollectionData *toTopic = nullptr;
    CElementData *toField = nullptr, *ccField = nullptr, *bccField = nullptr;
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = GetChildAt(i);
        if (!child)
            continue;
        const std::string& caption = child->GetCaption();
        if (IsTopicChild(child) && caption == "To")
            toTopic = child->AsCollection();
        else if (IsTextField(child) && EqualsNoCaseAscii(caption, "To"))
            toField = child;
        else if (IsTextField(child) && EqualsNoCaseAscii(caption, "Cc"))
            ccField = child;
        else if (IsTextField(child) && EqualsNoCaseAscii(caption, "Bcc"))
            bccField = child;
    }
    if (!toField && !toTopic)
        return false;
    auto addField = [this](const char* caption, int at) -> CElementData* {
        auto* field = new (std::nothrow) CStringField;
        if (field && field->InsertIntoForm(this, caption, 70, 2, at) < INSERT_NO_SELECTOR_ROOM) {
            delete field;
            return nullptr;
        }
        return field;
    };
    std::string to, cc, bcc;
    if (toTopic) {
        to = BuildTopicRecipients(toTopic);
        if (!bccField)
            bccField = addField("Bcc", -2);
        if (!ccField)
            ccField = addField("Cc", -2);
    } else {
        to = GetFieldText(toField);
    }
    cc = GetFieldText(ccField);
    bcc = GetFieldText(bccField);
    const long result = EMailSendingHost().recipients.Get().ChooseRecipients(
        "Choose Recipients ...", to, ccField ? &cc : nullptr, bccField ? &bcc : nullptr);
    if (result == 0)
        return false;
    if (result != 1)
        TraceOut("QueryRecipients failed, %#lx\n", static_cast<unsigned long>(result));
    if (!CanEdit(nullptr, false))
        return false;
    for (const char* caption : {"To", "Done", "Errors"})
        if (CCollectionData* topic = StructureTopic(*this, caption, true))
            RemoveChild(topic, true);
    if (BuildRecipientTree(to, cc, bcc)) {
        for (CElementData* field : {toField, ccField, bccField})
            if (field)
                RemoveChild(field, true);
    } else {
        if (!toField) {
            const int at = ccField ? IndexOfChild(ccField) + 1 : -2;
            toField = addField("To", at);
        }
        for (auto [field, text] : {std::pair{toField, &to}, std::pair{ccField, &cc}, std::pair{bccField, &bcc}})
            if (CDocData* document = field ? field->AsDocument() : nullptr)
                document->SetText(*text, false);
    }
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    return true;
}
