/*
 * Reads data files back through the program's own document model, so that tests can compare the
 * mail in them with what they sent, and appends an empty InBox topic to such a file. Each entry
 * point first prepares the model, since loading and writing depend on the registered kinds. The
 * readers then load the file without creating it, walk the root's children and gather subjects
 * through one shared recursive helper.
 */
#include "MailProgramFiles.h"

#include <functional>

#include "datafiles/FileData.h"
#include "deliveries_news/DeliveriesNewsKinds.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace program_test {

namespace {

// The context is set on every call, because it belongs to the calling thread, while the
// registrations sit in a static initializer and run once per process.
void PrepareMailModel()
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

// Walks depth first and appends, so subjects come out in tree order. An e-mail adds its subject
// and is not searched further; other collections are entered at any depth.
void CollectSubjects(CCollectionData& topic, std::vector<std::string>& subjects)
{
    for (CElementData* child : topic.GetChildArray()) {
        if (!child)
            continue;
        if (CEMailData* mail = child->AsEMail())
            subjects.push_back(GetFieldTextByCaption(mail, "Subject", true));
        else if (CCollectionData* inner = child->AsCollection())
            CollectSubjects(*inner, subjects);
    }
}

} // namespace

// Subjects are added to what the list already holds, so a caller reusing a list clears it first.
bool ReadInBoxSubjects(const std::string& path, std::vector<std::string>& subjects)
{
    PrepareMailModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CCollectionData* topic = child ? child->AsCollection() : nullptr;
        // Only the first InBox counts; once found is set, later children are passed over.
        if (!topic || found || topic->GetCaption() != "InBox")
            continue;
        found = true;
        CollectSubjects(*topic, subjects);
    }
    file.Close(false);
    return found;
}

bool ReadInBoxTopics(const std::string& path, const std::string& caption,
                     std::vector<std::vector<std::string>>& topics)
{
    PrepareMailModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CCollectionData* inBox = child ? child->AsCollection() : nullptr;
        if (!inBox || found || inBox->GetCaption() != "InBox")
            continue;
        found = true;
        for (CElementData* inner : inBox->GetChildArray()) {
            CCollectionData* topic = inner ? inner->AsCollection() : nullptr;
            // An element may answer both as e-mail and as collection, so e-mails are ruled out
            // explicitly.
            if (!topic || inner->AsEMail() || topic->GetCaption() != caption)
                continue;
            // The list is added before the search, so a matching topic without mail still yields
            // an empty entry.
            topics.emplace_back();
            CollectSubjects(*topic, topics.back());
        }
    }
    file.Close(false);
    return found;
}

bool AppendInBoxToFile(const std::string& path)
{
    PrepareMailModel();
    CCollectionData inBox;
    inBox.SetCaption("InBox");
    // The topic the pointer names is written with the InBox mark.
    CCollectionData* before = CCollectionData::g_pInBox;
    CCollectionData::g_pInBox = &inBox;
    const bool appended = AppendElementToFile(path, &inBox) == 0;
    // inBox is a local, so the global pointer must be put back before it goes out of scope.
    CCollectionData::g_pInBox = before;
    return appended;
}

}  // namespace program_test

namespace program_test {

bool ReadTopLevelMailItems(const std::string& path, std::vector<std::string>& items)
{
    PrepareMailModel();
    items.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    for (CElementData* child : file.GetChildArray()) {
        if (!child)
            continue;
        std::string item = child->GetTypeName() + ":" + child->GetCaption();
        if (CCollectionData* topic = child->AsCollection(); topic && !child->AsEMail()) {
            std::vector<std::string> subjects;
            CollectSubjects(*topic, subjects);
            item += "[";
            // The comma precedes every subject but the first: A and B give [A,B], and a topic
            // without mail gives [].
            for (size_t i = 0; i < subjects.size(); ++i)
                item += (i ? "," : "") + subjects[i];
            item += "]";
        }
        items.push_back(item);
    }
    file.Close(false);
    return true;
}

}  // namespace program_test
