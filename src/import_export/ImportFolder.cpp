/*
 * Turns a scanned folder tree into a tree of topics and puts it into the document next to, or in
 * place of, the file manager it came from. ConvertFolderToTopic drives the work: it settles the
 * options, scans the link, has BuildTopic make the whole tree with undo and sorting suspended, and
 * only then inserts the finished topic and records the undo step. The options live in
 * theAppSettings, and g_askedInRun ties the dialog's answer to one conversion run.
 */
#include "import_export/ImportFolder.h"

#include <memory>
#include <string>

#include "app/AppSettings.h"
#include "attachments/AttachmentData.h"
#include "datafiles/FileData.h"
#include "elements/ConversionRun.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "import_export/FileImport.h"
#include "import_export/ImportExportHost.h"
#include "platform/AsciiText.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicSort.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

namespace {

constexpr int kUndoChangeIntoTopic = 8;
constexpr int kUndoImport = 86;
constexpr const char* kInsertFailedText = "Error inserting a new Topic into the current Topic.\nAborted.";
constexpr const char* kTextExtensions[] = {"txt", "asc", "ini", "inf", "m3u", "c",  "cpp",
                                           "cxx", "tli", "h",   "tlh", "inl", "rc"};

// The run of the convert command the dialog was last shown in.
int g_askedInRun = -1;

// The comparison is exact, so the extension has to come in lower case and without its dot.
bool IsTextExtension(const std::string& extension)
{
    for (const char* text : kTextExtensions)
        if (extension == text)
            return true;
    return false;
}

// For items that did not get into the document: undo is suspended so that their deletion is not
// recorded.
void DeleteUnrecorded(CElementData* item)
{
    CUndoSuspender quiet;
    delete item;
}

// The item a file makes by the options, null for none.
CElementData* MakeFileItem(const std::string& path, unsigned options)
{
    const std::string extension = LowerAscii(GetExtension(GetFileNamePart(path)));
    CElementData* item = nullptr;
    if ((options & FolderImport::Images) && IsImageFileName(path))
        item = ReadImageFileAsItem(path, false);
    else if ((options & FolderImport::TextAndRtf) && extension == "rtf")
        item = ReadRtfFileAsNotes(path, false);
    else if ((options & FolderImport::TextAndRtf) && IsTextExtension(extension))
        item = ReadTextFileAsNotes(path, false, false);
    else if ((options & FolderImport::DataFiles) && extension == "kvb") {
        auto* file = new CFileData;
        file->SetPath(path);
        item = file;
    } else if ((options & FolderImport::DbfFiles) && extension == "dbf")
        item = ReadDbfFile(path, false);
    // A reader that gave null lands here like a file of an unknown type, so an image that could
    // not be read can still become an attachment or a link.
    if (item)
        return item;
    // Attachments win when both bits are set: a file whose attachment could not be made then gives
    // null and is not tried as a link.
    if (options & FolderImport::AsAttachments) {
        auto attachment = std::make_unique<CAttachmentData>(path.c_str());
        return attachment->GetAttachment() ? attachment.release() : nullptr;
    }
    if (options & FolderImport::AsFileLinks) {
        auto* link = new CFileLinkData;
        link->SetPath(path);
        return link;
    }
    return nullptr;
}

// Takes the item over: after false it is already deleted and the caller must not touch it.
// Inserting at index 0 reverses the order, so files a, b, c end up as c, b, a.
bool InsertAtFront(CCollectionData* topic, CElementData* item)
{
    const int answer = topic->InsertChildWithClones(0, item, false, 1, 1);
    if (answer == INSERT_TOO_MANY || answer == INSERT_REFUSED) {
        DeleteUnrecorded(item);
        return false;
    }
    return true;
}

// The dialog, once a run of the convert command; false when it was not left with OK.
bool AskFolderImportOnce(bool& subfolders, unsigned& options)
{
    subfolders = theAppSettings.importSubfolders != 0;
    options = theAppSettings.importFolderOptions;
    const int run = GetConversionRun();
    if (g_askedInRun == run)
        return true;
    CFolderImportChoice choice = FolderImportChoiceOf(subfolders, options);
    if (!ImportExportHost().importDialogs.Get().ChooseFolderImportOptions(choice))
        return false;
    // The run is noted only after OK, so a cancelled dialog is shown again for the next link of
    // the same run. Once noted, later links take the answer from the settings stored below.
    g_askedInRun = run;
    subfolders = choice.subfolders;
    options = FolderImportOptionsOf(choice);
    theAppSettings.importSubfolders = subfolders ? 1 : 0;
    theAppSettings.importFolderOptions = options;
    return true;
}

} // namespace

