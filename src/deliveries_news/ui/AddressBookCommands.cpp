/*
 * Carries out the main window's address-book commands: choosing recipients or showing the book,
 * importing comma-separated files, and making a database item of the correspondents. The commands
 * start from the current item; the import and the database also need a topic to insert into, which
 * TargetTopic derives from that item. Whatever these two make belongs to the handler until
 * InsertChecked has taken it, and is deleted here when it has not.
 */
#include "deliveries_news/ui/AddressBookCommands.h"

#include <wx/filedlg.h>

#include <string>
#include <vector>

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/InsertCommands.h"
#include "database/DatabaseData.h"
#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/AddressBookImport.h"
#include "email/AddressBook.h"
#include "email/EMailData.h"
#include "email/ui/ImportAddressBookDialogs.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/ui/FileDlg.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kAddressFolderKind = 7;
constexpr int kUndoInsertGrid = 64;

CElementData* CurrentItem()
{
    CElementData* item = CElementData::CurrentElement;
    return item ? ResolveGridChild(item) : nullptr;
}

// The item itself counts as inside; a null topic never matches, since the walk up the parents
// stops at null.
bool IsInside(const CElementData* item, const CCollectionData* topic)
{
    for (const CElementData* at = item; at; at = at->GetParent())
        if (at == topic)
            return true;
    return false;
}

// The current item when it is a topic, else its parent.
CCollectionData* TargetTopic()
{
    CElementData* item = CurrentItem();
    if (!item)
        return nullptr;
    // A collection that is a file takes new items just as a topic does. Anything else yields its
    // parent, which may be null.
    if (CCollectionData* topic = item->AsCollection(); topic && (item->GetTypeCode() == ET_TOPIC || topic->AsFile()))
        return topic;
    return item->GetParent();
}

// With an editable e-mail current, or an item directly inside one, the command chooses recipients
// for that e-mail; otherwise it shows the address book.
void OnAddressBook()
{
    LogUserAction("Address Book...");
    CAddressBookBase* book = GetAddressBook();
    if (!book)
        return;
    CElementData* item = CurrentItem();
    CEMailData* email = item ? item->AsEMail() : nullptr;
    if (!email && item && item->GetParent())
        email = item->GetParent()->AsEMail();
    if (email && email->CanEdit(nullptr, false)) {
        CCollectionData* sent = CCollectionData::g_pSentItems;
        // An e-mail anywhere below Sent Items shows the book instead, unless Shift is held. When
        // there is no Sent Items topic, no e-mail is treated as sent.
        if (CommandsHost().window.Get().IsShiftHeld() || !sent || !IsInside(email, sent)) {
            ChooseEMailRecipients(email);
            return;
        }
    }
    book->ShowAddressBook();
}

// The two columns of one file, asked with the columns dialog.
bool ChooseColumns(CMainFrame& frame, const std::vector<std::string>& captions, int& name, int& address)
{
    CdImportAddressBookFromCommaSeparatedText dialog(&frame, captions);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    name = dialog.GetNameIndex();
    address = dialog.GetAddressIndex();
    // OK alone is not enough: a negative index means that a column was not chosen, and both are
    // needed.
    return name >= 0 && address >= 0;
}

void ImportCommaSeparated(CMainFrame& frame)
{
    // The target is settled before a dialog opens, so without one the user is not asked for files
    // in vain.
    CCollectionData* target = TargetTopic();
    if (!target)
        return;
    CFileChooser chooser("Import Address Book", false, wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST, kAddressFolderKind,
                         &frame);
    chooser.SetFilter("Comma Delimited (*.txt;*.csv)|*.txt;*.csv|All files|*.*||");
    if (chooser.DoModal() == 0)
        return;
    // The chooser hands the paths back last first.
    std::vector<std::string> paths;
    // Putting each path in front restores the order: c, b, a from the chooser becomes a, b, c.
    for (std::string path; chooser.GetNextPathName(path);)
        paths.insert(paths.begin(), path);
    // The import asks for the columns through this callback, which keeps the dialog out of the
    // import code; false reports that no columns were chosen.
    CCollectionData* result = ImportAddressBookFiles(paths, [&frame](const std::vector<std::string>& captions,
                                                                     int& name, int& address) {
        return ChooseColumns(frame, captions, name, address);
    });
    if (!result)
        return;
    // Results below INSERT_NO_SELECTOR_ROOM mean that the tree did not take the topic, so it is
    // deleted here. From that value on the tree owns it, and deleting it would leave a dangling
    // child.
    if (InsertChecked(target, result, true, false, false, true) < INSERT_NO_SELECTOR_ROOM)
        delete result;
}

