/*
 * Implements a field that holds one HTML page as a string and the page's pictures as a child
 * topic, from archive or external file through editing, conversion and encryption to the page
 * written for the browser window. Changes to the text mostly go through SetHtml, which loads an
 * external body first and drops the cached plain text and size. Stored pages name their pictures
 * by content id and shown pages by a path under KV_TMP; ResolveCidReferences and MakeCidReferences
 * translate between the two. Edits in an open view come back through StoreViewEdits, which
 * encryption and the conversions to a note or text field run before they read the text.
 * WriteItemAsHtmlFile works on a copy of the page: it resolves the references, adds the mail
 * header, cleans the result and then marks search hits.
 */
#include "forms/HtmlField.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "app/AppSettings.h"
#include "app/ThreadSettings.h"
#include "cells/CellProperty.h"
#include "crypto/NoteArmour.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "elements/ContextMenu.h"
#include "elements/SearchQuery.h"
#include "forms/CellFields.h"
#include "forms/FieldData.h"
#include "forms/FormsHost.h"
#include "foundation/ColorUtil.h"
#include "foundation/FontUtil.h"
#include "foundation/HtmlSanitiser.h"
#include "foundation/HtmlTidy.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/CompactInt.h"
#include "platform/SafeFile.h"
#include "platform/TempFolder.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"
#include "views/ViewsHost.h"
#include "platform/AsciiText.h"

KV_IMPLEMENT_SERIAL(CHTMLField, CElementData, 0)

namespace {

// Archive versions are compared as character codes: from 'J' on the picture topic follows the
// text, from 'X' on a flag byte follows the topic. Serialize tests the same limits on reading and
// writing, so the two sides have to change together.
constexpr int kVersionImageTopic = 'J';
constexpr int kVersionFlagByte = 'X';
constexpr int kIconEMailField = 'Q';
constexpr int kIconField = 'v';
constexpr int kUndoChangeIntoNote = 6;
constexpr int kUndoChangeIntoTextField = 16;
// The page file lies in the private temp folder, so this relative path names the folder that
// GetHtmlImageFolder makes there.
constexpr const char kTempPrefix[] = "KV_TMP\\";
constexpr const char kCidPrefix[] = "cid:";
// GTK's themes draw window text black; the model has no theme colours.
constexpr COLORREF kWindowTextColor = 0x000000;

constexpr int kToggle = 1, kMode = 2, kCommand = 5;
// Separators take a row and an index like a button, so the count below is the number of rows and
// not of commands.
const CItemToolbarButton kHtmlButtons[] = {
    {1482, 41, "Edit Mode", 0, kMode},
    {1553, 42, "Browse Mode", 0, kMode},
    {0, -1, "---- Separator", 0, 0},
    {61494, 120, "Insert Image", 0, kMode},
    {61493, 121, "Select HTML Source", 0, kMode},
    {61536, 24, "Set Background Color", 0, kCommand},
    {1558, 27, "Set Background Image", 0, kCommand},
    {0, -1, "---- Separator", 0, 0},
    {702, 14, "Bold", 0, kToggle},
    {698, 15, "Italic", 0, kToggle},
    {701, 13, "Underline", 0, kToggle},
    {697, 31, "Format Font", 0, kToggle},
    {1145, 95, "Increase Font Size", 0, kCommand},
    {1147, 94, "Decrease Font Size", 0, kCommand},
    {700, 81, "Remove Formatting", 0, kCommand},
    {0, -1, "---- Separator", 0, 0},
    {1542, 125, "Number List", 0, kCommand},
    {1543, 126, "Bullet List", 0, kCommand},
    {0, -1, "---- Separator", 0, 0},
    {712, 51, "Left Justify", 0, kCommand},
    {704, 52, "Center", 0, kCommand},
    {1544, 127, "Right Justify", 0, kCommand},
    {1473, 118, "Indent Paragraph", 0, kCommand},
    {1474, 119, "Unindent Paragraph", 0, kCommand},
    {0, -1, "---- Separator", 0, 0},
    {713, 86, "Stamp Date", 0, kCommand},
    {714, 87, "Stamp Time", 0, kCommand},
    {715, 88, "Sequential Numbering", 0, kCommand},
    {0, -1, "---- Separator", 0, 0},
    {784, 37, "Spell Check", 0, kCommand},
};
constexpr int kHtmlButtonCount = int(std::size(kHtmlButtons));
// Adding or removing a row stops the build here until the number is changed too.
static_assert(kHtmlButtonCount == 30);

IHtmlFieldImages& Images() { return FormsHost().htmlImages.Get(); }

// The search goes on behind the inserted text, so a replacement that itself contains the searched
// string is not replaced again. The returned count tells callers whether the text has changed.
// Upper and lower case are told apart.
int ReplaceEvery(std::string& text, const std::string& from, const std::string& to)
{
    // An empty string is found at each position, so the loop below would never end.
    if (from.empty())
        return 0;
    int count = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

// Each end is treated by itself, so an id with one missing bracket comes out right as well. Ids
// are compared and searched for in this bare form and stored with brackets.
std::string WithoutAngles(std::string id)
{
    if (!id.empty() && id.front() == '<')
        id.erase(0, 1);
    if (!id.empty() && id.back() == '>')
        id.pop_back();
    return id;
}

// "title.ext" made different from every name in taken: "title 2.ext", "title 3.ext", ...
std::string UniqueName(const std::string& name, const std::set<std::string>& takenLower)
{
    // The set has to hold lower-case names; names that differ in case alone then count as equal.
    if (!takenLower.count(LowerAscii(name)))
        return name;
    // A leading dot is not taken for the start of an extension: "a.png" gives "a 2.png", while
    // ".png" gives ".png 2".
    const size_t dot = name.rfind('.');
    const std::string title = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    for (int n = 2;; ++n) {
        std::string candidate = title + " " + std::to_string(n) + extension;
        if (!takenLower.count(LowerAscii(candidate)))
            return candidate;
    }
}

// Gives one entry per child, empty where there is no item or file name, so callers can use the
// child's index. The names depend on the order of the pictures: two called "a.png" become "a.png"
// and "a 2.png". Reading, writing and referring to a picture therefore have to use the same
// unchanged topic.
std::vector<std::string> ImageNamesOf(CCollectionData& images)
{
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (int i = 0; i < images.GetChildCount(); ++i) {
        std::string name;
        CElementData* item = images.GetChildAt(i);
        if (!item || !Images().GetImageFileName(*item, name)) {
            names.emplace_back();
            continue;
        }
        // Cleaning comes before the test for duplicates, because two different names may become
        // equal by it.
        name = UniqueName(SanitiseFileName(name), taken);
        taken.insert(LowerAscii(name));
        names.push_back(name);
    }
    return names;
}

std::string TempReference(const std::string& name) { return kTempPrefix + EscapeHtmlText(name); }

// Plain text as HTML: escaped, each line end a break.
std::string TextAsHtml(const std::string& text)
{
    std::string html = EscapeHtmlText(text);
    // The pairs go first; otherwise the second step would leave a stray line feed behind each
    // break.
    ReplaceEvery(html, "\r\n", "\r");
    ReplaceEvery(html, "\r", "<BR>");
    return html;
}

bool IsTextField(CElementData* element)
{
    return element && element->GetTypeCode() == ET_TEXT_FIELD && element->AsField();
}

// The object's address gives a file name part that stays the same for as long as the field lives,
// so writing the page again uses the same name.
std::string HexIdentity(const void* object)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)));
    return buffer;
}

} // namespace

