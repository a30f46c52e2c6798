// The fixed column layout a database needs to pair with the handheld organiser's Address Book.

#include <array>
#include <vector>

#include "commands/InsertCommands.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "database/RecordData.h"
#include "datafiles/SavingThreads.h"
#include "elements/ElementModel.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "topics/CollData.h"

namespace {

// These two counts fix how many column pairs and custom columns HandheldLayoutColumns generates.
constexpr int kPhoneCount = 5;
constexpr int kCustomCount = 4;

// The order of the labels is part of the layout, since ListValuesAre compares the items one by
// one.
const std::vector<std::string>& PhoneTypeLabels()
{
    static const std::vector<std::string> labels{"Work", "Home", "Fax", "Other", "Email", "Main", "Pager", "Mobile"};
    return labels;
}

struct CLayoutColumn {
    std::string caption;
    int kind;
    std::vector<std::string> listValues; // list columns only
};

// The single source of the layout for both creating and checking a database. It yields 26 columns:
// 4 name columns, 5 pairs of phone type and phone, 6 address and note columns, 4 custom columns,
// Private and Display phone.
std::vector<CLayoutColumn> HandheldLayoutColumns()
{
    std::vector<CLayoutColumn> layout{
        {"Last Name", FK_TEXT, {}}, {"First Name", FK_TEXT, {}}, {"Title", FK_TEXT, {}}, {"Company", FK_TEXT, {}}};
    for (int n = 1; n <= kPhoneCount; ++n) {
        layout.push_back({"Phone type " + std::to_string(n), FK_LIST, PhoneTypeLabels()});
        layout.push_back({"Phone " + std::to_string(n), FK_TEXT, {}});
    }
    for (const char* caption : {"Address", "City", "State", "ZipCode", "Country", "Note"})
        layout.push_back({caption, FK_TEXT, {}});
    for (int n = 1; n <= kCustomCount; ++n)
        layout.push_back({"Custom " + std::to_string(n), FK_TEXT, {}});
    layout.push_back({"Private", FK_LIST, {"No", "Yes"}});
    // The choices of Display phone are the captions of the phone columns, so they are built from
    // the same count and wording.
    std::vector<std::string> phones;
    for (int n = 1; n <= kPhoneCount; ++n)
        phones.push_back("Phone " + std::to_string(n));
    layout.push_back({"Display phone", FK_LIST, phones});
    return layout;
}

// Searches from the highest index down, so if two captions differ only in case, the one with the
// higher index is found. Null when there is none.
CColumnData* FindColumnNoCase(CDatabaseData& database, const std::string& caption)
{
    for (int i = database.GetColumnCount() - 1; i >= 0; --i)
        if (EqualsByUpperChar(database.GetColumn(i)->GetCaption(), caption))
            return database.GetColumn(i);
    return nullptr;
}

// Equal means the same number of items, the same spelling and the same order. The count is
// compared first, so the loop never asks for an item beyond the list.
bool ListValuesAre(const CColumnData& column, const std::vector<std::string>& expected)
{
    const CCellProperty& format = column.GetDefaultProperty();
    if (format.GetListCount() != int(expected.size()))
        return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (format.GetListItem(int(i)) != expected[i])
            return false;
    return true;
}

} // namespace

// Returns an empty string when the column fits, otherwise the first problem. The search ignores
// case so that a wrongly written caption gets its own message: a text column named "last name"
// yields "Incorrect Last Name column caption."
std::string CDatabaseData::CheckColumn(const std::string& caption, int kind)
{
    CColumnData* column = FindColumnNoCase(*this, caption);
    if (!column)
        return "Incorrect " + caption + " column.";
    if (column->GetKind() != kind)
        return "Incorrect " + caption + " column type.";
    if (column->GetCaption() != caption)
        return "Incorrect " + caption + " column caption.";
    return {};
}

// Reports the first mismatch in layout order, or an empty string. Extra columns and the order of
// the columns are not looked at.
std::string CDatabaseData::ValidateStructure()
{
    for (const CLayoutColumn& expected : HandheldLayoutColumns()) {
        if (std::string problem = CheckColumn(expected.caption, expected.kind); !problem.empty())
            return problem;
        // CheckColumn has just found this column, so the search cannot return null here.
        if (expected.kind != FK_LIST || ListValuesAre(*FindColumnNoCase(*this, expected.caption), expected.listValues))
            continue;
        if (expected.caption == "Display phone")
            return "Incorrect Display phone combobox list.";
        return "Incorrect " + expected.caption + " combo box list.";
    }
    return {};
}

