/*
 * Builds the options page that sets where new file attachments are kept and moves existing ones.
 * The check box takes its value from the application settings in the constructor and gives it back
 * in OnOK, while the buttons work outside that cycle through MoveAttachments. Text and buttons
 * both ask AttachmentOptionsTarget for their item: the text when the page is built, the buttons at
 * each click.
 */
#include "attachments/ui/AttachmentOptionsPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentProcessor.h"
#include "elements/ElemData.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/WindowUtilWx.h"
#include "topics/CollData.h"

namespace {

constexpr int kGap = 6;
constexpr int kPageNumber = 11;
constexpr int kHelpTopic = 73;
constexpr int kTextWidth = 440;
constexpr int kCaptionLength = 40;

class CAttachmentOptionsPage : public COptionsPage
{
public:
    // The window ids of the page and of the controls that have a fixed one; the plain paragraphs
    // use wxID_ANY.
    enum { IDD = 1561, IDC_STORE_ON_DISK = 1343, IDC_TARGET = 1706, IDC_TO_DISK = 1580, IDC_INTO_FILE = 1581 };

    explicit CAttachmentOptionsPage(wxWindow* parent) : COptionsPage(parent, IDD, "Attachments")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_storeOnDisk = AddBoldCheck(sizer, IDC_STORE_ON_DISK, "Store attachments on disk",
                                     theAppSettings.storeAttachmentsOnDisk != 0);
        for (const char* text :
             {"Korvane can store File Attachments in your Korvane (KVB) data files or in a separate directory on your "
              "hard disk. Storing the Attachments on hard disk significantly decreases the size of your KVB files.",
              "This option will apply only to new File Attachments created in Korvane, and will not affect existing "
              "File Attachments.",
              "Warning: If you delete the file of an Attachments stored on disk, you will loose that attachment in "
              "Korvane.",
              "Attachments will be stored in the same directory as your KVB data files, in a specially named folder. "
              "For example attachments in Overview.kvb will be stored in the folder \"Overview_kvb_files\".",
              "Note that if you move, for example, Overview.kvb to another folder or disk, you must also move the "
              "folder Overview_kvb_files."})
            AddText(sizer, wxID_ANY, text);
        AddText(sizer, IDC_TARGET, AttachmentOptionsText(AttachmentOptionsTarget()));
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* toDisk = new wxButton(this, IDC_TO_DISK, "Store attachment on disk");
        auto* intoFile = new wxButton(this, IDC_INTO_FILE, "Store attachment in .kvb files");
        buttons->Add(toDisk);
        buttons->Add(intoFile, 0, wxLEFT, kGap);
        sizer->Add(buttons, 0, wxALL, kGap);
        // Comes after all controls are added, because the page is fitted to what the sizer holds
        // at this moment. The page owns the sizer from here on, and the sizer owns the row of
        // buttons.
        SetSizerAndFit(sizer);
        // The handlers capture nothing: MoveAttachments is static and looks up its item when the
        // button is pressed.
        toDisk->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { MoveAttachments(true); });
        intoFile->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { MoveAttachments(false); });
    }

    void OnSetActive() override { SetHelpTopic(kHelpTopic); }

    bool OnOK() override
    {
        // The only place where the check box reaches the settings; without OnOK the old value
        // stays. The setting is a number, hence 1 and 0 here and the comparison with 0 in the
        // constructor.
        theAppSettings.storeAttachmentsOnDisk = m_storeOnDisk->GetValue() ? 1 : 0;
        return true;
    }

private:
    void AddText(wxSizer* sizer, int id, const std::string& text)
    {
        auto* label = new wxStaticText(this, id, wxString::FromUTF8(text));
        // Wrapping comes before the label enters the sizer, so that the layout counts the height
        // of the broken lines.
        label->Wrap(kTextWidth);
        sizer->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, kGap);
    }

    // The buttons act at once; Cancel of the dialog does not move them back.
    static void MoveAttachments(bool toDisk)
    {
        CElementData* target = AttachmentOptionsTarget();
        if (!target)
            return;
        // The mode carries the direction, true for onto disk, and lives until the function ends;
        // the walker is a temporary that is gone after its run.
        CAttachmentChangeSavingMode mode(toDisk);
        CAttachmentWalker(mode).Run(target);
        target->RedrawView();
    }

    wxCheckBox* m_storeOnDisk;
};

} // namespace

CElementData* AttachmentOptionsTarget()
{
    // Without a current item the answer is null, which makes the buttons do nothing. An item
    // without a parent stands for itself; otherwise the parent decides, as it may answer its grid
    // topic in place of the child.
    CElementData* current = CElementData::CurrentElement;
    CCollectionData* parent = current ? current->GetParent() : nullptr;
    return parent ? parent->ResolveGridChild(current) : current;
}

std::string AttachmentOptionsText(CElementData* target)
{
    std::string text = "You can change the storage method for each File Attachment stored in Korvane using the buttons "
                       "below. Changes will be applied to ";
    if (!target)
        return text;
    // A file attachment at the caret is named alone, for example: attachment 'plan.pdf'. One with
    // an empty file name is passed over, and the text then names the type and caption of the whole
    // item.
    if (CFileAttachment* attachment = FileAttachmentAtCaret(target); attachment && !attachment->GetFileName().empty())
        return text + "attachment '" + attachment->GetFileName() + "'";
    return text + "all attachments in " + target->GetTypeName() + " '" + target->GetDisplayCaption(kCaptionLength, false) +
           "'";
}

void RegisterAttachmentOptionsPage()
{
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) { return new CAttachmentOptionsPage(parent); });
}