// ---- CHTMLField ------------------------------------------------------------------------------------

CHTMLField::CHTMLField()
{
    // A new field starts with the user's setting. Reading an archive with a flag byte replaces it,
    // while an older archive leaves it as set here.
    if (ThreadAppSettings().showExternallyReferencedImages)
        m_dwFlags |= HF_SHOW_EXTERNAL_IMAGES;
}

// Other flags are not taken over, and the plain text cache starts empty, to be filled by the
// copy's first GetSearchText.
CHTMLField::CHTMLField(const CHTMLField& source)
    : CElementData(source), m_strHtml(source.m_strHtml), m_images(source.m_images),
      m_dwFlags(source.m_dwFlags & (HF_EDIT_MODE | HF_SHOW_EXTERNAL_IMAGES))
{
}

CHTMLField::~CHTMLField()
{
    // The window goes while the field is whole; it saves nothing into a field that goes.
    m_bClosing = true;
    if (GetView())
        DestroyView();
}

void CHTMLField::EnsureLoaded() { EnsureExternalBodyLoaded(); }

bool CHTMLField::IsViewEditing() { return GetView() && FormsHost().htmlWindows.Get().IsEditing(*this); }

// Without a view there is nothing to fetch, so callers need not test for one.
void CHTMLField::StoreViewEdits()
{
    if (GetView())
        FormsHost().htmlWindows.Get().StoreEdits(*this);
}

// Has to follow a change of the text, since the search text and the archive size are kept and
// would go on describing the old page.
void CHTMLField::Touch()
{
    m_strPlainCache.clear();
    ClearSizeCache();
    SetChanged(true, true);
}

void CHTMLField::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        // When the external file is in force the text is left out here, as it lives in that file.
        if (!HasState(State::ExternalInForce)) {
            // Brings in a body that is not in memory yet; otherwise an empty string could be
            // written in its place.
            EnsureLoaded();
            ar.WriteString(m_strHtml);
        }
        if (version >= kVersionImageTopic)
            m_images.Serialize(ar);
        if (version >= kVersionFlagByte)
            ar << uint8_t(GetShowExternalImages() ? 1 : 0);
        return;
    }
    int version = GetReadVersion();
    // With no version given, the data is read in the format that would be written now.
    if (version <= 0)
        version = GetWriteVersion();
    // The text has no marker of its own in the archive. This test must agree with the one made on
    // writing, or the pictures and the flag byte are read from the wrong place.
    if (!CanSaveExternalLink())
        ar.ReadString(m_strHtml);
    if (version >= kVersionImageTopic)
        m_images.Serialize(ar);
    if (version >= kVersionFlagByte) {
        uint8_t flags = 0;
        ar >> flags;
        // The lowest bit alone is used; the others are ignored on reading and written as zero.
        SetShowExternalImages((flags & 1) != 0);
    }
    // The text was read straight into the member, past SetHtml, so the cache has to be dropped
    // here.
    m_strPlainCache.clear();
}

// For an HTML field the attributes include the page and its pictures. Another kind of element
// passes on what the base class copies and nothing more, because CopyImagesFrom ignores it.
void CHTMLField::CopyAttributes(CElementData* other)
{
    CElementData::CopyAttributes(other);
    CopyImagesFrom(other);
}

bool CHTMLField::IsEMailHeaderField() const
{
    CCollectionData* parent = GetParent();
    return parent && parent->AsEMail() && IsEMailHeaderCaption(GetCaption());
}

int CHTMLField::GetKindIcon() { return IsEMailHeaderField() ? kIconEMailField : kIconField; }

// The message field of an e-mail that is not a news article has a kind of its own; the caption is
// compared without regard to case.
int CHTMLField::GetSearchType() const
{
    CCollectionData* parent = GetParent();
    if (parent && parent->AsEMail() && !parent->AsNewsArticle() && LowerAscii(GetCaption()) == "message")
        return 0x1000000;
    // The value has its top bit set and comes out negative as an int; IsInSearchScopeTest turns it
    // back to unsigned before matching.
    return int(0x80040000u);
}

bool CHTMLField::IsInSearchScopeTest(CSearchQuery* search)
{
    return search && search->MatchesKind(uint32_t(GetSearchType()));
}

// Inside an e-mail the parent's buttons are counted too, and GetItemToolbarButton must lay out its
// indexes the same way.
int CHTMLField::GetItemToolbarButtonCount()
{
    CCollectionData* parent = GetParent();
    return kHtmlButtonCount + (parent && parent->AsEMail() ? parent->GetItemToolbarButtonCount() : 0);
}

const CItemToolbarButton* CHTMLField::GetItemToolbarButton(int index)
{
    CCollectionData* parent = GetParent();
    if (parent && parent->AsEMail()) {
        const int own = parent->GetItemToolbarButtonCount();
        if (index < own)
            return parent->GetItemToolbarButton(index);
        // The parent's buttons come first. If it has 5, index 7 becomes 2 and gives the third row
        // of the field's table.
        index -= own;
    }
    return index >= 0 && index < kHtmlButtonCount ? &kHtmlButtons[index] : nullptr;
}

int CHTMLField::GetItemToolbarFlags()
{
    CCollectionData* parent = GetParent();
    return (parent && parent->AsEMail() ? parent->GetItemToolbarFlags() : 0) | 0x1a;
}

