/*
 * Makes new articles and replies, turns an article into a message for the news queue, and files it
 * once the server has taken it. ReplyToNewsArticle and NewNewsArticleHere each prepare a body and
 * flags, then hand them to CreateNewsArticle, which places the article and opens it for editing.
 * PostNewsArticle builds the message first, then settles where the item lies, and ends in
 * QueueNewsPost. The news thread's report comes back through ArticlePosted to OnNewsArticlePosted.
 * EF_MOVE_AFTER_SENDING, set when posting, is what filing reads to decide on a move. The queue
 * lock is taken before item locks, never after them.
 */
#include "deliveries_news/NewsPosting.h"

#include <new>
#include <string>
#include <string_view>

#include "datafiles/FileData.h"
#include "deliveries_news/MailSorterParts.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsQueue.h"
#include "deliveries_news/NewsThread.h"
#include "deliveries_news/NewsThreadEvents.h"
#include "deliveries_news/NewsgroupData.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "email/EMailSending.h"
#include "email/MailCompose.h"
#include "email/NewEMail.h"
#include "email/Recipients.h"
#include "email/ReceivedDecryption.h"
#include "email/Replies.h"
#include "forms/FieldData.h"
#include "foundation/ProductVersion.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailCharsets.h"
#include "platform/AsciiText.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoNewNewsArticle = 80;
constexpr int kNotInNewsgroupHelpTopic = 231;
constexpr uint32_t kPlainForm = TF_WHOLE | TF_DISPLAY;
constexpr uint32_t kBodyForm = TF_WHOLE | TF_RAW | TF_NO_END;
// The literal is split because a hex escape takes every hex digit that follows: written together,
// the F would become part of \x01.
const std::string kDefaultFont = "\x01" "F---:-\x02";
const std::string kBoldFont = "\x01" "F---B:-\x02";

bool IsCaption(const CElementData* child, const char* caption)
{
    return child && EqualsNoCaseAscii(child->GetCaption(), caption);
}

// The field of that caption, from the last child to the first; with textOnly only text fields.
CElementData* FindField(CCollectionData& item, const char* caption, bool textOnly)
{
    for (int i = item.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = item.GetChildAt(i);
        // A child with the right caption that is no field does not end the search; an earlier
        // child can still match.
        if (!IsCaption(child, caption) || !child->AsField())
            continue;
        // With textOnly set, a field found here has a document, so a caller may use AsDocument()
        // on it without a null test, as CreateNewsArticle does for "Message".
        if (!textOnly || child->AsDocument())
            return child;
    }
    return nullptr;
}

// Answers empty text for a null field or one without a document, so callers can pass a FindField
// result directly. Line ends go from the end only: "Hello \r\n" gives "Hello ", with its blank
// kept.
std::string PlainText(CElementData* field)
{
    CDocData* document = field ? field->AsDocument() : nullptr;
    std::string text = document ? document->GetText(kPlainForm, -1) : std::string();
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// Serves to test whether a greeting holds more than white space; the greeting put into the body is
// the untrimmed text.
std::string TrimmedRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// The text as typed into the settings, CR LF made CR, the names filled in.
std::string ExpandGreeting(const std::string& text, const CSenderNames& names)
{
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // "Hi\r\nBob" becomes "Hi\rBob". A lone CR or LF is copied as it is, and the length test
        // keeps a CR at the very end from reading past the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines += '\r';
            ++i;
        } else {
            lines += text[i];
        }
    }
    // Names are filled in after the line ends are converted, so the conversion never touches the
    // text of a name.
    return ReplaceNamePlaceholders(lines, names);
}

// Climbs out of e-mails and articles to the topic that holds them.
CCollectionData* NewItemTarget()
{
    CCollectionData* target = GetInsertionTarget();
    // Stops at an item without a parent, so the answer can still be an e-mail or article when no
    // topic holds it. Null when there is no insertion target.
    while (target && IsFormFamily(target) && target->GetParent())
        target = target->GetParent();
    return target;
}

bool IsUnread(CElementData& item)
{
    CEMailData* email = item.AsEMail();
    return (email && !email->IsRead()) || item.HasAttr(Attr::Todo);
}

