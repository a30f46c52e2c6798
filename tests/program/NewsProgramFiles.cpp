#include "NewsProgramFiles.h"

#include "datafiles/FileData.h"
#include "deliveries_news/DeliveriesNewsKinds.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsgroupData.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace program_test {

namespace {

void PrepareNewsModel()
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

} // namespace

bool AppendNewsgroupToFile(const std::string& path, const std::string& account, const std::string& group)
{
    PrepareNewsModel();
    CNewsgroupData newsgroup(account, group, "");
    return AppendElementToFile(path, &newsgroup) == 0;
}

bool ReadNewsgroupArticles(const std::string& path, const std::string& group, std::vector<CSavedArticle>& articles)
{
    PrepareNewsModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CNewsgroupData* newsgroup = child ? child->AsNewsgroup() : nullptr;
        if (!newsgroup || found || newsgroup->m_groupName != group)
            continue;
        found = true;
        for (CElementData* inner : newsgroup->GetChildArray())
            if (CNewsArticleData* article = inner ? inner->AsNewsArticle() : nullptr)
                articles.push_back({article->m_number, GetFieldTextByCaption(article, "Subject", true),
                                    (article->m_newsFlags & CNewsArticleData::NF_BODY) != 0});
    }
    file.Close(false);
    return found;
}

}  // namespace program_test