// Making the field read-only also ends edit mode; lifting read-only does not bring edit mode back.
void CHTMLField::SetReadOnly(bool on)
{
    CElementData::SetReadOnly(on);
    if (on)
        m_dwFlags &= ~HF_EDIT_MODE;
}

// Converted anew at each call. GetSearchText passes a different first option to the conversion, so
// the two cannot share its cache.
std::string CHTMLField::GetText()
{
    std::string text;
    ConvertHtmlToDocument(GetHtml(), text, 0, 1);
    return text;
}

void CHTMLField::GetSearchText(std::string& out)
{
    // An empty cache means not yet converted. A page without text is therefore converted at each
    // call, which gives the same empty result.
    if (m_strPlainCache.empty())
        ConvertHtmlToDocument(GetHtml(), m_strPlainCache, 1, 1);
    out = m_strPlainCache;
}

int32_t CHTMLField::GetArchiveSize()
{
    if (IsModified(false))
        ClearSizeCache();
    // Counted under the field's lock (100 ms at most), so that no edit runs while the text is read.
    return KeepArchiveSize([](CElementData& element) {
        auto& self = static_cast<CHTMLField&>(element);
        // The 1 is the flag byte that Serialize writes behind the pictures.
        return int32_t(ArchiveStringSize(self.GetHtml())) + self.m_images.GetArchiveSize() + 1;
    });
}

int32_t CHTMLField::GetMemorySize(bool countSelf)
{
    // Reads the member and not GetHtml, so that asking for the size does not load an external
    // body.
    return int32_t(m_strHtml.size() + m_strPlainCache.size()) + m_images.GetMemorySize(false) +
           (countSelf ? int32_t(sizeof(CHTMLField)) : 0);
}

// The conversions call this first, so that they read the text as last edited. The flag is cleared
// whatever the base class answers, and that answer is returned.
bool CHTMLField::ExitEditMode()
{
    const bool done = CElementData::ExitEditMode();
    StoreViewEdits();
    m_dwFlags &= ~HF_EDIT_MODE;
    return done;
}

int CHTMLField::ConvertInto(int typeCode, int arg)
{
    switch (typeCode) {
    case ET_EMAIL: return FormsHost().htmlConversions.Get().ConvertToEMail(*this);
    case ET_NOTE: return ConvertToNote() ? 1 : 0;
    case ET_TOPIC:
    // Topics and grids are made from a note, so the field becomes a note first.
    case ET_GRID: return ConvertThroughNote(typeCode, arg);
    case ET_TEXT_FIELD: return ConvertToTextField();
    default: return CElementData::ConvertInto(typeCode, arg);
    }
}

int CHTMLField::ConvertThroughNote(int typeCode, int arg)
{
    // Both changes make one undo step, so that one undo brings the field back.
    CUndoStepUnlessOpen step;
    CElementData* note = ConvertToNote();
    if (!note)
        return 0;
    // The second change may remove the note, so it is asked for through this reference afterwards
    // and not through the raw pointer.
    CElementRef made(note);
    const int result = note->ConvertInto(typeCode, arg);
    // A note left standing (its change refused or failed) is not what was asked for: the field
    // comes back in its place, unless an enclosing step would be undone with it.
    CElementData* left = made.Get();
    // A note that still has a parent was not replaced. Undoing is left to the outer step when this
    // function did not open the step itself.
    if (left && left->GetParent() && step.OwnsStep()) {
        CUndo* head = GetUndoListHead();
        // The newest record must be the one that keeps this field; otherwise DoUndo would take
        // back some other change.
        if (head && head->GetKept() == this) {
            DoUndo();
            // A redo would bring back the note that was just taken away.
            ClearRedoList();
        }
    }
    return result;
}

int CHTMLField::ConvertToTextField()
{
    if (!GetParent() || IsReadOnly(true))
        return 0;
    ExitEditMode();
    auto* field = new (std::nothrow) CStringField;
    if (!field)
        return 0;
    {
        // Filling in the new field records no undo steps. The block ends before ReplaceFieldBy,
        // which is given the undo number for the change as a whole.
        CUndoSuspender quiet;
        std::string text;
        ConvertHtmlToDocument(GetHtml(), text, 0, 1);
        // Copied before the text is set, so that the plain text is what the field ends up with.
        field->CopyFrom(*this, false, true);
        field->SetText(text, false);
        field->UpdatePropertyFromText();
        field->GetProperty().SetAltFont(true);
        field->SetCaptionPosition(GetCaptionPosition());
        // Both bits are cleared first: RoundUnits is then taken from this field, while Maximized
        // is not passed on.
        const uint32_t kept = field->GetLayoutFlags() & ~(LayoutFlag::Maximized | LayoutFlag::RoundUnits);
        field->SetLayoutFlagsRaw(kept | (GetLayoutFlags() & LayoutFlag::RoundUnits));
    }
    return ReplaceFieldBy(*this, field, kUndoChangeIntoTextField);
}

// Puts a note with the page's plain text in the field's place and returns it, or null when the
// field has no parent, is read-only or the note can't be made or inserted. The note goes in at the
// field's index before the field is removed, so a failure up to that point leaves the field where
// it was.
CElementData* CHTMLField::ConvertToNote()
{
    CCollectionData* parent = GetParent();
    const int index = parent ? parent->IndexOf(this, 1) : -1;
    if (index < 0 || IsReadOnly(true))
        return nullptr;
    ExitEditMode();
    CElementData* made = CreateElementOfType(ET_NOTE);
    CDocData* document = made ? made->AsDocument() : nullptr;
    // Covers both a failed creation and an element that is no document; deleting null does
    // nothing.
    if (!document) {
        CUndoSuspender suspend(true);
        delete made;
        return nullptr;
    }
    std::string text;
    ConvertHtmlToDocument(GetHtml(), text, 0, 1);
    document->CopyFrom(*this, false, true);
    document->SetText(text, false);
    bool recorded = false;
    {
        // The parent is locked before the field. Code that takes both locks in the other order
        // could block against this.
        CElementAutoLock parentLock(parent);
        CElementAutoLock lock(this);
        // A result below this limit means that the note was not inserted. It still belongs to this
        // function and is deleted here, without leaving an undo record.
        if (parent->InsertChildWithClones(index, document, false) < INSERT_NO_SELECTOR_ROOM) {
            CUndoSuspender suspend(true);
            delete document;
            return nullptr;
        }
        document->SetStamp(GetStamp());
        document->SetChanged(true, true);
        recorded = CreateUndoRecord(this, parent, index, kUndoChangeIntoNote, false, nullptr) != nullptr;
    }
    // The steps waiting for redo belong to the state before this change.
    ClearRedoList();
    // Without an undo record the field goes for good.
    parent->RemoveChildWithClones(this, !recorded);
    // Without an undo record the field may be gone by now, so no member can be used from here on.
    // ConvertThroughNote, which called this on the same field, must not assume it lives either and
    // just compares its address.
    return document;
}

