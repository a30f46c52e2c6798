// The note's right-click menu: the link, attachment and spelling entries of the text under the
// mouse, then the item's own entries and the formatting and encryption commands.

#include <algorithm>
#include <string>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocSourceCode.h"
#include "document/DocText.h"
#include "document/DocViewIface.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"

// Fills a context menu from the state of the note being edited: its selection, its attachments and
// the pointer bits in theEditorPointerContext, which must describe the mouse position before the
// menu is built. Entries for what is under the mouse come first and are of one kind only: a
// selected attachment, a link or other command, or spelling. The save entry for attachments, the
// base class's entries, formatting and encryption follow. Nearly all entries pass through one
// filter, so a customised menu can hide single commands.
uint32_t theEditorPointerContext = 0;

namespace {

// kEditRecipient has the same value as ID_EDIT_HYPERTEXT, so both entries send one command.
// Suggestions take kFirstChoice plus their index, 10496 to 10500 for five of them; raising
// kMenuChoices widens that range.
enum : int {
    kEditRecipient = ID_EDIT_HYPERTEXT,
    kOpenHyperlink = ID_OPEN_LINK_IN_NEW_WINDOW,
    kBulletsNumbering = 1337,
    kMoreChoices = 10495,
    kFirstChoice = 10496,
    kNoSuggestions = 1037,
    kSaveAllAttachments = 1478,
    kSpelling = 784,
    kEncrypt = 1160,
    kDecrypt = 1203,
};
constexpr uint32_t kEncryptImage = 1217, kDecryptImage = 1220;
constexpr int kMenuChoices = 5;

// Tests that all the bits are set. A plain nonzero test would accept EPC_COMMAND alone as a
// hyperlink or a numbering.
bool HasAllBits(uint32_t word, uint32_t bits) { return (word & bits) == bits; }

// The spelling choices of the word at the caret, and the conversion of a selected address to
// a link.
template <class Add>
void AddSpellingEntries(CDocData& doc, CKorvaneMenu& menu, bool spellingOn, bool writable, const Add& add)
{
    CDocSpellingChoices spelling;
    // The order matters: the speller is asked only for a document that is not source code and with
    // spelling on.
    if (!IsSourceCodeDocument(&doc) && spellingOn && DocumentHost().editor.Get().GetSpellingChoices(&doc, spelling)) {
        const int count = static_cast<int>(spelling.choices.size());
        for (int i = 0; i < std::min(count, kMenuChoices); ++i)
            add(spelling.choices[static_cast<size_t>(i)], kFirstChoice + i);
        // Seven suggestions show the first five and this entry; exactly five show no such entry.
        if (count > kMenuChoices)
            add("&More...", kMoreChoices);
        if (count == 0)
            add("No Suggestions", kNoSuggestions);
        if (spelling.unknownWord)
            add("&Add to Dictionary...", ID_ADD_TO_DICTIONARY);
    }
    // Added whether or not an entry came before it; BuildContextMenu trims separators at its end.
    menu.AppendSeparator();
    if (writable && doc.IsSelectionLinkText()) {
        add("Convert to &Hyperlink", ID_CONVERT_TO_HYPERLINK);
        menu.AppendSeparator();
    }
}

} // namespace

// Asks only for at least three selected characters on a single line. It does not look at whether
// they form an address.
bool CDocData::IsSelectionLinkText() const
{
    if (!HasSelection() || GetSelectionEnd() - GetSelectionStart() < 3)
        return false;
    const int32_t size = static_cast<int32_t>(m_strText.size());
    // Both ends are cut to the text size, so a selection that reaches past the text cannot move
    // the iterators beyond its end.
    const auto first = m_strText.begin() + std::min(GetSelectionStart(), size);
    const auto last = m_strText.begin() + std::min(GetSelectionEnd(), size);
    return std::none_of(first, last, [](char c) { return c == '\r' || c == '\n'; });
}

// Gives a number only when the selection is exactly five characters long; the parser then decides
// whether they are an attachment command. 0 means none.
int CDocData::SelectedAttachmentNumber() const
{
    if (!HasSelection() || GetSelectionEnd() - GetSelectionStart() != 5)
        return 0;
    const size_t start = static_cast<size_t>(GetSelectionStart());
    if (start + 5 > m_strText.size())
        return 0;
    return ParseAttachmentCommand(m_strText.data() + start, m_strText.size() - start);
}