// Clears both marks that IsUnread looks at. Just the parent's selector line is refreshed here; the
// callers refresh the article's own line afterwards. An article without a parent has its own marks
// changed and nothing else.
void MarkRead(CNewsArticleData& article)
{
    article.SetFlag(CEMailData::EF_READ, true);
    article.SetTodo(false);
    if (CCollectionData* parent = article.GetParent()) {
        parent->SetContainsMarked(false);
        ElementsHost().selector.Get().RefreshSelectorLine(parent);
    }
}

} // namespace

// ---- Greetings and the reply body ---------------------------------------------------------------

bool ApplyNewsGreetingTexts(std::string& body, CElementData* authorField, int& caret)
{
    caret = -1;
    // Without an author field the names stay as constructed, and the placeholders are replaced
    // from those.
    CSenderNames names;
    if (authorField)
        GetSenderNameParts(authorField, names, nullptr);
    const CNewsOptions& options = TheNewsOptions();
    bool applied = false;
    // A text of blanks and line ends counts as not set: it is not inserted and does not make the
    // answer true.
    if (!TrimmedRight(options.m_strTextBeforeReply).empty()) {
        const std::string greeting = ExpandGreeting(options.m_strTextBeforeReply, names);
        body = greeting + body;
        // "Hi Ann\r" has 7 characters, so caret becomes 8. The text added after the body below
        // does not shift this position.
        caret = int(greeting.size()) + 1;
        applied = true;
    }
    if (!TrimmedRight(options.m_strTextAfterReply).empty()) {
        // The two CRs set the closing text off from the body. When this is the one text applied,
        // caret stays -1 although the answer is true.
        body += "\r\r" + ExpandGreeting(options.m_strTextAfterReply, names);
        applied = true;
    }
    return applied;
}

uint32_t BuildNewsReplyBody(CNewsArticleData& answered, CDocData& reply)
{
    const CNewsOptions& options = TheNewsOptions();
    CElementData* from = FindField(answered, "From", false);
    CElementData* message = FindField(answered, "Message", true);
    CDocData* original = message ? message->AsDocument() : nullptr;
    const std::string originalText = original ? original->GetText(kBodyForm, -1) : std::string();

    std::string body;
    // With this option off the body starts empty and holds no more than the greeting texts.
    if (options.m_nIncludeOriginalText) {
        if (options.m_nMarkLinesInReply) {
            std::string quoted;
            if (!originalText.empty()) {
                // The first line gets its mark here, later ones after each CR: "a\rb" becomes ">
                // a\r> b". A CR at the end of the original leaves a last line of just "> ". An
                // empty original gets no mark at all.
                quoted = "> ";
                for (char c : originalText) {
                    quoted += c;
                    if (c == '\r')
                        quoted += "> ";
                }
            }
            body = "\r\r" + quoted;
        } else {
            std::string block = kDefaultFont + "\r\r" + std::string(39, '_');
            auto line = [&](const char* label, CElementData* field) {
                block += "\r" + kBoldFont + label + kDefaultFont + "\t" + PlainText(field);
            };
            // The "From:" line is written even when the field is missing, with nothing after the
            // tab; the captions below get a line only when the article has such a field.
            line("From:", from);
            for (const char* caption : {"Sent", "Subject", "Time"})
                if (CElementData* field = FindField(answered, caption, false))
                    line((std::string(caption) + ":").c_str(), field);
            body = block + "\r\r" + originalText;
        }
    }
    int caret = -1;
    const bool greeted = ApplyNewsGreetingTexts(body, from, caret);
    // Must come before SetText: copying the original's content afterwards would overwrite the
    // reply text just built.
    if (original)
        reply.CopyContentFrom(*original, false);
    reply.SetText(body, false);
    if (caret >= 0)
        reply.SetCaret(caret);
    // The condition reads as (greeted || marked) ? insert : append. Marking alone chooses
    // insertion, even when the original text is not included.
    return greeted || options.m_nMarkLinesInReply ? NNA_INSERT_BODY : NNA_APPEND_BODY;
}

std::string MakeNewsReplySubject(const std::string& subject) { return MakeReplySubject(subject, false); }

// ---- New articles -------------------------------------------------------------------------------