bool CHTMLField::CollectAddressesVisitor(void* list)
{
    CElementData::CollectAddressesVisitor(list);
    if (list) {
        std::string text;
        ConvertHtmlToDocument(GetHtml(), text, 0, 1);
        // The visitor's argument has to be a set of strings, as the cast is not checked. The set
        // also drops repeated addresses.
        ExtractEmailAddresses(text, *static_cast<std::set<std::string>*>(list));
    }
    return true;
}

// A refusal by the base class is final. After that the field decides for a database, a text field
// and an e-mail itself, and the base class's answer holds for the rest.
bool CHTMLField::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool elementAnswer = CElementData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(elementAnswer))
        return false;
    if (query.action == Op::ChangeInto && query.arg == ET_DATABASE)
        return answer(false);
    if (query.action == Op::ChangeInto && query.arg == ET_TEXT_FIELD)
        return answer(GetParent() != nullptr);
    // Changing into an e-mail is done by code behind FormsHost, so the field speaks for it just
    // when that code is there.
    if (query.action == Op::ChangeInto && query.arg == ET_EMAIL && FormsHost().htmlConversions.IsAnswered())
        return answer(GetParent() != nullptr);
    return elementAnswer;
}

bool CHTMLField::LoadExternalFile()
{
    const std::string& path = GetExternalFilePath();
    if (path.empty())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // SetHtml would ask for the external body again and mark the field as changed, although field
    // and file now agree. So the member is set directly and the cache cleared by hand.
    m_strHtml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    m_strPlainCache.clear();
    return true;
}

bool CHTMLField::SaveExternalFile()
{
    const std::string& path = GetExternalFilePath();
    if (path.empty())
        return false;
    CSafeFile file(path);
    if (!file.Create())
        return false;
    try {
        file.File().Write(m_strHtml.data(), UINT(m_strHtml.size()));
    } catch (const CException&) {
        return false;
    }
    // The page counts as saved when Commit succeeds, not when the last byte is written.
    return file.Commit();
}

bool CHTMLField::CloseForExternalFile()
{
    // The view is closed while the field still has its text. The text is then dropped without
    // marking the field as changed, since this is no edit.
    CloseView(0);
    m_strHtml.clear();
    m_strPlainCache.clear();
    return true;
}

// ---- text and body ---------------------------------------------------------------------------------

const std::string& CHTMLField::GetHtml()
{
    EnsureLoaded();
    // The reference shows later changes of the text too; a caller that edits the page step by step
    // needs a copy, as in MakeCidReferences.
    return m_strHtml;
}

void CHTMLField::SetHtml(const std::string& html)
{
    // Loading comes first, so that a later load cannot overwrite the new text.
    EnsureLoaded();
    m_strHtml = html;
    Touch();
}

// Gives the position just behind the opening body tag, or 0 without one, so that a bare fragment
// counts as body from its first character. If the tag takes positions 0 to 7 and the text "Hi" and
// the closing tag follow, the start is 8 and GetBodyEnd gives 10.
int CHTMLField::GetBodyStart()
{
    // Lowering ASCII letters keeps the length, so positions found in the copy hold for the page
    // itself.
    const std::string lower = LowerAscii(GetHtml());
    if (lower.empty())
        return 0;
    const size_t body = lower.find("<body");
    if (body == std::string::npos)
        return 0;
    const size_t close = lower.find('>', body + 5);
    return close == std::string::npos ? 0 : int(close + 1);
}

int CHTMLField::GetBodyEnd()
{
    const std::string lower = LowerAscii(GetHtml());
    if (lower.empty())
        return 0;
    const size_t end = lower.find("</body");
    if (end != std::string::npos)
        return int(end);
    // Finds a closing tag with blanks between the bracket and the slash; the body then ends at the
    // bracket in front of it.
    const size_t slash = lower.find("/body");
    if (slash != std::string::npos) {
        const size_t open = lower.rfind('<', slash);
        if (open != std::string::npos)
            return int(open);
    }
    // Without a closing tag the body runs to the end of the page.
    return int(lower.size());
}

std::string CHTMLField::GetBody()
{
    const int start = GetBodyStart();
    const int end = GetBodyEnd();
    // Empty for an empty page, and also when the closing tag stands in front of the opening one.
    if ((start == 0 && end == 0) || end < start)
        return std::string();
    return GetHtml().substr(size_t(start), size_t(end - start));
}

// Replaces what lies between the body tags and keeps the text before and behind it. With the
// positions 8 and 10, the first 8 characters stay, the new body follows and the old text goes on
// from 10.
void CHTMLField::SetBody(const std::string& body)
{
    const int start = GetBodyStart();
    int end = GetBodyEnd();
    // With the tags in the wrong order the text between them would otherwise appear twice; now the
    // new body is inserted and nothing is replaced.
    if (end < start)
        end = start;
    SetHtml(m_strHtml.substr(0, size_t(start)) + body + m_strHtml.substr(size_t(end)));
}

void CHTMLField::InsertAtBodyStart(const std::string& text)
{
    // Nothing to insert must not mark the field as changed.
    if (text.empty())
        return;
    const int start = GetBodyStart();
    // GetBodyStart has loaded the text, so the member can be read directly here.
    SetHtml(m_strHtml.substr(0, size_t(start)) + text + m_strHtml.substr(size_t(start)));
}

void CHTMLField::InsertAtBodyEnd(const std::string& text)
{
    if (text.empty())
        return;
    const int end = GetBodyEnd();
    SetHtml(m_strHtml.substr(0, size_t(end)) + text + m_strHtml.substr(size_t(end)));
}

void CHTMLField::Clear()
{
    SetHtml(std::string());
    // Runs from the last child down, because a removal moves the later ones to lower indexes.
    for (int i = m_images.GetChildCount() - 1; i >= 0; --i)
        m_images.RemoveChildAtWithClones(i, true);
}

