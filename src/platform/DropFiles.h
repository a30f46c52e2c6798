#pragma once
// The file drop block (the system's DROPFILES: a 20-byte header whose first word is the offset of
// the names and whose last word marks wide names, then zero-ended names closed by an empty one),
// and the desktop's URI lists that drops and the clipboard carry files in.

#include <string>
#include <vector>

#include "platform/Types.h"

// A block naming the paths (file-system bytes, narrow names).
std::vector<BYTE> MakeDropFilesBlock(const std::vector<std::string>& paths);
// The paths of a block from another program, checked against the bytes present: false with the
// cause when the header, an offset, a name or the count is out of bounds. Wide names are read as
// UTF-16 and given as UTF-8.
bool ReadDropFilesBlock(const std::vector<BYTE>& block, std::vector<std::string>& paths, std::string& cause);

// A text/uri-list: "file:" URIs as local paths (percent escapes decoded; another host's files are
// left out), other URIs as they stand; comment lines skipped.
void SplitUriList(const std::string& list, std::vector<std::string>& paths, std::vector<std::string>& urls);
// The list of the paths as "file://" URIs, each line ended by CR LF.
std::string MakeUriList(const std::vector<std::string>& paths);
