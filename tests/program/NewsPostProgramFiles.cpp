/*
 * Writes and reads newsgroup items in a program test's data file through the document model. Both
 * public functions start with PreparePostModel, because elements are built and loaded with the
 * registered kinds and a thread context. Writing builds a small tree in memory and passes its root
 * to AppendElementToFile; reading loads the file, picks a newsgroup among the top-level children
 * and lets CollectOutgoing walk down from it.
 */
#include "NewsPostProgramFiles.h"

#include "datafiles/FileData.h"
#include "deliveries_news/DeliveriesNewsKinds.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsgroupData.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace program_test {

namespace {

// The kinds are registered once per process, by the initialiser of a function static, while the
// thread context is set on each call, so a call from another thread gets the same context too.
void PreparePostModel()
{
    static CGlobalData context;
    SetThreadContext(&context);
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        RegisterForms();
        RegisterEMail();
        RegisterDeliveriesNewsKinds();
        return true;
    }();
    (void)registered;
}

// Walks depth first and appends to articles without clearing it. Nested collections are entered,
// but an article's own children are not searched for further articles.
void CollectOutgoing(CCollectionData& topic, std::vector<CPostedArticle>& articles)
{
    for (CElementData* child : topic.GetChildArray()) {
        if (!child)
            continue;
        if (CNewsArticleData* article = child->AsNewsArticle()) {
            if (article->IsReceived())
                continue;
            CPostedArticle posted;
            // The topic is the direct parent at this depth of the recursion: an article in "Posted
            // Items" below kv.test.one gets the place "Posted Items", not the group's name.
            posted.place = topic.GetCaption();
            posted.subject = GetFieldTextByCaption(article, "Subject", true);
            posted.newsgroups = article->GetNewsgroups();
            posted.sent = article->IsSent();
            posted.hasPostedField = article->FindChildByCaption("Posted", 0, 1, true) != nullptr;
            articles.push_back(posted);
        } else if (CCollectionData* inner = child->AsCollection()) {
            CollectOutgoing(*inner, articles);
        }
    }
}

} // namespace

bool AppendNewsgroupWithArticleToFile(const std::string& path, const std::string& account, const std::string& group,
                                      const std::string& subject)
{
    PreparePostModel();
    CNewsgroupData newsgroup(account, group, "");
    auto* article = new CNewsArticleData;
    CreateNewsArticleFields(article, 1);
    article->SetAccount(account);
    article->SetNewsgroups(group);
    article->SetSubject(subject);
    article->m_groupName = group;
    article->SetFlag(CEMailData::EF_RECEIVED, true);
    // A negative index means the newsgroup did not take the article, so it is deleted here; after
    // a successful append it belongs to the tree and must not be deleted.
    if (newsgroup.AppendChild(article) < 0) {
        delete article;
        return false;
    }
    newsgroup.SetExpanded(true);
    return AppendElementToFile(path, &newsgroup) == 0;
}

bool ReadPostedArticles(const std::string& path, const std::string& group, std::vector<CPostedArticle>& articles)
{
    PreparePostModel();
    CFileData file;
    file.SetPath(path);
    // Any nonzero result counts as failure, and articles is then left as it came.
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CNewsgroupData* newsgroup = child ? child->AsNewsgroup() : nullptr;
        // Once found is set, later children are passed over, so of two top-level items with the
        // same group only the upper one is read.
        if (!newsgroup || found || newsgroup->m_groupName != group)
            continue;
        found = true;
        CollectOutgoing(*newsgroup, articles);
    }
    file.Close(false);
    return found;
}

}  // namespace program_test