bool CHTMLField::BuildContextMenu(CKorvaneMenu* menu)
{
    if (!menu)
        return false;
    if (GetView() && FormsHost().htmlWindows.Get().IsImageUnderCursor(*this)) {
        menu->AppendItem("Save Image As ...", kCommandSaveImageAs);
        menu->AppendSeparator();
    }
    CElementData::BuildContextMenu(menu);
    // The field's view answers it: the page is shown anew with or without web pictures.
    if (GetView()) {
        menu->AppendSeparator();
        menu->AppendItem("Sh&ow Externally Referenced Images", kCommandShowExternalImages);
    }
    return !menu->IsEmpty();
}

// Changes the flag and no more. Serialize uses it while reading, where the field must not be
// marked as changed.
void CHTMLField::SetShowExternalImages(bool on)
{
    m_dwFlags = on ? (m_dwFlags | HF_SHOW_EXTERNAL_IMAGES) : (m_dwFlags & ~HF_SHOW_EXTERNAL_IMAGES);
}

void CHTMLField::SetEditMode(bool on)
{
    // Read-only wins over the request, and the window below is told the corrected value.
    if (on && IsReadOnly(false))
        on = false;
    m_dwFlags = on ? (m_dwFlags | HF_EDIT_MODE) : (m_dwFlags & ~HF_EDIT_MODE);
    if (GetView()) {
        FormsHost().htmlWindows.Get().SetEditMode(*this, on);
        MakeCurrent(false, false, 0);
    }
}

// Adds the body of another HTML field, or the text of a note, at the end of this body. The other
// element stays as it is, since pictures are cloned and the text is a copy. Another kind of
// element, or null, adds nothing and still gives true.
bool CHTMLField::MergeFrom(CElementData* other)
{
    std::string text;
    if (auto* field = dynamic_cast<CHTMLField*>(other)) {
        // The loop below would otherwise add clones to the topic it is running through.
        if (field == this)
            return false;
        text = field->GetBody();
        // Both sets of images stay; an incoming content id already in use gets a new one.
        std::set<std::string> taken;
        for (int i = 0; i < m_images.GetChildCount(); ++i)
            if (CElementData* item = m_images.GetChildAt(i))
                taken.insert(LowerAscii(WithoutAngles(Images().GetImageContentId(*item))));
        CCollectionData& incoming = field->GetImageTopic();
        for (int i = 0; i < incoming.GetChildCount(); ++i) {
            CElementData* item = incoming.GetChildAt(i);
            if (!item)
                continue;
            CElementData* copy = item->Clone();
            const std::string id = WithoutAngles(Images().GetImageContentId(*copy));
            if (!id.empty()) {
                // If "pic.png" is in use here, the incoming picture becomes "pic 2.png", and the
                // references in the incoming body are changed to match. A picture without an id is
                // added as it is.
                const std::string unique = UniqueName(id, taken);
                if (unique != id) {
                    Images().SetImageContentId(*copy, "<" + unique + ">");
                    ReplaceEvery(text, kCidPrefix + id, kCidPrefix + unique);
                }
                taken.insert(LowerAscii(unique));
            }
            // A clone that was refused and has no parent belongs to nobody, so it is deleted here.
            if (m_images.AddChildWithClones(copy) < INSERT_NO_SELECTOR_ROOM && !copy->GetParentElement())
                delete copy;
        }
    } else if (CDocData* note = other ? other->AsDocument() : nullptr) {
        text = TextAsHtml(note->GetText(TF_WHOLE | TF_DISPLAY, -1));
    }
    // The text goes in last, when the content ids in it have their final form.
    InsertAtBodyEnd(text);
    return true;
}

// ---- images ------------------------------------------------------------------------------------------

void CHTMLField::CopyImagesFrom(CElementData* other)
{
    auto* field = dynamic_cast<CHTMLField*>(other);
    if (!field || field == this)
        return;
    // The page is taken over together with its pictures, as its references would not fit the old
    // ones. Both are replaced, not merged.
    SetHtml(field->GetHtml());
    m_images.ReplaceChildrenWithClones(&field->GetImageTopic());
}

std::vector<std::string> CHTMLField::GetImageFileNames() { return ImageNamesOf(m_images); }

// Rewrites the caller's copy of the page, so the field keeps its content ids. A picture with the
// id "pic1" and the file name "a.png" has its quoted reference cid:pic1 turned into the quoted
// path KV_TMP\a.png. The names come from ImageNamesOf, as they do for the saved files, so path and
// file agree.
void CHTMLField::ResolveCidReferences(std::string& html, CCollectionData& images)
{
    const std::vector<std::string> names = ImageNamesOf(images);
    for (int i = images.GetChildCount() - 1; i >= 0; --i) {
        CElementData* item = images.GetChildAt(i);
        if (!item || names[size_t(i)].empty())
            continue; // no file
        const std::string id = WithoutAngles(Images().GetImageContentId(*item));
        if (id.empty())
            continue;
        const std::string reference = kCidPrefix + EscapeHtmlText(id);
        const std::string quotedPath = "\"" + TempReference(names[size_t(i)]) + "\"";
        // The quoted form is tried first: its closing quote keeps "pic1" from matching the start
        // of "pic10". Bare references are looked for when there was no quoted one, and the
        // replacement brings its own quotes.
        if (ReplaceEvery(html, "\"" + reference + "\"", quotedPath) == 0)
            ReplaceEvery(html, reference, quotedPath);
    }
}

// The way back from ResolveCidReferences: KV_TMP\a.png becomes cid:a.png, and the picture gets its
// file name "a.png" as content id, so that page and picture agree again.
void CHTMLField::MakeCidReferences()
{
    std::string html = GetHtml();
    const std::vector<std::string> names = GetImageFileNames();
    // The text is stored just when a path was found, so that a page without paths is not marked as
    // changed.
    if (ReplaceEvery(html, kTempPrefix, kCidPrefix) > 0)
        SetHtml(html);
    for (int i = 0; i < m_images.GetChildCount(); ++i)
        if (CElementData* item = m_images.GetChildAt(i); item && !names[size_t(i)].empty())
            Images().SetImageContentId(*item, "<" + names[size_t(i)] + ">");
}

bool CHTMLField::LoadFromFile(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "Can't open file: " + path + "\n" + std::strerror(errno);
        return false;
    }
    std::string page;
    char block[4096];
    // The last block is usually short: the read then reports failure, but gcount still gives the
    // bytes that have to be added.
    while (file.read(block, sizeof block) || file.gcount() > 0)
        page.append(block, size_t(file.gcount()));
    if (file.bad()) {
        error = "Can't open file: " + path + "\n" + std::strerror(errno);
        return false;
    }
    // An empty file counts as loaded and leaves the field's present page in place.
    if (page.empty())
        return true;
    // Runs before the page is stored, so that what it changes in the text goes into the field too.
    FormsHost().htmlPages.Get().TakePagePictures(*this, page, path);
    SetHtml(page);
    SetModified(true);
    return true;
}