// Adds the columns that ValidateStructure expects, and Category as well. Category is not in the
// shared layout, so no check asks for it.
void CDatabaseData::AddHandheldLayoutColumns()
{
    std::vector<CLayoutColumn> layout = HandheldLayoutColumns();
    layout.push_back({"Category", FK_LIST, {}});
    for (const CLayoutColumn& wanted : layout) {
        CColumnData* column = AddColumn(wanted.kind, wanted.caption, false);
        if (column && wanted.kind == FK_LIST) {
            // Sorting is turned off before the values go in, so they keep the layout's order. A
            // sorted list would put "Email" ahead of "Work" and fail ListValuesAre.
            column->GetDefaultProperty().SetListSorted(false);
            column->GetDefaultProperty().SetListValues(wanted.listValues, true);
        }
    }
    if (!IsGrid()) {
        SetGridFlag(true);
        SetChanged(true, true);
    }
}

bool CDatabaseData::SetHandheldSyncTarget(bool on)
{
    if (g_pHandheldAddressBook &&
        SafeMessageBox("Are you sure you want to sync the current Database with the Palm Address Book?\n(You should "
                       "cancel and backup your file before proceeding as this step\nwill result in changes to your "
                       "Database.)",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return false;
    // The layout must fit for switching off as well as on.
    if (!ValidateStructure().empty()) {
        SafeMessageBox("Database structure is incompatible with Palm Address Book.", Msg::Ok | Msg::IconStop);
        return false;
    }
    if (on) {
        EnsureSyncPrefs();
        g_pHandheldAddressBook = this;
    } else if (g_pHandheldAddressBook == this) {
        g_pHandheldAddressBook = nullptr;
    } else {
        return false;
    }
    SetChanged(true, true);
    return true;
}

// Sets the first handheld value of each record to 0 and writes the second back unchanged, because
// both are set by one call.
void CDatabaseData::ClearHandheldRecordIds()
{
    for (CRecordData* record : m_Records)
        record->SetHandheldValues(0, record->GetHandheldValue2());
}

// Makes the same tests as ValidateStructure from outside the class, but words a wrong list the
// same way for every column, Display phone included.
std::string CheckAddressBookLayout(CDatabaseData& database)
{
    for (const CLayoutColumn& expected : HandheldLayoutColumns()) {
        if (std::string problem = database.CheckColumn(expected.caption, expected.kind); !problem.empty())
            return problem;
        if (expected.kind == FK_LIST &&
            !ListValuesAre(*FindColumnNoCase(database, expected.caption), expected.listValues))
            return "Incorrect " + expected.caption + " combobox list.";
    }
    return {};
}

// Builds a new address book database in the root collection and makes it the sync target. Null
// when the root is no collection, cannot be written, or refuses the insertion.
CDatabaseData* CreatePalmAddressBook(bool fromGate)
{
    CElementData* root = CElementModel::GetRootFile();
    CCollectionData* topic = root ? root->AsCollection() : nullptr;
    if (!topic || RaiseSavingPriority(root) || root->IsReadOnly(fromGate))
        return nullptr;
    CElementData* made = NewDatabaseElement();
    CDatabaseData* database = made ? made->AsDatabase() : nullptr;
    // The element has not been inserted yet, so it is still owned here and must be deleted.
    if (!database) {
        delete made;
        return nullptr;
    }
    if (InsertElementHere(database, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return nullptr;  // refused: the database is gone
    // The columns are added only after the insertion has succeeded, and the global pointer is set
    // last, so a failed attempt never leaves it on a deleted database.
    database->AddHandheldLayoutColumns();
    database->SetCollapsed(true);
    database->SetCaption("Palm Address Book");
    if (fromGate)
        TraceOut("PSAB+\n");
    g_pHandheldAddressBook = database;
    return database;
}

// Creates the database on first need. The flag is true only when this call made it, and the result
// can still be null if creation failed.
CDatabaseData* GetPalmAddressBook(bool& created)
{
    created = false;
    if (!g_pHandheldAddressBook) {
        CreatePalmAddressBook(true);
        created = g_pHandheldAddressBook != nullptr;
    }
    return g_pHandheldAddressBook;
}

CPalmGate* CDatabaseData::GetPalmGate()
{
    return DatabaseHost().handheld.Get().NewPalmGate();
}