bool CreateNewsArticle(std::string account, std::string newsgroups, const std::string& subject, CDocData* body,
                       uint32_t flags, CNewsArticleData** made)
{
    CCollectionData* target = NewItemTarget();
    ASSERT(target != nullptr);
    if (!target)
        return false;
    // The newsgroup fills in only what the caller left empty. A reply passes both values from the
    // answered article, so those win over the newsgroup it lies in.
    if (CNewsgroupData* group = FindNewsgroupAncestor(target)) {
        if (account.empty())
            account = group->m_accountName;
        if (newsgroups.empty())
            newsgroups = group->m_groupName;
    }
    CNewsOptions& options = TheNewsOptions();
    // An account name no longer in the settings is treated like an empty one, so an article whose
    // account was deleted falls back to the default account.
    if (!account.empty() && !options.FindAccountByName(account))
        account.clear();
    if (account.empty()) {
        CNewsAccount* fallback = options.GetAccount(options.GetDefaultAccountIndex());
        if (!fallback)
            return false;
        account = fallback->m_strAccountName;
    }
    std::unique_ptr<CNewsArticleData> article(NewNewsArticle(account, newsgroups, 2));
    if (!article)
        return false;
    // Both names are read back from the article, so the test below judges what it really carries
    // rather than what was asked for.
    account = article->m_accountName;
    newsgroups = article->GetNewsgroups();
    if ((flags & NNA_ASK_NEWSGROUPS) || account.empty() || newsgroups.empty()) {
        // Cancelling, or leaving either value empty, ends here before anything is inserted; the
        // unique_ptr deletes the article.
        if (!DeliveriesNewsHost().postTo.Get().ChooseNewsgroupsToPostTo(account, newsgroups) || account.empty() ||
            newsgroups.empty())
            return false;
        article->SetAccount(account);
        article->SetNewsgroups(newsgroups);
    }
    if (!subject.empty())
        article->SetSubject(subject);
    // The field is filled only when the account has a reply address. That address also stands in
    // for the display name when the user name is empty.
    if (options.m_nShowReplyToField)
        if (CElementData* replyTo = FindField(*article, "Reply To", true))
            if (CNewsAccount* source = options.FindAccountByName(account); source && !source->m_strReplyAddress.empty())
                if (CDocData* field = replyTo->AsDocument())
                    field->SetText(BuildRecipientReference(source->m_strUserName.empty() ? source->m_strReplyAddress
                                                                                         : source->m_strUserName,
                                                           "", source->m_strReplyAddress, nullptr),
                                   false);
    if (body)
        if (CElementData* message = FindField(*article, "Message", true)) {
            CDocData& field = *message->AsDocument();
            TakeBodyAttributes(field, *body);
            // Insertion wins if both flags are set. With neither, the field takes the body's
            // attributes but none of its text.
            if (flags & NNA_INSERT_BODY) {
                // A negative caret means none is set, and the body then goes in at the start.
                field.InsertDocument(*body, field.GetCaret() < 0 ? 0 : field.GetCaret());
                field.SetCaret(body->GetCaret());
            } else if (flags & NNA_APPEND_BODY) {
                field.AppendDocument(*body);
            }
        }
    CNewsArticleData* placed = article.get();
    {
        CElementLocker lock(target);
        lock.Lock(-1);
        int answer;
        // Without a current child the article goes to the end of the target.
        if (!target->GetCurrentChild(3)) {
            answer = target->AppendChildWithClones(placed, false);
        } else {
            // With the current child at index 4 the article goes in at 4, or at 5 with
            // NNA_AFTER_CURRENT. A negative index is raised to 0 before the 1 is added.
            const int at = std::max(target->GetCurrentChildIndex(2), 0) + ((flags & NNA_AFTER_CURRENT) ? 1 : 0);
            answer = target->InsertChildWithClones(at, placed, false, 1, 1);
        }
        // Answers below INSERT_NO_SELECTOR_ROOM are failures, and the article, still owned here,
        // is deleted. That value itself counts as inserted.
        if (answer < INSERT_NO_SELECTOR_ROOM)
            return false;
    }
    // The target owns the article from here on. Releasing any earlier would leak it when the
    // insertion fails.
    article.release();
    if (body)
        body->OnExitEdit();
    CreateUndoRecord(placed, nullptr, -1, kUndoNewNewsArticle, false, nullptr);
    if (made)
        *made = placed;
    placed->EnterEditMode();
    return true;
}