void CHTMLField::CopyTextToDocument(CDocData& note, int option1, int option2)
{
    std::string text;
    ConvertHtmlToDocument(GetHtml(), text, option1, option2);
    note.CopyFrom(*this, false, false);
    note.SetText(text, false);
}

bool CHTMLField::CopyAttachmentsToDocument(CDocData& document)
{
    IDocAttachmentHost& host = DocumentHost().attachments.Get();
    std::unique_ptr<IDocAttachmentList> list(host.NewAttachmentList(nullptr));
    // With no list to fill, the copy succeeds just when there are no pictures.
    if (!list)
        return m_images.GetChildCount() == 0;
    for (int i = m_images.GetChildCount() - 1; i >= 0; --i) {
        CElementData* item = m_images.GetChildAt(i);
        // The limit is tested while the list is being filled, so too many pictures leave the
        // document as it was.
        if (item && Images().CopyImageFileInto(*item, *list) > kMaxNoteAttachments) {
            SafeMessageBox(kTooManyAttachmentsMessage, Msg::IconStop);
            return false;
        }
    }
    if (list->GetCount() == 0)
        return true;
    const std::string& text = document.GetTextRef();
    // The pictures go in front of the end marker if the text has one: 11 characters including the
    // marker give position 10.
    const int32_t end = text.empty() ? 0 : int32_t(text.size()) - (text.back() == kEndMarker ? 1 : 0);
    // Fewer insertions than collected files count as a failure.
    return document.InsertAttachments(*list, end) == list->GetCount();
}

// ---- encryption ----------------------------------------------------------------------------------------

bool CHTMLField::EncryptText()
{
    // The view's edits have to be in the field first; otherwise the text without them would be
    // encrypted.
    StoreViewEdits();
    // Once the body is encrypted, the picture paths in it can no longer be found and replaced.
    MakeCidReferences();
    CDocData note;
    // Just the body goes through the note; the page's head and the body tag stay readable. If
    // encryption fails, SetBody is not reached.
    note.SetText(GetBody(), false);
    if (!EncryptNoteText(note))
        return false;
    std::string armoured = note.GetText(TF_DISPLAY, -1);
    // HTML runs lines together, so the line ends of the armoured text become breaks, from which
    // DecryptText gets the lines back.
    ReplaceEvery(armoured, "\r", "<BR>");
    SetBody(armoured);
    const bool pgp = GetPrivacyState().usePgp;
    if (pgp) {
        for (int i = 0; i < m_images.GetChildCount(); ++i)
            if (CElementData* item = m_images.GetChildAt(i))
                Images().PgpEncryptImage(*item);
    } else if (m_images.GetChildCount() > 0) {
        ShowPopupWarning("Images were not encrypted.\nTo encrypt images use PGP encryption.");
    }
    return true;
}

bool CHTMLField::DecryptText()
{
    std::string body = GetBody();
    // Without a break tag in the body, the carriage returns are its line ends and have to become
    // breaks, or the conversion to text may lose them.
    if (LowerAscii(body).find("<br>") == std::string::npos)
        ReplaceEvery(body, "\r", "<BR>");
    std::string text;
    if (!ConvertHtmlToDocument(body, text, 1, 1))
        return false;
    CDocData note;
    note.SetText(text, false);
    const std::string before = note.GetText(TF_DISPLAY, -1);
    // Text that comes out unchanged was not decrypted, so this counts as a failure even when the
    // call reports success.
    if (!DecryptNoteText(note) || note.GetText(TF_DISPLAY, -1) == before)
        return false;
    // What was encrypted was the body's own markup, so it goes back without escaping.
    SetBody(note.GetText(TF_DISPLAY, -1));
    if (GetPrivacyState().usePgp)
        for (int i = 0; i < m_images.GetChildCount(); ++i)
            if (CElementData* item = m_images.GetChildAt(i))
                Images().PgpDecryptImage(*item);
    return true;
}

// ---- the page for the browser ------------------------------------------------------------------------

std::string GetHtmlImageFolder()
{
    const std::string temp = GetPrivateTempFolder();
    if (temp.empty())
        return std::string();
    const std::string folder = temp + "KV_TMP/";
    // Empty means that there is no folder. The path ends in a slash, so file names can be added to
    // it directly.
    return MakeUserOnlyFolder(folder) ? folder : std::string();
}

std::string GetDefaultFieldFontStyle(const std::string& faceName, int points, COLORREF color, COLORREF windowText)
{
    struct CSizeName {
        int points;
        const char* name;
    };
    static const CSizeName kSizes[] = {{8, "xx-small"}, {10, "x-small"}, {12, "small"}, {14, "medium"},
                                       {18, "large"},   {24, "x-large"}, {36, "xx-large"}};
    // Sizes have to match an entry exactly: 12 gives "small", while 11 is not in the table and
    // keeps this value.
    const char* size = "x-small";
    for (const CSizeName& entry : kSizes)
        if (entry.points == points)
            size = entry.name;
    char colour[16] = "windowtext";
    // A COLORREF has red in its lowest byte, so the bytes are written from low to high: 0x0000FF
    // becomes #FF0000.
    if (color != windowText)
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", unsigned(color & 0xFF), unsigned((color >> 8) & 0xFF),
                      unsigned((color >> 16) & 0xFF));
    // The face goes between single quotes inside a double-quoted attribute.
    std::string face;
    for (char c : faceName)
        if (c != '\'' && c != '"' && c != '<' && c != '>' && c != '&' && c != '\\' && c != ';')
            face += c;
    return std::string("style=\"font-family:'") + face + "'; font-size:" + size + "; font-color:" + colour + ";\"";
}

std::string GetDefaultFieldFontStyle()
{
    CCellProperty property;
    property.SetAltFont(true);
    LOGFONT font{};
    COLORREF color = kWindowTextColor;
    // Without a font from the cell settings, Arial at 10 points in the window's text colour is
    // used.
    if (!property.GetFont(font, color))
        return GetDefaultFieldFontStyle("Arial", 10, kWindowTextColor, kWindowTextColor);
    return GetDefaultFieldFontStyle(font.lfFaceName, HeightToPoints(font.lfHeight), color, kWindowTextColor);
}

