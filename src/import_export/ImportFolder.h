#pragma once
// The folder import: a file manager (or a folder link below one) becomes a topic of the items
// its files make, with the choices of the folder-import dialog kept in the settings
// ImportSubfolders and ImportFolderOptions.

#include "attachments/FolderScan.h"

class CCollectionData;

// ImportFolderOptions bits.
namespace FolderImport {
constexpr unsigned AsAttachments = 0x01;
constexpr unsigned AsFileLinks = 0x02;
constexpr unsigned Images = 0x04;
constexpr unsigned TextAndRtf = 0x08;
constexpr unsigned DataFiles = 0x10;
constexpr unsigned DbfFiles = 0x20;
constexpr unsigned ImportFiles = Images | TextAndRtf | DataFiles | DbfFiles;
} // namespace FolderImport

// What the folder-import dialog shows and gives back.
struct CFolderImportChoice {
    enum NonImported { Attachments = 0, FileLinks = 1, Ignore = 2 };
    bool subfolders = true;
    bool importFiles = true;
    int nonImported = Ignore;
};
CFolderImportChoice FolderImportChoiceOf(bool subfolders, unsigned options);
unsigned FolderImportOptionsOf(const CFolderImportChoice& choice);

// A new topic of the scanned folder's items (and, when recursive, of its subfolders' topics),
// each inserted at index 0 in the listing's order; null when an insertion was refused.
CCollectionData* BuildTopic(const CFolderLinkData::CSearchFolder& folder, unsigned options, bool recursive);

// The link's change into a topic: 1 done or refused, 0 failed or cancelled.
int ConvertFolderToTopic(CFolderLinkData& link);
