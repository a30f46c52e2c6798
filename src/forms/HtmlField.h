#pragma once
// CHTMLField: a field holding an HTML text, with its images and attached files as attachment items
// of an embedded topic. The stored text references an image as "cid:" + its content id; shown or
// written out, a reference names the image's file in the private temporary folder "KV_TMP".

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/LogFont.h"
#include "topics/CollData.h"

class CDocData;

// "Sh&ow Externally Referenced Images": flips a field's showing of web pictures.
constexpr int kCommandShowExternalImages = 61554;
// "Save Image As ...": the picture under the right click saved where the user chooses.
constexpr int kCommandSaveImageAs = 61512;
struct CItemToolbarButton;

class CHTMLField : public CElementData
{
    KV_DECLARE_SERIAL(CHTMLField)

public:
    // The flag word: bit 0 edit mode (run-time only), bit 1 show externally referenced images.
    enum : uint32_t { HF_EDIT_MODE = 1u << 0, HF_SHOW_EXTERNAL_IMAGES = 1u << 1 };

    CHTMLField();
    CHTMLField(const CHTMLField& source);
    ~CHTMLField() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CHTMLField(*this); }
    CElementData* CreateSameType() const override { return new CHTMLField; }
    void CopyAttributes(CElementData* other) override;
    std::string GetTypeName() const override { return "HTML Field"; }
    int GetTypeCode() const override { return ET_HTML_FIELD; }
    int GetTypeGroup() const override { return EG_ITEM; }
    bool IsFieldLike() const override { return true; }
    // Its window edits the page in place.
    bool HasEditMode() const override { return true; }
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    int GetKindIcon() override;
    bool IsEMailHeaderField() const override;
    int GetSearchType() const override;
    int GetItemToolbarButtonCount() override;
    const CItemToolbarButton* GetItemToolbarButton(int index) override;
    int GetItemToolbarFlags() override;
    void SetReadOnly(bool on) override;
    // The HTML as document text in a temporary note.
    std::string GetText() override;
    void GetSearchText(std::string& out) override;
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;
    // Never searched on its own: its text is its form's (a form asks the kind-mask test below).
    bool IsInSearchScope(CSearchQuery* search) override { (void)search; return false; }
    // Whether the search's kind masks take the field's search type.
    bool IsInSearchScopeTest(CSearchQuery* search) override;
    bool ExitEditMode() override;
    // Into a note (1), a topic (2), a grid (48), a text field (10) or an e-mail; the other kinds
    // as the element answers.
    int ConvertInto(int typeCode, int arg) override;
    // A note of the text the reader sees in this field's place (an undo step); null, with
    // nothing changed, when the field is read-only or has no place.
    CElementData* ConvertToNote();
    // That note changed on into the kind (a topic or a grid), both changes one undo step; when
    // the note's change does not take place the field stands again as it was.
    int ConvertThroughNote(int typeCode, int arg);
    // A text field of the text the reader sees, with the field's caption, its place and stamp.
    int ConvertToTextField();
    // The caption's addresses and those of the text.
    bool CollectAddressesVisitor(void* list) override;
    // Never into a database; into a text field; into an e-mail when the e-mails answer that
    // conversion.
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    // From an HTML field its body and its images (a clashing content id renamed); from a note
    // its text, escaped. Appended at the body end.
    bool MergeFrom(CElementData* other) override;
    bool LoadExternalFile() override;
    bool SaveExternalFile() override;
    bool CloseForExternalFile() override;
    void OnExternalFileLoaded() override {}
    bool CanUseExternalFile() const override { return true; }

    // ---- text and body -----------------------------------------------------------------------
    const std::string& GetHtml();
    void SetHtml(const std::string& html);
    int GetBodyStart();
    int GetBodyEnd();
    std::string GetBody();
    void SetBody(const std::string& body);
    void InsertAtBodyStart(const std::string& text);
    void InsertAtBodyEnd(const std::string& text);
    // Empties the text and removes every image item.
    void Clear();

    uint32_t GetFlags() const { return m_dwFlags; }
    // Whether the field is being deleted (its window then keeps its edits).
    bool IsClosing() const { return m_bClosing; }
    bool GetShowExternalImages() const { return (m_dwFlags & HF_SHOW_EXTERNAL_IMAGES) != 0; }
    void SetShowExternalImages(bool on);
    // Edit mode is refused (cleared) for a read-only field; an open window is switched and the
    // field made current.
    void SetEditMode(bool on);
    // Whether the field's window edits it now, and its pending edits stored into the field.
    bool IsViewEditing();
    void StoreViewEdits();
    std::string GetInsertModeText() const { return std::string(); }

    // ---- images --------------------------------------------------------------------------------
    CCollectionData& GetImageTopic() { return m_images; }
    // From another HTML field its text and clones of its images in place of these.
    void CopyImagesFrom(CElementData* other);
    // Every image file as the text names it once shown: safe base names, unique in the field
    // (a name without a file: empty), in item order.
    std::vector<std::string> GetImageFileNames();
    // "cid:" references of the topic's images replaced by their quoted "KV_TMP\" paths.
    static void ResolveCidReferences(std::string& html, CCollectionData& images);
    // The shown form back: "KV_TMP\" becomes "cid:", each image's content id its file name.
    void MakeCidReferences();
    void CopyTextToDocument(CDocData& note, int option1, int option2);
    // Copies of the image items' files inserted at the end of the document's text. False, with
    // the too-many-attachments message, when they do not all fit into the note.
    bool CopyAttachmentsToDocument(CDocData& document);
    // The page file at path read whole: a page with text becomes the field's HTML with the
    // pictures it refers to, the field changed. False with error ("Can't open file: " ...) when
    // it cannot be read; an empty file changes nothing.
    bool LoadFromFile(const std::string& path, std::string& error);

    // ---- encryption ------------------------------------------------------------------------------
    // The body enciphered in the armour of notes (with PGP chosen, the images too); false, with
    // nothing changed, when cancelled or refused.
    bool EncryptText();
    bool DecryptText();