// Writes the page and its pictures to temp files and returns true once the page is in place; a
// picture that can't be saved does not make it fail. On success files[0] is the page and files[i +
// 1] picture i, empty if that one was not saved. On failure path and files are left as they were.
bool WriteItemAsHtmlFile(CHTMLField& field, std::string& path, std::vector<std::string>& files, bool withHeader,
                         bool markHits, bool keepWebPictures)
{
    const std::string temp = GetPrivateTempFolder();
    if (temp.empty())
        return false;
    // The "P" keeps the page with a mail header apart from the same field's page without one.
    const std::string pagePath = temp + "KV_HM" + (withHeader ? "P" : "") + HexIdentity(&field) + ".html";

    std::string html = field.GetHtml();
    CHTMLField::ResolveCidReferences(html, field.GetImageTopic());
    CCollectionData* email = field.GetParent();
    if (withHeader && field.IsEMailHeaderField() && email && email->AsEMail()) {
        std::string header;
        // Runs from the last child to the first, so the header shows the text fields in reverse
        // order.
        for (int i = email->GetChildCount() - 1; i >= 0; --i) {
            CElementData* child = email->GetChildAt(i);
            if (!IsTextField(child))
                continue;
            header += "<b>" + EscapeHtmlText(child->GetCaption()) + "</b> " +
                      EscapeHtmlText(child->AsDocument()->GetText(TF_DISPLAY, -1)) + "<br>";
        }
        const size_t body = LowerAscii(html).find("<body");
        const size_t close = body == std::string::npos ? body : html.find('>', body);
        // The header goes right behind the opening body tag and is left out if the page has none.
        if (!header.empty() && close != std::string::npos)
            html.insert(close + 1, "<div><font face=\"Ms Sans Serif\" size=2>" + header + "</font></div>");
    }
    if (html.empty())
        html = "<HTML><HEAD></HEAD><BODY><DIV " + GetDefaultFieldFontStyle() + ">&nbsp;</DIV></BODY></HTML>";

    const std::vector<std::string> names = field.GetImageFileNames();
    CHtmlSanitiseOptions options;
    // The caller can ask for web pictures even where the field's own setting hides them.
    options.showExternalImages = keepWebPictures || field.GetShowExternalImages();
    for (int i = 0; i < field.GetImageTopic().GetChildCount(); ++i) {
        if (names[size_t(i)].empty())
            continue;
        // The cleaner is told which paths and content ids belong to the field. The names are given
        // unescaped here, while ResolveCidReferences escapes them for the page text.
        options.ownImagePaths.push_back(kTempPrefix + names[size_t(i)]);
        if (CElementData* item = field.GetImageTopic().GetChildAt(i))
            if (std::string id = WithoutAngles(Images().GetImageContentId(*item)); !id.empty())
                options.ownContentIds.push_back(id);
    }
    std::string page = SanitiseHtml(html, options);
    // After cleaning, which keeps no style of ours.
    if (markHits && ViewsHost().searchHits.Get().AreHitsMarked())
        page = MarkSearchHitsInPage(page, &field);

    CSafeFile file(pagePath);
    if (!file.Create())
        return false;
    try {
        file.File().Write(page.data(), UINT(page.size()));
    } catch (const CException&) {
        return false;
    }
    if (!file.Commit())
        return false;
    path = pagePath;
    files.assign(1, pagePath);

    const std::string folder = GetHtmlImageFolder();
    CCollectionData& images = field.GetImageTopic();
    // New entries are empty strings. With three pictures of which the second has no file name,
    // there are four entries and files[2] stays empty.
    files.resize(size_t(images.GetChildCount()) + 1);
    for (int i = images.GetChildCount() - 1; i >= 0; --i) {
        CElementData* item = images.GetChildAt(i);
        if (folder.empty() || !item || names[size_t(i)].empty())
            continue;
        const std::string imagePath = folder + names[size_t(i)];
        if (Images().SaveImageFile(*item, imagePath))
            files[size_t(i) + 1] = imagePath;
    }
    return true;
}

// ---- search hits in the page ----------------------------------------------------------------------

namespace {

constexpr const char kHitStart[] = "<span style='background-color:highlight'>";
constexpr const char kHitEnd[] = "</span>";
constexpr char kUnmatchedByte = '\x1F'; // a character of the page no search key holds

bool NameIs(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* one : names)
        if (name == one)
            return true;
    return false;
}

// Elements whose content is no text shown in the page, or takes no markup.
bool IsUnshownTextElement(const std::string& name)
{
    return NameIs(name, {"head", "title", "script", "style", "textarea", "select", "noscript", "iframe", "object"});
}

// Tags that leave the text around them one run of words.
bool IsInlineTag(const std::string& name)
{
    return NameIs(name, {"a", "abbr", "b", "big", "cite", "code", "em", "font", "i", "kbd", "mark", "q", "s", "samp",
                         "small", "span", "strike", "strong", "sub", "sup", "tt", "u", "var", "nobr", "wbr"});
}

// The character a reference at page[at] ('&') stands for, and its length; false when it is none.
// Pages are written with the references of the escaped text ("&amp;", "&lt;", "&gt;", "&quot;") and
// numbered ones for other characters.
bool ReadPageReference(const std::string& page, size_t at, char& c, size_t& length)
{
    const size_t semi = page.find(';', at);
    // The limit keeps a lone ampersand from being paired with a semicolon far behind it.
    if (semi == std::string::npos || semi - at > 10)
        return false;
    const std::string name = page.substr(at + 1, semi - at - 1);
    // Set even when the name turns out to be no reference, so the caller has to put its own length
    // back on false.
    length = semi - at + 1;
    struct CNamed {
        const char* name;
        char c;
    };
    static const CNamed kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", '\xA0'}};
    for (const CNamed& named : kNamed)
        if (LowerAscii(name) == named.name) {
            c = named.c;
            return true;
        }
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    // Tested before strtoul, which would also take signs and blanks.
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    // The text has one byte per character. Characters from 0x80 on, apart from the no-break space,
    // become the unmatched byte, so the positions stay in step: "&#65;" gives 'A', "&#8364;" the
    // unmatched byte.
    c = value > 0 && value < 0x80 ? char(value) : value == 0xA0 ? '\xA0' : kUnmatchedByte;
    return true;
}

