#pragma once
// Data files with OLE Object items for the program tests, made and read by the model code.

#include <string>
#include <vector>

#include "platform/Types.h"

namespace program_test {

// Appends an OLE Object item with the caption over the storage image to the data file at path.
bool AppendOleObjectToFile(const std::string& path, const std::string& caption, const std::vector<BYTE>& image);

// The storage image of the first top-level OLE Object item with the caption; false when the file
// cannot be read or holds none.
bool ReadOleObjectImage(const std::string& path, const std::string& caption, std::vector<BYTE>& image);

// Appends a note whose text is before, the command of one OLE attachment over the image, then
// after.
bool AppendNoteWithOleAttachmentToFile(const std::string& path, const std::string& caption, const std::string& before,
                                       const std::vector<BYTE>& image, const std::string& after);
// The text and the storage image of the first OLE attachment of the first top-level note with the
// caption; false when there is none.
bool ReadNoteOleAttachment(const std::string& path, const std::string& caption, std::string& text,
                           std::vector<BYTE>& image);

// A compound file whose CompObj stream names the user type.
std::vector<BYTE> MakeOleImage(const std::string& userType);

}  // namespace program_test
