#pragma once
// View and window commands of the main window that move to places in the tree: the special
// mail topics and the next unread e-mail.

#include "commands/CommandSupport.h"
#include "foundation/CommandIds.h"

// The special topic of a go-to command; null when it does not exist.
CCollectionData* SpecialTopicOf(int command);
bool OnUpdateGotoSpecialTopic(int command);
// Makes the topic current and expands it.
void OnGotoSpecialTopic(const CCommandScope& scope, int command);

// The first unread e-mail after the item in the order of the selector's lines (collapsed topics
// included), from the top of the tree when none follows; null when there is none.
CElementData* FindNextUnreadEMail(CElementData* after);
void OnFindNextUnreadEMail(const CCommandScope& scope);
