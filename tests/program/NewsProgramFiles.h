#pragma once
// The newsgroups of a program test's data file, written and read by the model itself (kept apart
// from X11's macros).

#include <string>
#include <vector>

namespace program_test {

// Appends a newsgroup item of the account and group to the data file at path.
bool AppendNewsgroupToFile(const std::string& path, const std::string& account, const std::string& group);

struct CSavedArticle
{
    int number = -1;
    std::string subject;
    bool hasBody = false;
};
// The articles of the top-level newsgroup item of that group in the data file at path, in
// their order; false when the file cannot be read or has no such newsgroup.
bool ReadNewsgroupArticles(const std::string& path, const std::string& group, std::vector<CSavedArticle>& articles);

struct CSavedNewsgroup
{
    std::string account;
    std::string group;
    std::string description;
    int getBodies = 0;
};
// The top-level newsgroup items of the data file at path, in their order; false when the file
// cannot be read.
bool ReadTopNewsgroups(const std::string& path, std::vector<CSavedNewsgroup>& newsgroups);

// Writes a server's ".gps" list into the folder (named as the program names it) with count
// groups: every fifth "comp.kv.NNNN", the others "alt.kv.NNNN" or "rec.kv.NNNN", each with the
// description "Group NNNN". Answers the file's path, empty when it could not be written.
std::string WriteNewsgroupsList(const std::string& folder, const std::string& server, int count);

}  // namespace program_test
