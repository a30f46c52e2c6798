/*
 * Splits a news URL into its parts and then leads the user to what they name. OpenNewsUrl works
 * from the outside in: the account of the server, then the newsgroup, then the article, asking
 * before it creates an account or subscribes. A refusal at either question ends the whole run. The
 * tree searches go through FindInTree with keys that hold an account name, which stays empty when
 * the URL names no server.
 */
#include "deliveries_news/NewsUrl.h"

#include <memory>

#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsgroupData.h"
#include "platform/AsciiText.h"
#include "topics/CollData.h"

namespace {

constexpr int kWholeTree = FEC_CHILDREN | FEC_RECURSIVE | FEC_STOP | FEC_COLLAPSED_TOO;

bool IsNewsScheme(const std::string& text)
{
    const std::string upper = UpperAscii(text);
    return upper == "NNTP" || upper == "NEWS";
}

std::string TrimmedBlanks(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::string();
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The key is taken by value because the callback context is a mutable void pointer; the copy lives
// until the walk ends. Using data() keeps the zeros inside the key, which separate its fields. A
// null root gives null, just like a search without a hit.
CElementData* FindInTree(CCollectionData* root, CCollectionData::ChildCallback match, std::string key)
{
    return root ? root->ForEachChild(1, match, key.data(), kWholeTree) : nullptr;
}

} // namespace

bool ParseNewsUrl(const std::string& url, CNewsUrl& parts)
{
    // Cleared before any test, so a URL that is refused leaves no parts of an earlier one behind.
    parts = CNewsUrl{};
    const std::size_t colon = url.find(':');
    if (url.empty() || colon == std::string::npos)
        return false;
    if (!IsNewsScheme(url.substr(0, colon)))
        return false;
    parts.scheme = url.substr(0, colon);
    std::string selector = url.substr(colon + 1);
    if (selector.compare(0, 2, "//") == 0) {
        selector.erase(0, 2);
        const std::size_t slash = selector.find('/');
        if (slash == std::string::npos) {
            parts.server = selector;
            return true;
        }
        parts.server = selector.substr(0, slash);
        selector.erase(0, slash + 1);
    }
    // The "@" is tested before the "/" below, so a message-ID that contains a slash is kept whole.
    if (selector.find('@') != std::string::npos) {
        parts.messageId = selector;
        return true;
    }
    parts.group = selector;
    // For "news:comp.lang/10-20" the group is "comp.lang", first is "10" and last is "20". With
    // "/10" last stays empty, and with "/-20" first does.
    if (const std::size_t slash = selector.find('/'); slash != std::string::npos) {
        parts.group = selector.substr(0, slash);
        parts.first = selector.substr(slash + 1);
        if (const std::size_t dash = parts.first.find('-'); dash != std::string::npos) {
            parts.last = parts.first.substr(dash + 1);
            parts.first.erase(dash);
        }
    }
    return true;
}

void OpenNewsUrl(const std::string& url, INewsUrlUi& ui, CNewsOptions& options, CCollectionData* root)
{
    CNewsUrl parts;
    if (!ParseNewsUrl(url, parts))
        return;
    ui.BringMainWindowToFront();
    // A bare "news:" names nothing and stands for the Get All command.
    if (parts.server.empty() && parts.group.empty() && parts.messageId.empty()) {
        ui.GetAllNews();
        ui.BringMainWindowToFront();
        return;
    }

    std::string accountName;
    if (!parts.server.empty()) {
        CNewsAccount* account = options.FindAccountByServer(parts.server);
        if (!account) {
            if (!ui.AskOkCancel("Account for this news server does not exist\nDo you want to create new one?"))
                return;
            auto created = std::make_unique<CNewsAccount>();
            created->m_strNNTPServer = parts.server;
            if (!ui.EditNewAccount(*created))
                return;
            // The options take ownership of the new account, so it is fetched back from them for
            // its name.
            account = options.GetAccount(options.AddAccount(std::move(created)));
        }
        if (account)
            accountName = account->m_strAccountName;
    }

    CNewsgroupData* newsgroup = nullptr;
    if (!parts.group.empty()) {
        CElementData* found = FindInTree(root, MatchNewsgroupKeyCallback, MakeNewsgroupKey(accountName, parts.group));
        newsgroup = found ? found->AsNewsgroup() : nullptr;
        if (!newsgroup) {
            if (!ui.AskOkCancel("You are not subscribed to requested newsgroup.\nDo you want to try to subscribe to it?"))
                return;
            newsgroup = ui.SubscribeToNewsgroup(accountName, parts.group);
            if (!newsgroup)
                return;
        }
    }

    // A range with only its end, such as "group/-20", counts as asked but is not searched for; the
    // newsgroup is then shown without a message.
    const bool articleAsked = !parts.messageId.empty() || !parts.first.empty() || !parts.last.empty();
    if (articleAsked) {
        CElementData* article = nullptr;
        if (!parts.messageId.empty())
            article = FindInTree(root, MatchMessageIdKeyCallback, MakeMessageIdKey(accountName, "<" + parts.messageId + ">"));
        else if (!parts.first.empty())
            article = FindInTree(root, MatchNumberKeyCallback, MakeMessageIdKey(accountName, TrimmedBlanks(parts.first)));
        if (article) {
            ui.MakeCurrent(article);
            return;
        }
        if (!parts.messageId.empty() || !parts.first.empty())
            ui.ShowInformation("Sorry, news article downloading by URL not supported yet.");
    }
    // When the article was not found, its newsgroup is still made current if the URL named one.
    if (newsgroup)
        ui.MakeCurrent(newsgroup);
    else if (!articleAsked)
        ui.ShowInformation("Requested newsgroup not found.");
}
