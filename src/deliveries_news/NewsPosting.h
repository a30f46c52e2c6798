#pragma once
// Writing, answering and posting news articles: a new article in a newsgroup, the reply with its
// quoted body and greeting texts, the outgoing message handed to the news queue, and the filing
// of an article the server took. User-interface thread.

#include <cstdint>
#include <memory>
#include <string>

class CCollectionData;
class CDocData;
class CElementData;
class CInternetMessage;
class CNewsArticleData;
class INewsThreadEvents;

// Flags of CreateNewsArticle.
enum : uint32_t {
    NNA_INSERT_BODY = 1, // the body goes in at the field's caret, which takes the body's caret
    NNA_APPEND_BODY = 2,
    NNA_AFTER_CURRENT = 4,
    NNA_ASK_NEWSGROUPS = 8, // the post-to chooser even when account and newsgroups are known
};

// A new outgoing article at the insertion target, in edit mode. An empty account or newsgroups
// come from the nearest newsgroup; without them the post-to chooser asks. False when no account
// is found or the chooser is cancelled (nothing is left behind). made gets the article.
bool CreateNewsArticle(std::string account, std::string newsgroups, const std::string& subject, CDocData* body,
                       uint32_t flags, CNewsArticleData** made = nullptr);

// TextBeforeReply before the body and TextAfterReply after it, "@first", "@last" and "@title"
// taken from the author field (null for none); caret gets the end of the greeting plus 1, or -1.
// True when either text was applied.
bool ApplyNewsGreetingTexts(std::string& body, CElementData* authorField, int& caret);

// The reply body of the answered article into reply (its body copied, then its text replaced):
// the quoted text or the header block, with the greeting texts. Answers the CreateNewsArticle
// flags: NNA_INSERT_BODY when a greeting was applied or lines are marked, else NNA_APPEND_BODY.
uint32_t BuildNewsReplyBody(CNewsArticleData& answered, CDocData& reply);

// The subject of a reply: "Re: " before one that does not start with "Re:" in any case.
std::string MakeNewsReplySubject(const std::string& subject);

// Reply to the article: a new article after it with its newsgroups and account; the answered
// article is unpinned and marked read. False when nothing was made.
bool ReplyToNewsArticle(CNewsArticleData& answered, CNewsArticleData** made = nullptr);

// New News Article at the insertion target: only inside a newsgroup (otherwise the information
// box says so); the greeting texts start the body when TextInNew is on.
bool NewNewsArticleHere(CNewsArticleData** made = nullptr);

// The outgoing message of the article: X-Newsreader, MIME-Version, Newsgroups, From, Reply-To,
// Subject and the body; null when the account is unknown, there are no newsgroups or the body
// cannot be written.
std::unique_ptr<CInternetMessage> BuildNewsPostMessage(CNewsArticleData& article);

// Posts the article: the message goes to the news queue for the item placed to be posted (the
// article, or in its place a copy in the OutBox when it lies in the attachments' hidden topic;
// a pinned article moves to the OutBox). stay keeps it where it is after posting. False when
// nothing was queued. placed gets the item queued.
bool PostNewsArticle(CNewsArticleData& article, bool stay, CNewsArticleData** placed = nullptr);

// The post request for the article (the message is the queue's from then on); false when it was
// not queued.
bool QueueNewsPost(std::unique_ptr<CInternetMessage> message, CNewsArticleData& article);

// The server took the article: it is marked read and posted (its "Time" becomes "Posted") and,
// unless it stays, moves to the "Posted Items" of its newsgroup or else to Sent Items.
void OnNewsArticlePosted(CNewsArticleData& article);

// Files posted articles as the news thread reports them (DeliveriesNewsHost().newsThread); the
// answer installed before.
INewsThreadEvents* InstallNewsPostFiling();
