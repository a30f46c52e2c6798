#pragma once
// What forms and fields ask of the folders above them, installed by the program.

#include <string>

#include "foundation/CalDate.h"
#include "platform/HostSlot.h"

class CElementData;

class IFieldDialogs
{
public:
    virtual ~IFieldDialogs() = default;
    // MAY: the modal date dialog with its "For &Ever" button, opened on date (empty for none);
    // true with the chosen date on OK. The default answers false (Cancel).
    virtual bool SelectDate(CCalDate& date) { (void)date; return false; }
};

class CFormData;
class IDocAttachmentList;

class IFormConversions
{
public:
    virtual ~IFormConversions() = default;
    // MUST: the form becomes a database (shown as a grid with asGrid) in its place, holding one
    // record of the fields' values; true when done.
    virtual bool ConvertToDatabase(CFormData& form, bool asGrid) = 0;
};

// The attachment items in an HTML field's image topic, answered by the attachments. Without them
// an item holds no file.
class IHtmlFieldImages
{
public:
    virtual ~IHtmlFieldImages() = default;
    // MAY: the file name of the item's file; false when the item holds none. Default: false.
    virtual bool GetImageFileName(CElementData& item, std::string& name) { (void)item, (void)name; return false; }
    // MAY: the item's content id. Default: empty.
    virtual std::string GetImageContentId(CElementData& item) { (void)item; return std::string(); }
    // MAY: the content id set in the item and in its file. Default: nothing.
    virtual void SetImageContentId(CElementData& item, const std::string& id) { (void)item, (void)id; }
    // MAY: the item's file written to path; false when it has none or the write failed.
    virtual bool SaveImageFile(CElementData& item, const std::string& path) { (void)item, (void)path; return false; }
    // MAY: a copy of the item's file added to list: the copy's number, 0 when the item holds no
    // file or the list takes none. Default: 0.
    virtual int CopyImageFileInto(CElementData& item, IDocAttachmentList& list) { (void)item, (void)list; return 0; }
    // MAY: the item's file PGP-enciphered to the last recipients, or deciphered. Default: false.
    virtual bool PgpEncryptImage(CElementData& item) { (void)item; return false; }
    virtual bool PgpDecryptImage(CElementData& item) { (void)item; return false; }
};

class CHTMLField;

// The conversions of an HTML field into the kinds of the folders above, answered by the e-mails.
class IHtmlFieldConversions
{
public:
    virtual ~IHtmlFieldConversions() = default;
    // MAY: the field replaced in its place by an HTML e-mail holding its page and images: 1 when
    // done or refused quietly, 0 when nothing could be made. Default: refused (1).
    virtual int ConvertToEMail(CHTMLField& field) { (void)field; return 1; }
};

// The open window of an HTML field, answered by the HTML views. Without them a field has none.
class IHtmlFieldWindows
{
public:
    virtual ~IHtmlFieldWindows() = default;
    // MAY: whether the field's window edits it now (not reading it). Default: false.
    virtual bool IsEditing(CHTMLField& field) { (void)field; return false; }
    // MAY: the edits pending in the field's window stored into the field. Default: nothing.
    virtual void StoreEdits(CHTMLField& field) { (void)field; }
    // MAY: the field's window switched into editing (on) or reading; edits saved when it stops
    // editing. Default: nothing.
    virtual void SetEditMode(CHTMLField& field, bool on) { (void)field, (void)on; }
    // MAY: whether the right click in the field's window was on an image. Default: false.
    virtual bool IsImageUnderCursor(CHTMLField& field) { (void)field; return false; }
    // MAY: the MIME charset name the field's window shows its page in; empty without a window.
    // Default: empty.
    virtual std::string GetShownCharset(CHTMLField& field) { (void)field; return {}; }
    // MAY: a command posted to the field's window, run once the caller is done. Default: nothing.
    virtual void PostCommand(CHTMLField& field, int command) { (void)field, (void)command; }
};

class CKorvaneMenu;

// The entries a text field adds to its right-click menu (the recipients of an e-mail's address
// fields), answered by the deliveries.
class IFieldMenuEntries
{
public:
    virtual ~IFieldMenuEntries() = default;
    // MAY: appends the field's own entries. Default: none.
    virtual void AppendFieldEntries(CElementData& /*field*/, CKorvaneMenu& /*menu*/) {}
};

class CDocData;

// HTML made of notes and pages read into HTML fields, answered by the HTML items.
class IHtmlFieldPages
{
public:
    virtual ~IHtmlFieldPages() = default;
    // MAY: the note's rich text as an HTML fragment in a SPAN with the default field style.
    // Default: its plain text escaped, line ends as "<BR>".
    virtual std::string DocumentToHtmlSpan(CDocData& note);
    // MAY: the pictures a page read from the file at path refers to taken into the field's
    // images, the page's references rewritten to them. Default: nothing (the references stay).
    virtual void TakePagePictures(CHTMLField& field, std::string& page, const std::string& path)
    {
        (void)field, (void)page, (void)path;
    }
};

struct CFormsHost {
    CHostSlot<IFieldDialogs> dialogs{"forms: field dialogs"};
    CHostSlot<IFormConversions> conversions{"forms: conversions"};
    CHostSlot<IHtmlFieldImages> htmlImages{"forms: HTML field images"};
    CHostSlot<IHtmlFieldWindows> htmlWindows{"forms: HTML field windows"};
    CHostSlot<IFieldMenuEntries> fieldMenu{"forms: text field menu entries"};
    CHostSlot<IHtmlFieldPages> htmlPages{"forms: HTML of notes and page files"};
    CHostSlot<IHtmlFieldConversions> htmlConversions{"forms: HTML field conversions"};
};

CFormsHost& FormsHost();
