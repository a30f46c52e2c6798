#pragma once
// News URLs ("news:" and "nntp:"): their parts and opening one: the account of its server, the newsgroup, the article it names.

#include <string>

class CCollectionData;
class CElementData;
class CNewsAccount;
class CNewsgroupData;
class CNewsOptions;

struct CNewsUrl
{
    std::string scheme;    // "news" or "nntp" as written
    std::string server;
    std::string group;
    std::string messageId; // without its angle brackets
    std::string first;
    std::string last;
};

// False for an empty text, one without ":" or of another scheme. Forms: news:group,
// news:message-id, news:group/number, news:group/first-last, news://server, news://server/group
// (and its number forms), news://server/message-id; nntp the same; the scheme in any case.
bool ParseNewsUrl(const std::string& url, CNewsUrl& parts);

// What opening a URL asks of the windows.
class INewsUrlUi
{
public:
    virtual ~INewsUrlUi() = default;
    virtual void BringMainWindowToFront() = 0;
    // The Get All command of the main window.
    virtual void GetAllNews() = 0;
    // A question with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const std::string& question) = 0;
    virtual void ShowInformation(const std::string& text) = 0;
    // The account dialog on a new account; true for OK.
    virtual bool EditNewAccount(CNewsAccount& account) = 0;
    // The subscription dialog for the account with the group as its find text; the new newsgroup
    // of that account and group (null when cancelled or none was made).
    virtual CNewsgroupData* SubscribeToNewsgroup(const std::string& account, const std::string& group) = 0;
    virtual void MakeCurrent(CElementData* item) = 0;
};

// Opens the URL: a text that does not parse is ignored. root is the tree searched (null: none);
// a new account goes into options.
void OpenNewsUrl(const std::string& url, INewsUrlUi& ui, CNewsOptions& options, CCollectionData* root);