CFolderImportChoice FolderImportChoiceOf(bool subfolders, unsigned options)
{
    CFolderImportChoice choice;
    choice.subfolders = subfolders;
    // One type bit is enough to count as importing, and FolderImportOptionsOf gives back all four:
    // stored options 0x04 show as checked and return as 0x3C after OK.
    choice.importFiles = (options & FolderImport::ImportFiles) != 0;
    choice.nonImported = (options & FolderImport::AsAttachments) ? CFolderImportChoice::Attachments
                         : (options & FolderImport::AsFileLinks) ? CFolderImportChoice::FileLinks
                                                                 : CFolderImportChoice::Ignore;
    return choice;
}

unsigned FolderImportOptionsOf(const CFolderImportChoice& choice)
{
    unsigned options = choice.importFiles ? FolderImport::ImportFiles : 0;
    if (choice.nonImported == CFolderImportChoice::Attachments)
        options |= FolderImport::AsAttachments;
    else if (choice.nonImported == CFolderImportChoice::FileLinks)
        options |= FolderImport::AsFileLinks;
    return options;
}

// Builds depth first and returns either the complete tree or null; one refused insertion at any
// depth gives up everything built so far.
CCollectionData* BuildTopic(const CFolderLinkData::CSearchFolder& folder, unsigned options, bool recursive)
{
    CUndoSuspender quiet;
    // The items stay in the listing's order (reversed), sorted only by later changes.
    CSortSuspender unsorted;
    CCollectionData* topic = NewTopicElement();
    if (!topic)
        return nullptr;
    topic->SetCaption(folder.name);
    // Sets bits 1, 2 and 6, clears bit 3 and keeps the others: flags 0x08 become 0x46.
    topic->SetTopicFlagsRaw((topic->GetTopicFlags() & ~(1u << 3)) | (1u << 1) | (1u << 2) | (1u << 6));
    for (const auto& file : folder.files) {
        CElementData* item = MakeFileItem(file->path, options);
        if (!item)
            continue;
        item->SetCaption(file->name);
        if (!InsertAtFront(topic, item)) {
            delete topic;
            return nullptr;
        }
    }
    // Subfolders are inserted after the files, also at index 0, and therefore stand before them in
    // the topic.
    if (recursive)
        for (const auto& sub : folder.folders) {
            CCollectionData* inner = BuildTopic(*sub, options, true);
            if (!inner || !InsertAtFront(topic, inner)) {
                delete topic;
                return nullptr;
            }
        }
    return topic;
}

// The link may be the manager itself, which the topic then replaces, or a folder link below it, in
// which case the manager stays and the topic is added behind it.
int ConvertFolderToTopic(CFolderLinkData& link)
{
    CFileManagerData* manager = GetOwningFileManager(&link);
    if (!manager)
        return 1;
    CCollectionData* parent = manager->GetParent();
    if (!parent || link.IsReadOnly(true))
        return 1;
    bool subfolders = true;
    unsigned options = 0;
    if (!AskFolderImportOnce(subfolders, options))
        return 0;
    CCollectionData* topic = nullptr;
    {
        // The block ends the wait cursor before a message box can appear. The scan tree may be
        // dropped only after BuildTopic has read it.
        COurWaitCursor wait("Importing " + link.GetFolderPath() + " ...");
        link.Scan(subfolders, nullptr, false);
        if (CFolderLinkData::CSearchFolder* tree = link.GetScanTree())
            topic = BuildTopic(*tree, options, subfolders);
        link.DropScanTree(false);
    }
    if (!topic)
        return 0;
    // The caption is saved around CopyFrom so that the topic keeps the scanned folder's name.
    const std::string caption = topic->GetCaption();
    topic->CopyFrom(link, true, true);
    topic->SetCaption(caption);
    const bool isManager = &link == manager;
    if (isManager)
        manager->CloseView(1);
    const int index = parent->IndexOf(manager, 1);
    // The topic goes directly behind the manager: with the manager at index 4 it gets 5, and the
    // manager's own index stays valid for the undo record below. A manager not found in its parent
    // counts as a refused insertion.
    const int inserted = index < 0 ? INSERT_REFUSED : parent->InsertChildWithClones(index + 1, topic, false);
    if (inserted == INSERT_TOO_MANY || inserted == INSERT_REFUSED) {
        SafeMessageBox(kInsertFailedText, Msg::IconStop);
        DeleteUnrecorded(topic);
        return 0;
    }
    topic->SetChanged(true, true);
    if (!isManager) {
        RecordUndo(topic, kUndoImport);
        return 1;
    }
    topic->SetStamp(manager->GetStamp());
    // The record names the manager by parent and index, so it has to be made while the manager
    // still stands there. The removal is then told whether a record was made.
    const bool recorded = CreateUndoRecord(manager, parent, index, kUndoChangeIntoTopic, false, nullptr) != nullptr;
    ClearRedoList();
    parent->RemoveChildWithClones(manager, !recorded);
    return 1;
}
