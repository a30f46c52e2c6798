#pragma once
// The history of visited items with Back and Forward, and the opening of an item's text as a
// web address.

#include <string>

class CElementData;

constexpr int kBrowseHistoryLimit = 41;

// Records a visit (selectorPosition -1 when unknown); nothing while recording is suspended.
void RecordVisit(CElementData* item, int selectorPosition);
// Back and Forward: 1 when they moved.
int GoBack();
int GoForward();
void BeginBrowseSuppression();
void EndBrowseSuppression();
int GetBrowseSuppressionCount();
// The entries, most recent first (tests and the Back and Forward menus).
int GetBackCount();
int GetForwardCount();
CElementData* GetBackItem(int index);
void ClearBrowseHistory();
// Removes every entry of item and of the items below it (a topic leaving the tree).
void RemoveBrowseEntriesAtOrBelow(CElementData* item);

// Whether an address names a scheme that is opened without asking (http, https, ftp, mailto,
// news).
bool IsPlainWebAddress(const std::string& address);
// A mail address clicked in a note, a grid cell or an HTML field (with or without "mailto:"):
// a new e-mail to it when this program is the desktop's mail program, else the desktop's handler
// for the "mailto:" link. False when neither was done.
bool OpenMailAddress(const std::string& address);
