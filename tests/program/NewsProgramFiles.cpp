/*
 * Prepares and inspects the news data of a program test: newsgroup items in the data file, and the
 * list of a server's groups. The functions that touch the data file call PrepareNewsModel before
 * they create or load elements, and the readers copy what they find into plain structs, so callers
 * need none of the model's headers. WriteNewsgroupsList works without that preparation, since it
 * only fills an array and stores it through an archive.
 */
#include "NewsProgramFiles.h"

#include "datafiles/FileData.h"
#include "deliveries_news/DeliveriesNewsKinds.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsgroupsArray.h"
#include "deliveries_news/NewsgroupData.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "topics/ElementFactory.h"

#include <cstdio>
#include <memory>

namespace program_test {

namespace {

// The static's initialiser keeps a second call from registering the kinds again; the context is
// set for the calling thread each time.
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

// Looks only at the direct children of the matching newsgroup, so articles filed in a topic inside
// it are not reported. Results are added behind whatever the vector already holds.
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
        // The found test makes the first match win; a later item of the same group adds nothing.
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

// A file without newsgroups still answers true with nothing added, unlike ReadNewsgroupArticles,
// which needs a match.
bool ReadTopNewsgroups(const std::string& path, std::vector<CSavedNewsgroup>& newsgroups)
{
    PrepareNewsModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    for (CElementData* child : file.GetChildArray())
        if (CNewsgroupData* newsgroup = child ? child->AsNewsgroup() : nullptr)
            newsgroups.push_back(
                {newsgroup->m_accountName, newsgroup->m_groupName, newsgroup->m_description, newsgroup->m_getBodies});
    file.Close(false);
    return true;
}

std::string WriteNewsgroupsList(const std::string& folder, const std::string& server, int count)
{
    CNewsgroupsArray list;
    const char* tops[] = {"comp", "alt", "rec", "alt", "rec"};
    for (int i = 0; i < count; ++i) {
        // Sixteen characters hold any 32-bit int with its sign and the terminator.
        char number[16];
        std::snprintf(number, sizeof number, "%04d", i);
        // The index picks the prefix by its remainder and is also the number: 0 gives
        // "comp.kv.0000", 7 gives "rec.kv.0007" (7 % 5 = 2), and 10 gives "comp.kv.0010". The
        // number keeps the names distinct although the prefixes repeat.
        list.Add(std::string(tops[i % 5]) + ".kv." + number, std::string("Group ") + number, true);
    }
    const std::string path = folder + "/" + NewsgroupsListFileName(server);
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite))
        return std::string();
    CArchive ar(&file, CArchive::store, 4096);
    list.WriteRecords(ar);
    // The archive is closed before the file because it buffers up to 4096 bytes and still has to
    // write the rest through the open file.
    ar.Close();
    file.Close();
    return path;
}

}  // namespace program_test
