#pragma once
// Attachment folders beside data files ("Notes_kvb_files" for Notes.kvb) and self-contained
// copies of data files for attaching them elsewhere.

#include <string>

#include "datafiles/FileData.h"

class CElementData;

// The attachment folder of a data-file path, with its final "/".
std::string GetAttachmentFolder(const std::string& dataFilePath);
// The folder holds at least one entry that is not a folder.
bool HasAttachmentFolderFiles(const std::string& dataFilePath);

// Asks for the password of an encrypted data file being attached.
class CCopiedInTempFilePasswordProvider : public IPasswordProvider
{
public:
    std::string GetPassword(CFileData* item) override;
};

// A copy of the data file in a private temporary folder with its attachments taken inside it;
// empty on failure. RemoveSelfContainedCopy deletes the copy with its folder.
std::string MakeSelfContainedCopy(const std::string& dataFilePath);
void RemoveSelfContainedCopy(const std::string& copyPath);