// The end of the tag or comment that starts at page[at] ('<'): past its '>' (quoted values skipped).
size_t EndOfMarkup(const std::string& page, size_t at)
{
    // A comment ends at its own end mark, so a bracket or quote inside it has no meaning.
    if (page.compare(at, 4, "<!--") == 0) {
        const size_t end = page.find("-->", at + 4);
        return end == std::string::npos ? page.size() : end + 3;
    }
    char quote = 0;
    for (size_t i = at + 1; i < page.size(); ++i) {
        const char c = page[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return page.size();
}

// The lower-case tag name of the tag at page[at] and whether it closes.
std::string TagName(const std::string& page, size_t at, bool& closing)
{
    size_t i = at + 1;
    // Comments and declarations give an empty name, which is not in the inline list, so they
    // separate words like a block tag.
    closing = i < page.size() && page[i] == '/';
    if (closing)
        ++i;
    std::string name;
    for (; i < page.size() && (std::isalnum(static_cast<unsigned char>(page[i])) != 0); ++i)
        name += LowerAscii(page[i]);
    return name;
}

} // namespace

// Collects the shown text with a way back to the page for each character, has the hits found in
// that text and wraps the matching places of the page in spans. Tags between the characters of a
// hit are never enclosed: for "ab" with the b in bold, the hit becomes two pieces, one on either
// side of the bold tag. The page's own bytes are copied unchanged.
std::string MarkSearchHitsInPage(const std::string& page, CElementData* item)
{
    // The shown text, each character with its place in the page and the run of text it lies in.
    constexpr uint32_t kNoPlace = UINT32_MAX;
    // Places are kept as 32-bit numbers with the highest value as a mark, so a page this large is
    // returned unmarked.
    if (page.size() >= kNoPlace)
        return page;
    std::string text;
    std::vector<uint32_t> from, to, run;
    uint32_t runs = 0;
    const std::string lower = LowerAscii(page);
    for (size_t i = 0; i < page.size();) {
        const char c = page[i];
        // A bracket followed by something else is shown text, as in "1 < 2".
        const bool markup = c == '<' && i + 1 < page.size() &&
                            (std::isalpha(static_cast<unsigned char>(page[i + 1])) != 0 || page[i + 1] == '/' ||
                             page[i + 1] == '!' || page[i + 1] == '?');
        if (markup) {
            bool closing = false;
            const std::string name = TagName(page, i, closing);
            size_t end = EndOfMarkup(page, i);
            // Elements such as scripts are skipped with their content, up to their closing tag or
            // the end of the page. A tag that closes itself has no content to skip.
            if (!closing && IsUnshownTextElement(name) && page[end - 1] == '>' && page[end - 2] != '/') {
                const size_t close = lower.find("</" + name, end);
                end = close == std::string::npos ? page.size() : EndOfMarkup(page, close);
            }
            // Inline tags start a new run as well: a word may be found across them, but it is
            // marked in separate pieces.
            ++runs;
            // Several block tags in a row add one line break between them, and none at the start
            // of the text.
            if (!IsInlineTag(name) && !text.empty() && text.back() != '\n') {
                // Words on either side of a block tag are no one word.
                text += '\n';
                from.push_back(kNoPlace);
                to.push_back(kNoPlace);
                run.push_back(runs);
            }
            i = end;
            continue;
        }
        char shown = c;
        size_t length = 1;
        // An ampersand that starts no reference is shown as it stands and takes one byte.
        if (c == '&' && !ReadPageReference(page, i, shown, length)) {
            shown = '&';
            length = 1;
        }
        text += shown;
        from.push_back(uint32_t(i));
        // The place covers the whole reference, so "&amp;" is one character of text and five bytes
        // of page, and a mark can't split it.
        to.push_back(uint32_t(i + length));
        run.push_back(runs);
        i += length;
    }
    if (text.empty())
        return page;
    std::vector<int> hits;
    ViewsHost().searchHits.Get().FindHitRanges(hits, text.data(), int(text.size()), item);

    // Each hit as pieces of one run each, in the page's places.
    std::vector<std::pair<size_t, size_t>> pieces;
    // The list holds pairs of start and end, the end being one past the last character. Both are
    // kept within the text before they are used as indexes.
    for (size_t h = 0; h + 1 < hits.size(); h += 2) {
        const size_t start = size_t(std::max(hits[h], 0));
        const size_t end = std::min(size_t(std::max(hits[h + 1], 0)), text.size());
        for (size_t k = start; k < end;) {
            // A line break added for a block tag has no bytes in the page to mark.
            if (from[k] == kNoPlace) {
                ++k;
                continue;
            }
            size_t last = k;
            while (last + 1 < end && run[last + 1] == run[k] && from[last + 1] != kNoPlace)
                ++last;
            pieces.emplace_back(from[k], to[last]);
            k = last + 1;
        }
    }
    // Sorted by start, so that merging needs to look at the last result alone.
    std::sort(pieces.begin(), pieces.end());
    // Overlapping hits of several keys become one.
    std::vector<std::pair<size_t, size_t>> merged;
    for (const auto& piece : pieces) {
        // Pieces that just touch are joined too: 3 to 7 and 5 to 9 become 3 to 9, as do 3 to 5 and
        // 5 to 9.
        if (!merged.empty() && piece.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, piece.second);
        else
            merged.push_back(piece);
    }
    std::string out;
    out.reserve(page.size() + merged.size() * (sizeof kHitStart + sizeof kHitEnd));
    size_t at = 0;
    for (const auto& [start, end] : merged) {
        // Copies the unmarked bytes since the last hit; the final append takes what is left, or
        // the whole page when there was no hit.
        out.append(page, at, start - at);
        out += kHitStart;
        out.append(page, start, end - start);
        out += kHitEnd;
        at = end;
    }
    out.append(page, at, std::string::npos);
    return out;
}

void RegisterHtmlField()
{
    RegisterElementCreator(ET_HTML_FIELD, [] { return static_cast<CElementData*>(new CHTMLField); });
}

std::string IHtmlFieldPages::DocumentToHtmlSpan(CDocData& note)
{
    std::string body;
    // Carriage returns become breaks and line feeds are dropped, so a pair gives one break.
    // TextAsHtml differs in that it keeps a lone line feed.
    for (char c : EscapeHtmlText(note.GetText(TF_WHOLE | TF_DISPLAY, -1)))
        body += c == '\r' ? std::string("<BR>") : c == '\n' ? std::string() : std::string(1, c);
    return "<SPAN " + GetDefaultFieldFontStyle() + ">" + body + "</SPAN>";
}
