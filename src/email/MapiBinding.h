#pragma once
// The MAPI library the address books and the mailbox import bind with a use count. This system
// has none: acquiring fails and every MAPI choice stays disabled.

// acquire: true when the library is bound (the use count raised); release lowers the count.
bool BindMapiLibrary(bool acquire);
// The current use count.
int GetMapiUseCount();
