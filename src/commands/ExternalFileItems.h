#pragma once
// Items whose body is a file on disk: the kind that shows a file type, made and bound.

#include <string>

class CElementData;

// A new item bound to the file, of the kind that shows the type (-2: by the path's extension), its
// caption the file's name; with loadNow its body is read at once. Null when no kind shows the type,
// the binding is refused or the read fails; reason then tells why.
CElementData* MakeItemForExternalFile(const std::string& path, int fileType, bool loadNow,
                                      std::string* reason = nullptr);