void OnImportAddressBook(CMainFrame& frame)
{
    LogUserAction("Import Address Book");
    CImportAddressBookDialog::Choice choice = CImportAddressBookDialog::ChoiceNone;
    {
        // The inner block destroys this dialog before the import opens its own; only the choice
        // outlives it.
        CImportAddressBookDialog dialog(&frame);
        if (dialog.ShowModal() != wxID_OK)
            return;
        choice = dialog.GetChoice();
    }
    if (choice == CImportAddressBookDialog::ChoiceCommaSeparated)
        ImportCommaSeparated(frame);
}

// Makes a database item, inserts it, turns it into the address book and links it to the
// deliveries. Whether it has records is known only after that, so an empty one is taken out again.
void OnAddressBookGrid()
{
    CCollectionData* target = TargetTopic();
    if (!target)
        return;
    // Remembered now because the current item may change below; it is made current again if the
    // new database is removed.
    CElementData* former = CElementData::CurrentElement;
    CElementData* made = NewDatabaseElement();
    CDatabaseData* database = made ? made->AsDatabase() : nullptr;
    if (!database) {
        // Covers both failures: nothing was made (deleting null does nothing), or the element is
        // no database.
        delete made;
        return;
    }
    if (InsertChecked(target, database, true, false, false, false) < INSERT_NO_SELECTOR_ROOM) {
        delete database;
        return;
    }
    if (g_pAddressBookDatabase != database) {
        database->SetModified(true);
        g_pAddressBookDatabase = database;
    }
    database->SetCaption("Address Book");
    ClearAddressBookLinkFlag();
    LinkAddressBookToDeliveries();
    if (database->GetRecordCount() > 0) {
        database->MakeCurrent(false, false, 0);
        // The undo record is made only on this path, so a database that turns out empty gets none
        // here.
        CreateUndoRecord(database, nullptr, -1, kUndoInsertGrid, false, nullptr);
        return;
    }
    // Once inserted, the database has to leave through its parent, together with its clones; a
    // plain delete is only for one without a parent.
    if (CCollectionData* parent = database->GetParent())
        parent->RemoveChildWithClones(database, true);
    else
        delete database;
    if (former && former != database)
        former->MakeCurrent(false, false, 0);
    SafeMessageBox("Address Book doesn't contain any records", Msg::Ok | Msg::IconInformation);
}

} // namespace

void InstallAddressBookCommands(CMainFrame& frame)
{
    // Each command gets a handler and an enabling rule: the address book needs a book, the other
    // two a target topic. The import handler holds the frame by reference, so the frame must
    // outlive it.
    frame.SetCommandHandler(kAddressBookCommand, [] { OnAddressBook(); },
                            [](wxUpdateUIEvent& event) { event.Enable(GetAddressBook() != nullptr); });
    frame.SetCommandHandler(kImportAddressBookCommand, [&frame] { OnImportAddressBook(frame); },
                            [](wxUpdateUIEvent& event) { event.Enable(TargetTopic() != nullptr); });
    frame.SetCommandHandler(kAddressBookGridCommand, [] { OnAddressBookGrid(); },
                            [](wxUpdateUIEvent& event) { event.Enable(TargetTopic() != nullptr); });
}
