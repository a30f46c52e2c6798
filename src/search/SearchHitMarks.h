#pragma once
// The note editors' marks of the applied search: on while the search filter is on and its
// search looked in texts; the places are those of the view expression.

#include <vector>

class CElementData;

bool AreSearchHitsMarked();
void FindHitRanges(std::vector<int>& out, const char* text, int length, CElementData* item);
// Installs the marks in the views' host (false: the default, which marks nothing).
void InstallSearchHitMarks(bool install);
