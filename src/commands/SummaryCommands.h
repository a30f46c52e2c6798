#pragma once
// The Summary command of the main window: a new note below the current item (on the top line of
// the root) that summarises the item or the items of a topic, continued in further notes when it
// fills one; the options come from the Create Summary dialog and are kept in the settings. One
// undo step for all summary notes.

#include <string>

#include "commands/CommandSupport.h"
#include "foundation/CommandIds.h"

struct CSummarySettings;

// The eight options as the settings keep them, and back.
CSummarySettings SummaryOptionsFromSettings();
void StoreSummaryOptions(const CSummarySettings& options);

// The outline summary's options as the settings keep them; the caption font of an outline level
// (0 to 7) as a font command with the level's colour letter.
struct COutlineSummaryOptions;
COutlineSummaryOptions OutlineSummaryOptionsFromSettings();
std::string GetCaptionLevelFont(int level);
// The notes the commands make for the topics (TopicsHost().noteMaking): pasted text, and topics
// changed into notes or dropped into notes as their outline summary with the options of the
// settings. The program installs them.
class ITopicNoteMaking;
ITopicNoteMaking& CommandsNoteMaking();

bool OnUpdateSummary(const CCommandScope& scope);
void OnSummary(const CCommandScope& scope);
