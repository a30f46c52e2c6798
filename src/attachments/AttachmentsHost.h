#pragma once
// What the attachments and the item kinds beside them ask of the window code, one slot a concern,
// installed by the program's window parts.

#include <memory>
#include <string>

#include "platform/HostSlot.h"
#include "platform/Types.h"

// A picture or icon the window code made; the model only knows its size.
class CAttachmentPicture
{
public:
    virtual ~CAttachmentPicture() = default;
    int width = 0;
    int height = 0;
    // The pixels it holds: fewer than width x height when it was decoded for a thumbnail box
    // (0 x 0: as many as its size).
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool IsReduced() const { return pixelWidth > 0 && pixelHeight > 0 && (pixelWidth < width || pixelHeight < height); }
};

// Pixels of a picture file decoded by model code, on any thread; the window code makes its
// picture of them on the user-interface thread. width x height is the picture's own size.
class CDecodedPicture
{
public:
    virtual ~CDecodedPicture() = default;
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

class IAttachmentPictureHost
{
public:
    virtual ~IAttachmentPictureHost() = default;
    // MAY: the picture in the bytes; kind "png", "jpeg" or "bmp" names the format, an empty
    // kind lets the desktop's loaders try. Null (the default) when it cannot be decoded.
    virtual std::shared_ptr<CAttachmentPicture> DecodePicture(const std::string& /*bytes*/, const std::string& /*kind*/)
    {
        return nullptr;
    }
    // MAY: whether DecodePictureData reads pictures of this kind; none by default.
    virtual bool DecodesOnWorkers(const std::string& /*kind*/) { return false; }
    // MAY: the pixels of the picture in the bytes, on any thread and without any window call;
    // with a box, reduced to the smallest size the codec offers that still fills it. Null (the
    // default) when it cannot be decoded.
    virtual std::shared_ptr<CDecodedPicture> DecodePictureData(const std::string& /*bytes*/, const std::string& /*kind*/,
                                                               int /*boxWidth*/, int /*boxHeight*/)
    {
        return nullptr;
    }
    // MAY: on the user-interface thread, the picture to draw of decoded pixels, with their
    // sizes; null by default.
    virtual std::shared_ptr<CAttachmentPicture> MakePicture(const CDecodedPicture& /*decoded*/) { return nullptr; }
    // MAY: the icon of the file type of fileName (by its MIME type), else the program's
    // attachment icon; null by default.
    virtual std::shared_ptr<CAttachmentPicture> GetFileIcon(const std::string& /*fileName*/) { return nullptr; }
};

// The dialog of the Attachment item's file commands.
class IAttachmentItemDialogs
{
public:
    virtual ~IAttachmentItemDialogs() = default;
    // MAY: the file to save an attachment into, with the title and the filter
    // ("description|pattern||"): path holds the proposed name before and the chosen path after;
    // false when cancelled. By default cancelled (false).
    virtual bool ChooseSaveFile(const std::string& /*title*/, const std::string& /*filter*/, std::string& /*path*/)
    {
        return false;
    }
    // MAY: whether the Options dialog can be opened at the virus warning's page; by default there
    // is none, and the warning has no "O&ptions..." button.
    virtual bool HasVirusWarningOptions() { return false; }
    // MAY: opens the Options dialog at the virus warning's page over the warning; by default nothing.
    virtual void ShowVirusWarningOptions() {}
};

class CFolderLinkData;

class IFolderViewHost
{
public:
    virtual ~IFolderViewHost() = default;
    // MAY: the right-click menu of a folder link or file manager at the screen point, through
    // the item's window: for a file manager its list's view modes and the program's Cut, Copy,
    // Paste and Delete, for another folder link the menu of its folder. Answers the program
    // command chosen for the main window to run, 0 when none (also when the menu ran its own
    // entry). By default there is no window to show it: 0.
    virtual int ShowFolderMenu(CFolderLinkData* /*link*/, POINT /*screen*/) { return 0; }
};

class CElementData;
class CFileAttachment;
class CFileData;

// What makes items of other kinds for files (the file commands), for the folder links' files.
class IFolderItemMaker
{
public:
    virtual ~IFolderItemMaker() = default;
    // MAY: whether an item bound to a file of this type can show it; by default none can.
    virtual bool CanShowFileType(int /*fileType*/) { return false; }
    // MAY: a new item bound to the file; by default none (null), and a file link stands for it.
    virtual CElementData* CreateItemForFile(const std::string& /*path*/, int /*fileType*/) { return nullptr; }
};

// The temporary copies of file attachments, answered by the code that makes them.
class ITemporaryCopyCheck
{
public:
    virtual ~ITemporaryCopyCheck() = default;
    // MAY: whether the attachment's temporary copy changed since it was written; by default no
    // attachment has one (false).
    virtual bool HasChangedTemporaryCopy(const CFileAttachment& /*file*/) { return false; }
};

// The copies a data file being saved still uses, answered by the attachment folder's owner.
class IUsedCopyRecorder
{
public:
    virtual ~IUsedCopyRecorder() = default;
    // MAY: takes note of a copy path (in capitals) the data file uses, so that its attachment
    // folder keeps it; by default nobody keeps them.
    virtual void RecordUsedCopy(CFileData* /*file*/, const std::string& /*upperPath*/) {}
};

// The folder import: a file manager, or a folder link below one, changed into a topic of the
// items its files make.
class IFolderImport
{
public:
    virtual ~IFolderImport() = default;
    // MAY: imports the link's folder as a topic beside its file manager; 1 done or refused, 0
    // failed. By default nothing can be imported: the link stays as it is (1).
    virtual int ImportFolderAsTopic(CFolderLinkData& /*link*/) { return 1; }
};

// Word documents read as RTF by a converter, for their preview as a note.
class IDocumentConverter
{
public:
    virtual ~IDocumentConverter() = default;
    // MAY: the document's bytes as RTF, a failure shown; false when it cannot be converted. By
    // default nothing is converted: only a document that holds RTF previews.
    virtual bool WordDocumentAsRtf(const std::string& /*bytes*/, std::string& /*rtf*/) { return false; }
};

class CPrintContext;

// How an Attachment item prints the picture of its file.
class IAttachmentPicturePrinter
{
public:
    virtual ~IAttachmentPicturePrinter() = default;
    // MAY: prints the picture of the file (shown as an image and decoded) from the job's cursor
    // over as many pages as it needs; false when the job was cancelled. By default, with no
    // image kind to print it, the picture prints as a note shows it: below the cursor, across
    // the body's width, on the one page.
    virtual bool PrintPicture(CPrintContext& context, CFileAttachment& file);
};

struct CAttachmentsHost {
    CHostSlot<IAttachmentPictureHost> pictures{"attachments: pictures"};
    CHostSlot<IAttachmentItemDialogs> itemDialogs{"attachments: item dialogs"};
    CHostSlot<IFolderViewHost> folderViews{"attachments: folder views"};
    CHostSlot<IFolderItemMaker> folderItems{"attachments: folder items"};
    CHostSlot<ITemporaryCopyCheck> temporaryCopies{"attachments: temporary copies"};
    CHostSlot<IUsedCopyRecorder> usedCopies{"attachments: used copies"};
    CHostSlot<IFolderImport> folderImport{"attachments: folder import"};
    CHostSlot<IDocumentConverter> documentConverter{"attachments: document converter"};
    CHostSlot<IAttachmentPicturePrinter> picturePrinter{"attachments: picture printer"};
};

CAttachmentsHost& AttachmentsHost();
