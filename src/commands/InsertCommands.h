#pragma once
// The Insert commands: where a new item lands, the one routine that hangs it into the tree, and
// the commands for the kinds that can be made so far (topics, notes, form reply notes, forms
// and their text-like fields, databases, grids and their records). Kinds of
// later folders have no entry, so the main window keeps their commands disabled.

#include <span>

#include "commands/CommandFrame.h"

class CDocData;

namespace InsertCmd {
constexpr int NewNote = 771;
constexpr int NewTopic = 773;
constexpr int NewTopicAlias = 789;
constexpr int NewFormReplyNote = 1469;
constexpr int NewRecycleBin = 1190;
constexpr int NewDivider = 1433;
constexpr int NewWebPage = 1208;
constexpr int NewFileManager = 1287;
constexpr int InsertImageFromFile = 1406;
constexpr int NewForm = 777;
constexpr int NewCalendar = 727;
constexpr int NewTextField = 778;
constexpr int NewNumberField = 779;
constexpr int NewDateField = 850;
constexpr int NewCurrencyField = 1205;
constexpr int NewComboField = 1351;
constexpr int NewCheckField = 1539;
constexpr int NewDatabase = 772;
constexpr int NewGrid = 1185;
constexpr int InsertRecord = 810;
constexpr int InsertRecordPlain = 1522;
constexpr int AddRecord = 1442;
} // namespace InsertCmd

// A copy of the user's default database when there is one, else a new database; it is listed.
CElementData* NewDatabaseElement();
// A copy of the user's default calendar when there is one, else a new calendar.
CElementData* NewCalendarElement();

// The undo codes the insert commands record.
constexpr int kUndoInsertNote = 57;
constexpr int kUndoInsertFormReplyNote = 85;
constexpr int kUndoInsertTopic = 101;
constexpr int kUndoInsertDatabase = 61;
constexpr int kUndoInsertRecord = 62;
constexpr int kUndoInsertCalendar = 67;

// Inserts a new, parentless element into the topic at the current place: 0 inserted, -1 inserted
// with its parent collapsed for lack of selector room, below -1 refused (the element has been
// destroyed). A null element answers 0.
int InsertElementHere(CElementData* element, CCollectionData* parent, bool makeCurrent);

// The database steps of a new database: inserted at the current place and recorded for undo,
// caption editing ended (restarted when asked), expanded and made current. False when refused
// (the database has been destroyed).
bool InsertDatabaseHere(CCollectionData* database, CCollectionData* topic, bool restartEditing);

// The topic that receives new items: a topic whose context menu issued the command, else the
// topic of the current item when expanded, else that topic's parent.
CCollectionData* GetInsertTopic();
// The same after the refusals: beep while it is being saved, its reason when read-only (null).
CCollectionData* GetWritableInsertTopic();

// The topic command, making a Syncbase when asked; caption may be null. Each answers the item
// inserted, or null.
CCollectionData* InsertNewTopic(bool syncbase, const char* caption);
CDocData* InsertNewNote(bool plainNote);

// The common enabling of the insert commands.
void OnUpdateInsert(int command, CItemCommandState& state);

std::span<const CMainCommand> InsertCommands();
