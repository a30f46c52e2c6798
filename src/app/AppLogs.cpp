/*
 * Keeps a scrambled log file of user actions and two logs of where mail was placed, which are
 * ordinary notes under the root file. Each placement call checks its setting first, then finds or
 * creates its note by caption and inserts one line near the top of the text.
 */
#include "app/AppLogs.h"

#include <ctime>

#include "app/AppSettings.h"
#include "datafiles/compression.h"
#include "document/DocData.h"
#include "document/DocText.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/logfile.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

constexpr std::uint8_t kUserActionLogKey = 0x5A;

// The scramble settings and the file class belong together: MakeFile builds the file with the same
// m_key that the constructor sets.
class CUserActionLog : public CLogFile
{
public:
    CUserActionLog() : CLogFile("UACTIONS.TXT", 102400)
    {
        m_scrambled = true;
        m_key = kUserActionLogKey;
    }

protected:
    std::unique_ptr<CFile> MakeFile() override { return std::make_unique<CQuickEncryptedFile>(m_key); }
};

CCollectionData* MailLogParent()
{
    // Null when there is no root file or it is no collection; GetMailLog then asserts and returns
    // null.
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsCollection() : nullptr;
}

CElementData* GetMailLog(const char* caption, bool create, const char* missingText)
{
    CCollectionData* parent = MailLogParent();
    if (!parent) {
        ASSERT_FAILED();
        return nullptr;
    }
    CElementData* found = nullptr;
    for (int i = 0; i < parent->GetChildCount(4) && !found; ++i) {
        CElementData* child = parent->GetChild(i, 4);
        if (child && child->GetCaption() == caption) found = child;
    }
    // An item of the log's caption that is no note is answered as it is: making a note beside it
    // would make another at every line, since the search finds the other item first.
    if (found) return found;
    // A caller that passes create as false gets a message shown to the user as well as null when
    // the log is missing.
    if (!create) {
        FoundationHost().messages.Get().ShowMessage(missingText, Msg::Ok);
        return found;
    }
    CElementData* note = CreateElementOfType(ET_NOTE);
    // The cast also fails for a null result, and deleting null does nothing.
    if (!dynamic_cast<CDocData*>(note)) {
        delete note;
        return nullptr;
    }
    note->SetCaption(caption);
    // The result code alone does not decide: a note that has a parent despite it is in the tree
    // and must not be deleted here.
    if (parent->AppendChildWithClones(note) >= INSERT_NO_SELECTOR_ROOM && !note->GetParentElement()) {
        delete note;
        return nullptr;
    }
    return note;
}

// The captions of the topic and its ancestors from the root down, joined by "\".
std::string TopicPath(CElementData* topic)
{
    std::string path;
    // Each step puts a parent's caption in front: "InBox", then "Mail\InBox", then
    // "Data\Mail\InBox". A null topic gives an empty path.
    for (CElementData* e = topic; e; e = e->GetParentElement()) path = e->GetCaption() + (path.empty() ? "" : "\\" + path);
    return path;
}

void AddLogLine(CElementData* log, const std::string& subject, const char* direction, const std::string& who,
                CElementData* target, const std::string& extra)
{
    auto* note = dynamic_cast<CDocData*>(log);
    if (!note) {
        ASSERT_FAILED(); // an item of the log's caption that is no note
        return;
    }
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the local time cannot be had, the stamp stays empty and the line is still written.
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S", &local);
    // After the stamp a line reads, for example: message 'Hi' from Ann placed into Data\InBox.
    std::string line = std::string("\n") + stamp + " message '" + subject + "' " + direction + who + " placed into " +
                       TopicPath(target);
    if (!extra.empty()) line += " and " + extra;
    note->GetTextLength(); // loads the body
    // The newest line first, behind any commands that open the text.
    note->InsertTextAndShift(line, DocText::PositionForInsertion(note->GetTextRef(), 0, 'T'));
}

} // namespace

CLogFile& GetUserActionLog()
{
    // Constructed at the first call; every caller shares this one object.
    static CUserActionLog log;
    return log;
}

CElementData* GetReceivedMailLog(bool create)
{
    return GetMailLog(kReceivedMailLogCaption, create, "No received e-mail log found");
}

CElementData* GetSentMailLog(bool create) { return GetMailLog(kSentMailLogCaption, create, "No sent e-mail log found"); }

void LogMailPlacement(const std::string& subject, const std::string& from, CElementData* target,
                      const std::string& extra)
{
    // Tested before the log is fetched, since fetching with true would create the note even with
    // logging off.
    if (!theAppSettings.saveMailSorting) return;
    if (CElementData* log = GetReceivedMailLog(true)) AddLogLine(log, subject, "from ", from, target, extra);
}

void LogSentMailPlacement(const std::string& subject, const std::string& to, CElementData* target)
{
    if (!theAppSettings.saveSentMailLocation) return;
    // If the log can be neither found nor made, the line is dropped.
    if (CElementData* log = GetSentMailLog(true)) AddLogLine(log, subject, "to ", to, target, "");
}