private:
    void EnsureLoaded();
    void Touch();

    std::string m_strHtml;
    CCollectionData m_images;
    std::string m_strPlainCache;
    uint32_t m_dwFlags = 0;
    bool m_bClosing = false;
};

// The private temporary folder's subfolder for the shown images, with its final '/'; empty when
// the private folder cannot be had.
std::string GetHtmlImageFolder();

// Writes the field as the page a browser shows: its text (references resolved, an e-mail's
// header fields on top with the header switch, an empty text as an empty page), cleaned by the
// whitelist, into the private temporary folder, and its images into "KV_TMP" there. files gets
// the page's path, then each image's saved file in item order (empty for an image without file).
// False, and files unchanged, when the page cannot be written. keepWebPictures keeps web picture
// addresses whatever the field shows (for a browser that holds them back itself, so that edits
// saved from it lose none).
// markHits wraps the applied search filter's hits in the page's text in the highlight span
// (MarkSearchHitsInPage) while the filter marks hits.
bool WriteItemAsHtmlFile(CHTMLField& field, std::string& path, std::vector<std::string>& files, bool withHeader,
                         bool markHits, bool keepWebPictures = false);

// The search filter's hits (the views' hit marks, asked with item) in the page's shown text wrapped
// in "<span style='background-color:highlight'>" ... "</span>": only text between tags is searched
// and wrapped (character references read as their characters, never cut), nothing in tags, comments,
// the head or the text of script, style, title, textarea and select elements; a hit running over a
// tag is wrapped piece by piece, and text is not joined across block tags.
std::string MarkSearchHitsInPage(const std::string& page, CElementData* item);

// The style of the empty page's division: the font's face, its size name and colour.
std::string GetDefaultFieldFontStyle(const std::string& faceName, int points, COLORREF color, COLORREF windowText);
std::string GetDefaultFieldFontStyle();

// Registers the HTML field with the element factory.
void RegisterHtmlField();
