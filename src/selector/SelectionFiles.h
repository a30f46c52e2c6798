#pragma once
// The files that a copy of several selected items carries.

#include <vector>

class CElementData;
class COleDataSource;

// One "FileGroupDescriptor" with an entry for each item that renders as a file, its contents at
// the entry's index; the number of files put (no descriptor when none).
int PutItemFilesOnDataSource(COleDataSource& source, const std::vector<CElementData*>& items);