// Returns true when the menu has something to show. A null menu gives false, and so does a failure
// of the base class's builder, even if entries were already added.
bool CDocData::BuildContextMenu(CKorvaneMenu* given)
{
    if (!given)
        return false;
    CKorvaneMenu& menu = *given;
    const bool custom = IsBuildingCustomContextMenu();
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    // The host is asked only while a customised menu is being built; otherwise each command is
    // shown.
    auto shown = [&](int command) { return !custom || host.IsContextCommandShown(GetSettingsType(), command); };
    auto add = [&](const std::string& text, int command, uint32_t image = 0) {
        if (shown(command))
            menu.AppendItem(text, command, image);
    };
    // A command without text in the main menu is not offered here either.
    auto inMainMenu = [&](int command) { return !host.GetMainMenuText(command).empty(); };

    // Being in edit mode is not enough; the note must also be the current element, or the
    // selection and pointer entries are left out.
    const bool editing = GetDocumentInEditMode() == this && CurrentElement == this;
    const bool writable = !IsReadOnlyQuick();
    // A database column's cell types switch spelling and formatting off; no columns exist here.
    const bool column = AsColumn() != nullptr;
    const bool noSpelling = false, noFormatting = false;

    if (editing) {
        const uint32_t pointer = theEditorPointerContext;
        const CGapText& t = m_strText;
        const int32_t from = GetSelectionStart(), to = GetSelectionEnd();
        // Reads '\0' outside the text, so the tests on from, from + 1 and to - 1 below need no
        // range checks of their own.
        auto at = [&](int32_t p) { return p >= 0 && p < static_cast<int32_t>(t.size()) ? t[static_cast<size_t>(p)] : '\0'; };
        // An attachment that is the selection gives its own entries, no link or spelling ones.
        const bool attachmentSelected = !column && SelectedAttachmentNumber() > 0;
        // The selection must be one whole command, start byte to end byte with the letter 'C',
        // while the pointer is over a command but not inside the selection.
        const bool overLink = !attachmentSelected && (pointer & EPC_COMMAND) && !(pointer & EPC_IN_SELECTION) &&
                              HasSelection() && at(from) == kCmdStart && at(to - 1) == kCmdEnd && at(from + 1) == 'C';
        if (attachmentSelected) {
            // The list inserts at the current end, and the size is compared afterwards so that a
            // separator follows only if something was added.
            const size_t position = menu.Entries().size();
            IDocAttachmentList* list = EnsureAttachments();
            if (list && list->BuildContextMenu(SelectedAttachmentNumber(), menu, position) &&
                menu.Entries().size() > position)
                menu.AppendSeparator();
        } else if (overLink) {
            if (HasAllBits(pointer, EPC_COMMAND | EPC_RECIPIENT))
                add("&Edit Recipient...", kEditRecipient);
            if (writable) {
                if (HasAllBits(pointer, EPC_COMMAND | EPC_HYPERLINK)) {
                    add("Open in &New Window", kOpenHyperlink);
                    menu.AppendSeparator();
                    add("&Edit Hyperlink...", ID_EDIT_HYPERTEXT);
                }
                // In a menu label "&&" shows one ampersand, while a single one marks the access
                // key.
                if (HasAllBits(pointer, EPC_COMMAND | EPC_NUMBERING))
                    add("Bullets && &Numbering...", kBulletsNumbering);
            }
            menu.AppendSeparator();
        } else {
            AddSpellingEntries(*this, menu, !noSpelling, writable, add);
        }
    }

    // Every attachment of a note is a file attachment.
    if (m_pAttachments && m_pAttachments->GetCount() > 0)
        add("&Save All Attachments ...", kSaveAllAttachments);

    // The item's entries bring the parent's after them.
    if ((!noFormatting || custom) && !CElementData::BuildContextMenu(&menu))
        return false;

    if (editing && !noFormatting) {
        if (inMainMenu(ID_CAPTION_COLOR_FIRST))
            menu.AppendColorPopup("Te&xt Color", ID_CAPTION_COLOR_FIRST, 0);
        menu.AppendColorPopup("&Text Background Color", ID_TEXT_BACKGROUND_FIRST, 0);
        if (inMainMenu(ID_FONT_DIALOG))
            add("&Font...", ID_FONT_DIALOG);
        if (inMainMenu(ID_PARAGRAPH_DIALOG))
            add("Paragraph...", ID_PARAGRAPH_DIALOG);
        // Offered only with a selection, unlike the font and paragraph entries.
        if (HasSelection() && inMainMenu(ID_REMOVE_FORMATTING))
            add("&Remove Formatting...", ID_REMOVE_FORMATTING);
        if (writable && inMainMenu(kSpelling))
            add("Spellin&g...\tCtrl+G", kSpelling);
    }
    CElementData* parent = GetParentElement();
    // Needs a parent that is not an e-mail and at least one of the two commands in the main menu,
    // so that the separator is not added for nothing.
    if (parent && !parent->AsEMail() && !column && (inMainMenu(kEncrypt) || inMainMenu(kDecrypt))) {
        menu.AppendSeparator();
        if (inMainMenu(kEncrypt))
            add("Encr&ypt", kEncrypt, kEncryptImage);
        if (inMainMenu(kDecrypt))
            add("&Decrypt", kDecrypt, kDecryptImage);
    }
    // The blocks above add separators without knowing whether an entry follows, so this must come
    // after the last of them and before the test for an empty menu.
    menu.TrimSeparators();
    return !menu.IsEmpty();
}
