#pragma once
// View and window commands of the main window that move to places in the tree: the special
// mail topics and the next unread e-mail.

#include "commands/CommandSupport.h"

enum : int {
    ID_FIND_NEXT_UNREAD_EMAIL = 1429,
    ID_GOTO_INBOX = 61696,
    ID_GOTO_OUTBOX = 61697,
    ID_GOTO_SENT_ITEMS = 61698,
    ID_GOTO_TICKLER_ITEMS = 61699,
    ID_GOTO_TRANSPORTED_DATA = 61700,
};

// The special topic of a go-to command; null when it does not exist.
CCollectionData* SpecialTopicOf(int command);
bool OnUpdateGotoSpecialTopic(int command);
// Makes the topic current and expands it.
void OnGotoSpecialTopic(const CCommandScope& scope, int command);

// The first unread e-mail after the item in the order of the selector's lines (collapsed topics
// included), from the top of the tree when none follows; null when there is none.
CElementData* FindNextUnreadEMail(CElementData* after);
void OnFindNextUnreadEMail(const CCommandScope& scope);