bool ReplyToNewsArticle(CNewsArticleData& answered, CNewsArticleData** made)
{
    if (!answered.CanReply())
        return false;
    const std::string newsgroups = answered.GetNewsgroups();
    const std::string subject = MakeNewsReplySubject(PlainText(FindField(answered, "Subject", true)));
    CDocData body;
    body.SetCaption("Message");
    const uint32_t flags = BuildNewsReplyBody(answered, body);
    // The answered article is touched only after this succeeds, so a cancelled chooser leaves it
    // pinned and unread as it was.
    if (!CreateNewsArticle(answered.m_accountName, newsgroups, subject, &body, flags | NNA_AFTER_CURRENT, made))
        return false;
    if (answered.IsPinnedUp())
        answered.UnpinNearest(true);
    if (IsUnread(answered)) {
        IElementSelectorHost& selector = ElementsHost().selector.Get();
        selector.LockSelectorRedraw(true);
        MarkRead(answered);
        selector.RefreshSelectorLine(&answered);
        selector.LockSelectorRedraw(false);
        answered.SetModified(true);
    }
    return true;
}

bool NewNewsArticleHere(CNewsArticleData** made)
{
    CCollectionData* target = NewItemTarget();
    if (!target || target->IsReadOnly(true))
        return false;
    // The target itself must be a newsgroup; an ordinary topic lying inside one is refused too.
    if (!target->AsNewsgroup()) {
        CQuestion box;
        box.text = "You can create a news article only inside a Newsgroup item";
        box.options.icon = Msg::IdiAsterisk;
        box.buttons = {{"OK", Msg::IdOk, true}, {"&Help", Msg::IdHelp, false, kNotInNewsgroupHelpTopic}};
        box.escapeAnswer = Msg::IdOk;
        Ask(box);
        return false;
    }
    // Text still being typed elsewhere is committed before the new article goes into edit mode.
    if (CElementData* current = CElementData::CurrentElement)
        current->CommitPendingEdit();
    // The empty account and newsgroups make CreateNewsArticle take them from the newsgroup. No
    // body is passed, so the "Message" field stays as the new article has it.
    if (!TheNewsOptions().m_nTextInNew)
        return CreateNewsArticle({}, {}, {}, nullptr, 0, made);
    std::string text;
    int caret = -1;
    const bool applied = ApplyNewsGreetingTexts(text, nullptr, caret);
    CDocData body;
    body.SetCaption("Message");
    body.SetText(text, false);
    // When only the closing text applies, the caret is -1 and goes to 0, above the two CRs and
    // that text, where the writing starts.
    body.SetCaret(caret < 0 ? 0 : caret);
    return CreateNewsArticle({}, {}, {}, &body, applied ? NNA_INSERT_BODY : NNA_APPEND_BODY, made);
}

// ---- Posting ------------------------------------------------------------------------------------

std::unique_ptr<CInternetMessage> BuildNewsPostMessage(CNewsArticleData& article)
{
    const CNewsOptions& options = TheNewsOptions();
    CNewsAccount* account = options.FindAccountByName(article.m_accountName);
    if (!account)
        return nullptr;
    CElementData* newsgroupsField = FindField(article, "Newsgroups", true);
    CElementData* replyToField = FindField(article, "Reply To", true);
    CElementData* subjectField = FindField(article, "Subject", true);
    CElementData* messageField = FindField(article, "Message", true);

    auto message = std::make_unique<CInternetMessage>();
    message->SetHeader("X-Newsreader", kProductMailer);
    message->SetHeader("MIME-Version", "1.0");
    const std::string newsgroups = PlainText(newsgroupsField);
    // Without newsgroups there is nowhere to post to, so the message begun here is dropped.
    if (newsgroups.empty())
        return nullptr;
    message->SetHeader("Newsgroups", newsgroups);
    const int codePage = options.m_nPostingCodepage;
    // An account without an e-mail address gives a message without a From header.
    if (!account->m_strEMailAddress.empty()) {
        // An encoded word stays out of quotes, where readers would not decode it; a plain name
        // with specials is quoted.
        std::string name = account->m_strUserName;
        EncodeHeaderWord(name, false, codePage);
        // An unchanged name needed no encoding, so it goes through a second time with quoting
        // allowed. The header becomes "Name <address>", or "<address>" alone when the name is
        // empty.
        if (name == account->m_strUserName)
            EncodeHeaderWord(name, true, codePage);
        message->SetHeader("From", (name.empty() ? std::string() : name + " ") + "<" + account->m_strEMailAddress + ">");
    }
    // If the article has a "Reply To" field, that field decides, even when empty: no header is
    // written then. The account's reply address counts only when there is no such field.
    const std::string replyTo =
        replyToField ? FormatRecipientList(GetFieldText(replyToField)) : account->m_strReplyAddress;
    if (!replyTo.empty())
        message->SetHeader("Reply-To", replyTo);
    if (subjectField) {
        std::string subject = PlainText(subjectField);
        EncodeHeaderWord(subject, false, codePage);
        message->SetHeader("Subject", subject);
    }
    // An article without a "Message" field still gives a message, with headers alone. A body that
    // cannot be built gives null, so a partial message is never queued.
    if (messageField) {
        CComposeSettings settings = GetComposeSettings();
        settings.sendingCodePage = codePage;
        settings.enable8bit = options.m_nAre8BitSymbolsEnabled != 0;
        if (!BuildMessageBody(*message, messageField, &article, AutoEncryptionSettings{}, true, settings))
            return nullptr;
    }
    return message;
}

