#pragma once
// Where file attachments are kept: as copies in the attachment folder of their data file, or
// inside the data file. The commands switch the selected attachment, or every attachment of the
// current note or topic.

#include <span>

#include "foundation/CommandIds.h"

class CElementData;
struct CMainCommand;

// Switches every attachment of item (a note, or the notes of a topic at any depth) that is not
// kept the requested way; answers how many could not be switched.
int StoreAttachments(CElementData* item, bool onDisk);

// 1507 and 1508.
void OnAttachmentStorage(int command);
// 837: the formatting codes of notes shown as text, or hidden again.
void OnRevealCodes();

std::span<const CMainCommand> AttachmentStorageCommands();
