#pragma once
// The posted articles of a program test's data file, read by the model itself (kept apart from
// X11's macros).

#include <string>
#include <vector>

namespace program_test {

// Appends a newsgroup item of the account and group, open, holding one received article with the
// subject, to the data file at path.
bool AppendNewsgroupWithArticleToFile(const std::string& path, const std::string& account, const std::string& group,
                                      const std::string& subject);

struct CPostedArticle
{
    std::string place; // the caption of the article's topic
    std::string subject;
    std::string newsgroups;
    bool sent = false;
    bool hasPostedField = false;
};
// Every outgoing news article below the top-level newsgroup of that group, in tree order; false
// when the file cannot be read or has no such newsgroup.
bool ReadPostedArticles(const std::string& path, const std::string& group, std::vector<CPostedArticle>& articles);

}  // namespace program_test