// The request carries the article as its target, which ArticlePosted later files. The message is
// consumed whether or not queuing succeeds, so another attempt needs a newly built one.
bool QueueNewsPost(std::unique_ptr<CInternetMessage> message, CNewsArticleData& article)
{
    CNewsAccount* account = TheNewsOptions().FindAccountByName(article.m_accountName);
    std::unique_ptr<CNewsRequest> request;
    try {
        request = std::make_unique<CNewsRequest>(NRQ_POST, account, &article, std::string(), 0, std::move(message),
                                                 false);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ElementsHost().selector.Get().RefreshSelectorLine(&article);
    return QueueNewsRequest(std::move(request));
}

bool PostNewsArticle(CNewsArticleData& article, bool stay, CNewsArticleData** placedOut)
{
    CElementLocker lock(&article);
    lock.Lock(-1);
    // Built before anything is moved or flagged, so an article that cannot be posted stays exactly
    // as it was.
    std::unique_ptr<CInternetMessage> message = BuildNewsPostMessage(article);
    if (!message)
        return false;

    // The item placed is the one posted and filed: a copy stands in for an article kept by an
    // attachment, which stays where it is.
    CNewsArticleData* placed = &article;
    const bool hidden = IsInHiddenTopic(article);
    std::unique_ptr<CNewsArticleData> copy;
    if (hidden) {
        copy.reset(static_cast<CNewsArticleData*>(article.Clone()));
        if (!copy)
            return false;
        copy->UnpinIfPinned();
        // A copy moves after sending whatever stay says, because it lies in the OutBox only to be
        // posted.
        copy->SetFlag(CEMailData::EF_MOVE_AFTER_SENDING, true);
        placed = copy.get();
    } else {
        // For an article that is neither hidden nor pinned, this is where stay takes effect; a
        // pinned one has the flag set again below, regardless of stay.
        article.SetFlag(CEMailData::EF_MOVE_AFTER_SENDING, !stay);
    }
    if (hidden || article.IsPinnedUp()) {
        article.UnpinIfPinned();
        CCollectionData* outBox = OutBoxMadeWhenMissing();
        if (!outBox)
            return false;
        CCollectionData* parent = article.GetParent();
        // An article already in the OutBox, or in a topic below it, keeps its place; otherwise the
        // OutBox itself is the target.
        CCollectionData* target = parent && (parent == outBox || parent->IsBelow(outBox)) ? parent : outBox;
        // An article that moves itself must leave its old parent first. When a copy is posted, the
        // original is not taken out.
        if (!copy && parent && target != parent)
            parent->RemoveChild(&article, false);
        if (target != article.GetParent() || copy) {
            if (target->AppendChild(placed) < INSERT_NO_SELECTOR_ROOM) {
                // The article goes back to its old parent, at the end, so a failed move does not
                // lose it. A copy is simply deleted by its unique_ptr.
                if (!copy && parent)
                    parent->AppendChild(&article);
                return false;
            }
            // The topic owns the copy now; for a moved article copy is null and this does nothing.
            copy.release();
        }
        placed->SetFlag(CEMailData::EF_MOVE_AFTER_SENDING, true);
        ElementsHost().selector.Get().RefreshSelectorLine(placed);
    }
    // Filing needs this topic when the article has no newsgroup above it, so it is made before the
    // post is queued. If it cannot be made, the pointer stays null and such an article is later
    // marked as posted without moving.
    if (!CCollectionData::g_pSentItems && placed->HasFlag(CEMailData::EF_MOVE_AFTER_SENDING)) {
        // The article's lock is given up while the root topic is added and taken again for the
        // changes below.
        lock.Unlock();
        if (CCollectionData* sent = AppendRootTopic("Sent Items"))
            CCollectionData::g_pSentItems = sent;
        lock.Lock(-1);
    }
    placed->SetModified(true);
    if (placedOut)
        *placedOut = placed;
    // The queue lock comes before an item's lock.
    lock.Unlock();
    return QueueNewsPost(std::move(message), *placed);
}

// ---- Filing -------------------------------------------------------------------------------------

void OnNewsArticlePosted(CNewsArticleData& article)
{
    CCollectionData* parent = article.GetParent();
    // An article that lies in no topic is left alone: neither marked read nor stamped.
    if (!parent)
        return;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.LockSelectorRedraw(true);
    // The parent is locked before the article, and the two are released in the opposite order at
    // the end.
    CElementLocker parentLock(parent);
    parentLock.Lock(-1);
    CElementLocker lock(&article);
    lock.Lock(-1);
    article.CloseView(0);

    CCollectionData* target = nullptr;
    // Without the flag the target stays null, so the article is marked read and stamped where it
    // lies.
    if (article.HasFlag(CEMailData::EF_MOVE_AFTER_SENDING)) {
        CNewsgroupData* group = FindNewsgroupAncestor(parent);
        target = group ? GetPostedItemsTopic(group) : CCollectionData::g_pSentItems;
    }
    // An article already in the target, or anywhere below it, is not moved.
    const bool moves = target && target != parent && !article.IsBelow(target);
    if (IsUnread(article))
        MarkRead(article);
    if (moves)
        parent->RemoveChild(&article, false);
    // Asked before stamping, because stamping itself provides "Posted" and the answer would then
    // always be true. The article is laid out anew only when it had neither field.
    const bool hadPosted = FindField(article, "Posted", true) || FindField(article, "Time", true);
    article.StampSent("Posted", DEFTPL_NEWS_ARTICLE, false);
    if (!hadPosted)
        article.Retile();
    article.SetChanged(true, true);
    selector.RefreshSelectorLine(&article);
    if (moves) {
        // A target that is a file not yet loaded takes the article through AddChildWithClones;
        // other targets get the ordinary append. The article is already stamped and marked read,
        // so it arrives finished.
        CFileData* file = target->AsFile();
        const int answer = file && !file->IsLoaded() ? target->AddChildWithClones(&article, false)
                                                     : target->AppendChildWithClones(&article, false);
        if (answer < INSERT_NO_SELECTOR_ROOM)
            parent->AppendChild(&article); // it must not be lost
    }
    lock.Unlock();
    parentLock.Unlock();
    selector.LockSelectorRedraw(false);
}

namespace {

// The news thread's report of a post: the request still points at the article unless it went.
class CNewsPostFiling final : public INewsThreadEvents
{
public:
    void ArticlePosted(CNewsRequest& request) override
    {
        CNewsArticleData* article = nullptr;
        {
            // Held from reading the target until filing is done, so the queue cannot change the
            // request's target in between. OnNewsArticlePosted takes its item locks inside it,
            // which is the order PostNewsArticle respects by unlocking before it queues.
            CKVLock lock(NewsQueueLock);
            CElementData* target = request.GetTarget();
            // A request without a target, or with one that is no news article, files nothing.
            article = target ? target->AsNewsArticle() : nullptr;
            if (article)
                OnNewsArticlePosted(*article);
        }
    }
};

} // namespace

INewsThreadEvents* InstallNewsPostFiling()
{
    // Being static, the object outlives this call, so the installed pointer stays good; calling
    // again installs the same object.
    static CNewsPostFiling filing;
    return DeliveriesNewsHost().newsThread.Install(&filing);
}
