/*
 * Implements the web page item: a title, an initial address, a history and an offline copy, with
 * an optional browser view on top. Most operations ask GetURL for the address, which prefers the
 * page now shown, then the head of the history, then the initial address. The title, initial
 * address, history and offline copy go to the archive; the current address and the cached page
 * text do not. Conversion into a note, topic or HTML field builds the new item completely first
 * and then swaps it in through one helper, which also records the undo step.
 */
#include "html/HtmlData.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/AppSettings.h"
#include "attachments/FileLinkData.h"
#include "elements/ContextMenu.h"
#include "elements/ElemOptions.h"
#include "elements/ElementsHost.h"
#include "elements/FindLastWebPage.h"
#include "elements/SearchKey.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/DisplayLine.h"
#include "foundation/Threads.h"
#include "foundation/UtilText.h"
#include "forms/HtmlField.h"
#include "html/HtmlImages.h"
#include "html/HtmlSupport.h"
#include "platform/Archive.h"
#include "platform/CompactInt.h"
#include "platform/DataSource.h"
#include "document/DocData.h"
#include "foundation/HtmlTidy.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"
#include "platform/AsciiText.h"

KV_IMPLEMENT_SERIAL(CHtmlData, CElementData, 0)

namespace {

constexpr int kVersionTitle = '?';
constexpr int kVersionHistory = 'P';
constexpr int kVersionOffline = 'W';
constexpr int kIconWebPage = '/';
constexpr int kIconOffline = 'z';
constexpr int kUndoIntoNote = 6;
constexpr int kUndoIntoTopic = 8;
constexpr int kUndoIntoHtmlField = 7;

// The new item takes the page's place in its topic, with the undo step; false, with the new item
// deleted, when it could not be placed.
bool ReplaceByItem(CHtmlData& page, CCollectionData& parent, int index, CElementData* made, int undoCode)
{
    bool recorded = false;
    {
        // Both locks cover the insertion, the stamp and the undo record, and are released at the
        // end of this block, before the page is removed from the parent.
        CElementAutoLock parentLock(&parent);
        CElementAutoLock lock(&page);
        // Results below INSERT_NO_SELECTOR_ROOM mean the item was not placed; it then still
        // belongs to this function, which deletes it while undo is suspended.
        if (parent.InsertChildWithClones(index, made, false) < INSERT_NO_SELECTOR_ROOM) {
            CUndoSuspender suspend(true);
            delete made;
            return false;
        }
        made->SetStamp(page.GetStamp());
        made->SetChanged(true, true);
        recorded = CreateUndoRecord(&page, &parent, index, undoCode, false, nullptr) != nullptr;
    }
    ClearRedoList();
    // The second argument is true only when no undo record was created for the page. Callers
    // return straight after this helper and do not touch the page again.
    parent.RemoveChildWithClones(&page, !recorded);
    return true;
}

// Yields null instead of throwing when memory runs out, so whoever calls the creator has to test
// the result.
CElementData* NewWebPage() { return new (std::nothrow) CHtmlData; }

} // namespace

void RegisterWebPages() { RegisterElementCreator(ET_WEB_PAGE, &NewWebPage); }

CElementData* MakeWebPage(const std::string& address, const std::string& title)
{
    return new (std::nothrow) CHtmlData(address, title);
}

// The history starts with one entry even for an empty address, so GetURL answers from the history
// until it is changed.
CHtmlData::CHtmlData(const std::string& address, const std::string& title)
    : m_strTitle(title), m_strInitialURL(address), m_history{address}
{
    CElementData::SetCaption(title);
}

// Makes a web page out of another item: a file link gives its path, other items their caption.
// That one string becomes caption, initial address and sole history entry, and the title stays
// empty.
CHtmlData::CHtmlData(CElementData& other)
{
    std::string address;
    if (auto* link = dynamic_cast<CFileLinkData*>(&other))
        address = link->GetPath();
    else
        address = other.GetCaption();
    CElementData::SetCaption(address);
    m_strInitialURL = address;
    m_history.assign(1, address);
}

// Only the members listed here are taken over. The current address, page text, offline copy and
// browser are not, unlike in CopyAttributes, which takes the first three as well.
CHtmlData::CHtmlData(const CHtmlData& source)
    : CElementData(source), m_strTitle(source.m_strTitle), m_strInitialURL(source.m_strInitialURL),
      m_bShowInBrowser(source.m_bShowInBrowser), m_history(source.m_history)
{
}

void CHtmlData::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    if (ar.IsStoring()) {
        // Versions are character codes that grow with the format: '?' is 63, 'P' is 80, 'W' is 87.
        // Each block is written only from its version on, and the reading half must keep the same
        // tests in the same order or the fields after a mismatch are misread.
        const int version = GetWriteVersion();
        // Readers before '?' take no title: it is not written for them.
        if (version >= kVersionTitle)
            ar.WriteString(m_strTitle);
        if (version >= kVersionHistory) {
            ar.WriteString(m_strInitialURL);
            ar << int32_t(m_history.size());
            for (const std::string& entry : m_history)
                ar.WriteString(entry);
        }
        if (version >= kVersionOffline)
            m_offline.Serialize(ar);
        return;
    }
    int version = GetReadVersion();
    // Without a usable read version the record is taken to have the layout that would be written
    // now.
    if (version <= 0)
        version = GetWriteVersion();
    m_strTitle.clear();
    m_strInitialURL.clear();
    m_history.clear();
    if (version >= kVersionTitle)
        ar.ReadString(m_strTitle);
    if (version >= kVersionHistory) {
        ar.ReadString(m_strInitialURL);
        int32_t count = 0;
        ar >> count;
        // A zero or negative count leaves the history empty. A positive one is checked against the
        // archive before reserve allocates for it.
        if (count > 0) {
            // Each entry takes at least its length byte.
            ar.EnsureAvailable(ULONGLONG(count));
            m_history.reserve(size_t(count));
            for (int32_t i = 0; i < count; ++i)
                m_history.push_back(ar.ReadString());
        }
    }
    if (version >= kVersionOffline)
        m_offline.Serialize(ar);
    // Records below 'P' get here with the address still cleared. The caption must be read before
    // the title overwrites it: caption A with title T becomes initial address A, caption T and
    // first history entry A.
    if (m_strInitialURL.empty()) {
        // Older records kept the address in the caption.
        m_strInitialURL = GetCaption();
        CElementData::SetCaption(m_strTitle);
        if (m_history.empty())
            m_history.resize(1);
        m_history[0] = m_strInitialURL;
    }
}

void CHtmlData::CopyAttributes(CElementData* other)
{
    CElementData::CopyAttributes(other);
    CHtmlData* page = other ? other->AsHtml() : nullptr;
    // A null or foreign item stops debug builds; otherwise only the base attributes have been
    // copied and the rest stays as it was.
    ASSERT(page != nullptr);
    if (!page)
        return;
    m_bShowInBrowser = page->m_bShowInBrowser;
    m_strTitle = page->m_strTitle;
    m_strInitialURL = page->m_strInitialURL;
    m_strPageText = page->m_strPageText;
    m_strCurrentURL = page->m_strCurrentURL;
    // The other history is appended, not put in place of this one: A here and B, C there give A,
    // B, C.
    m_history.insert(m_history.end(), page->m_history.begin(), page->m_history.end());
    page->m_offline.CopyInto(m_offline);
}

int CHtmlData::GetKindIcon() { return m_offline.HasContent(GetURL()) ? kIconOffline : kIconWebPage; }

// Finds the address in a fixed order and stops at the first source that has one. The first history
// entry is returned even if it is an empty string. As a last resort the caption is stored as the
// initial address, so the call can change the item.
std::string CHtmlData::GetURL()
{
    if (!m_strCurrentURL.empty())
        return m_strCurrentURL;
    if (!m_history.empty())
        return m_history[0];
    if (m_strInitialURL.empty())
        m_strInitialURL = GetCaption();
    return m_strInitialURL;
}

// Moves the initial address to the head of the history: with B, A, C and initial address A the
// history becomes A, B, C. Without an initial address nothing changes.
void CHtmlData::GoToInitialURL()
{
    if (m_strInitialURL.empty())
        return;
    auto same = std::find_if(m_history.begin(), m_history.end(),
                             [&](const std::string& entry) { return EqualsNoCaseAscii(entry, m_strInitialURL); });
    if (same != m_history.end())
        m_history.erase(same);
    m_history.insert(m_history.begin(), m_strInitialURL);
    // With no current address GetURL falls back to the history head just inserted, so this comes
    // before the browser is told to navigate.
    m_strCurrentURL.clear();
    if (m_browser) {
        m_browser->NavigateToItemURL();
        m_browser->LoadHistory();
        ElementsHost().selector.Get().RedrawSelector();
    }
}

bool CHtmlData::ShowInBrowser()
{
    if (m_browser)
        return true;
    // The flag is up only while the view is closed and created again. Success is judged by whether
    // a browser exists afterwards, not by a result of CreateView.
    m_bShowInBrowser = true;
    CloseView(1);
    CreateView();
    m_bShowInBrowser = false;
    return m_browser != nullptr;
}

bool CHtmlData::EditInitialURL(const std::string& text)
{
    // The comparison is exact, so a change of letter case alone counts as an edit. Empty text is
    // stored and marked as a change too, but GoToInitialURL then returns at once and the history
    // stays.
    if (text == m_strInitialURL)
        return false;
    m_strInitialURL = text;
    SetChanged(false, true);
    GoToInitialURL();
    return true;
}

bool CHtmlData::BuildContextMenu(CKorvaneMenu* menu)
{
    if (!menu)
        return false;
    menu->AppendItem("&Go to Initial URL", kCommandGoToInitialURL);
    menu->AppendItem("&Edit Initial URL", kCommandEditInitialURL);
    menu->AppendSeparator();
    // The offline command is offered only while the item has a view.
    if (GetView()) {
        menu->AppendItem("&Make Available Offline", kCommandMakeAvailableOffline);
        menu->AppendSeparator();
    }
    CElementData::BuildContextMenu(menu);
    return !menu->IsEmpty();
}

bool CHtmlData::OnSelectorKey(int key)
{
    // The keys are the same characters as the item's two icons. With a browser open they are used
    // up here even when there is no initial address to go to; without one the base class decides.
    if ((key == kIconWebPage || key == kIconOffline) && m_browser) {
        if (!m_strInitialURL.empty())
            m_browser->NavigateToItemURL();
        return true;
    }
    return CElementData::OnSelectorKey(key);
}

void CHtmlData::OnSelected()
{
    CElementData::OnSelected();
    if (!m_browser)
        return;
    m_browser->SaveHistory();
    SetChanged(true, true);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
}

std::string CHtmlData::GetPageText()
{
    // The text is loaded once and then kept. A failed load or conversion leaves it empty, so the
    // next call tries again.
    if (m_strPageText.empty()) {
        CHTMLParsedDocument document(true, false);
        std::string text;
        if (document.Load(GetURL()) && document.Convert(text))
            m_strPageText = text;
    }
    return m_strPageText;
}

bool CHtmlData::FindNextInText(CSearchKey& key)
{
    // An empty key is still searched for when it carries style criteria.
    if (!theAppSettings.includeHtmlDataIntoFind || (key.GetKeyLength() == 0 && !key.HasStyleCriteria()))
        return false;
    CElementRef& lastPage = FindLastWebPage();
    // The reference names the last page that gave a hit and is shared outside this item. A page
    // that was the last hit refuses a second one in a row, so the search can move on; it is set
    // only after a match.
    if (lastPage.Get() == this)
        return false;
    const std::string text = GetPageText();
    key.m_nCommandState = -1;
    if (text.empty() || key.FindInText(text.data(), int32_t(text.size()), this, false, false) < 0)
        return false;
    if (CElementData::CurrentElement != this)
        MakeCurrent(false, false, 0);
    lastPage = this;
    return true;
}

bool CHtmlData::StoreOfflineCopy(const std::string& address, const std::string& path)
{
    if (!m_offline.StoreFromFile(address, path))
        return false;
    SetChanged(true, true);
    return true;
}

int CHtmlData::CompareForSync(CElementData* other)
{
    // Zero means equal. The base comparison is enough for that by itself; when it finds a
    // difference, the same caption and the same GetURL address still count as equal.
    if (CElementData::CompareForSync(other) == 0)
        return 0;
    CHtmlData* page = other ? other->AsHtml() : nullptr;
    ASSERT(page != nullptr);
    if (!page)
        return 1;
    return page->GetCaption() == GetCaption() && page->GetURL() == GetURL() ? 0 : 1;
}

void CHtmlData::GetCaptionWithPath(std::string& out, int maxLength)
{
    const std::string address = GetURL();
    if (!address.empty()) {
        if (!out.empty())
            out += " - ";
        // The address goes in uncut; maxLength is passed on to the base class only.
        out += address;
    }
    CElementData::GetCaptionWithPath(out, maxLength);
}

// Writes the address, a colour reset, " - " and the base class's line, cut to fit; returns the
// length without the zero byte. Here n counts bytes written and left the bytes still free. With
// room 40, a caption, a 10-byte address and a 4-byte base line, n runs 4, 14, 15, 18, 22.
int CHtmlData::BuildSelectorLine(char* buffer, int room)
{
    if (!buffer || room <= 0)
        return 0;
    int n = 0;
    int left = room - 1; // the closing zero byte
    const std::string address = GetURL();
    const bool withAddress = !address.empty();
    if (withAddress) {
        // The colour command is written only when a caption follows to be told apart from the
        // address. Its length must be 4, since left drops by 4 while n moves by the real size.
        if (!GetCaption().empty() && left > 4) {
            const std::string color = PathColorCommand();
            std::memcpy(buffer, color.data(), color.size());
            n += int(color.size());
            left -= 4;
        }
        const int count = std::min(int(address.size()), left);
        std::memcpy(buffer + n, address.data(), size_t(count));
        n += count;
        left -= count;
        if (left > 0) {
            buffer[n++] = char(DLC_DEFAULT_COLOR);
            --left;
        }
    }
    if (left > 0) {
        // The base line is built in a buffer of its own, one byte longer for its closing zero. It
        // may fill all of left, so after " - " takes 3 bytes the length is cut once more.
        std::string own(size_t(left) + 1, '\0');
        const int length = CElementData::BuildSelectorLine(own.data(), left + 1);
        if (length > 0) {
            if (withAddress && left > 3) {
                std::memcpy(buffer + n, " - ", 3);
                n += 3;
                left -= 3;
            }
            const int count = std::min(length, left);
            std::memcpy(buffer + n, own.data(), size_t(count));
            n += count;
        }
    }
    buffer[n] = 0;
    return n;
}

int32_t CHtmlData::GetArchiveSize()
{
    return KeepArchiveSize([](CElementData& element) {
        auto& self = static_cast<CHtmlData&>(element);
        return int32_t(ArchiveStringSize(self.m_strTitle)) + self.m_offline.GetContentArchiveSize();
    });
}

bool CHtmlData::RenderClipboardData(COleDataSource& source, UINT format)
{
    if (format != CF_TEXT)
        return CElementData::RenderClipboardData(source, format);
    const std::string address = GetURL();
    // Without a title, other programs get the address.
    const std::string& text = m_strTitle.empty() ? address : m_strTitle;
    // Two zero-terminated strings go into one block, title first. A plain CF_TEXT reader stops at
    // the first zero and sees only the title, while the address lies behind it. Title "Home" and a
    // 10-byte address make 4 + 1 + 10 + 1 = 16 bytes.
    std::vector<BYTE> bytes(text.begin(), text.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), address.begin(), address.end());
    bytes.push_back(0);
    source.CacheGlobalData(CF_TEXT, std::move(bytes));
    return true;
}

bool CHtmlData::IsSameAs(CElementData* other)
{
    if (!CElementData::IsSameAs(other))
        return false;
    CHtmlData* page = other ? other->AsHtml() : nullptr;
    ASSERT(page != nullptr);
    // The current address, the history and the offline copy do not count as differences; both
    // strings are compared with letter case.
    return page && page->m_strTitle == m_strTitle && page->m_strInitialURL == m_strInitialURL;
}

bool CHtmlData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool allowed = CElementData::IsOperationAllowed(query, answer.Flag());
    // The base class is asked first, and its refusal stands. Only a change of type is looked at
    // further, and types not named in the switch keep the base answer.
    if (answer.RefusedBy(allowed) || query.action != Op::ChangeInto)
        return allowed;
    switch (query.arg) {
    case ET_NOTE:
    case ET_HTML_FIELD: return answer(true);
    case ET_DATABASE:
    case 48: return answer(false);
    default: return allowed;
    }
}

bool CHtmlData::ExportAsText(std::string& out, uint32_t flags)
{
    if (flags & ExportFlag::Captions)
        out.append(size_t(ExportFlag::Level(flags)), '\t');
    out += GetCaption();
    out += GetURL();
    out += "\r\n";
    return true;
}

// Returns 1 when the item was replaced, and also when it has no place in a parent or is read-only,
// where nothing is tried. A 0 means the conversion was tried and failed, with this item still in
// its place.
int CHtmlData::ConvertInto(int typeCode, int arg)
{
    if (typeCode != ET_NOTE && typeCode != ET_TOPIC && typeCode != ET_HTML_FIELD)
        return CElementData::ConvertInto(typeCode, arg);
    CCollectionData* parent = GetParent();
    const int index = parent ? parent->IndexOf(this, 1) : -1;
    if (index < 0 || IsReadOnly(true))
        return 1;
    const std::string address = GetURL();
    if (typeCode == ET_TOPIC) {
        CElementData* made = CreateElementOfType(ET_TOPIC);
        if (!made)
            return 0;
        made->CopyFrom(*this, false, true);
        std::string caption = made->GetCaption();
        // The address is added to the caption unless the two are equal apart from case: "Home"
        // with initial address A becomes "Home URL: A", and an empty caption becomes just A.
        if (!EqualsNoCaseAscii(caption, m_strInitialURL)) {
            if (!caption.empty() && !m_strInitialURL.empty())
                caption += " URL: ";
            caption += m_strInitialURL;
            made->SetCaption(caption);
        }
        return ReplaceByItem(*this, *parent, index, made, kUndoIntoTopic) ? 1 : 0;
    }
    // A page that cannot be had makes no empty note: the item stays with its copies.
    std::string html;
    CHTMLParsedDocument document(true, false);
    if (!document.Download(address, html) || html.empty()) {
        SafeMessageBox("The page \"" + address + "\" could not be loaded; the Web Page item was not converted.",
                       Msg::IconStop);
        return 0;
    }
    if (typeCode == ET_HTML_FIELD) {
        CElementData* made = CreateElementOfType(ET_HTML_FIELD);
        // The type code is checked because the cast below is unchecked; deleting a null pointer
        // does nothing, so one branch covers both failures.
        if (!made || made->GetTypeCode() != ET_HTML_FIELD) {
            delete made;
            return 0;
        }
        auto* field = static_cast<CHTMLField*>(made);
        CollectHtmlImages(html, field->GetImageTopic(), address, false);
        // Copying comes before the caption and the HTML are set, so that what it brings over from
        // this item cannot replace them.
        field->CopyFrom(*this, false, true);
        field->SetCaption(address);
        field->SetHtml(html);
        field->SetChanged(true, true);
        return ReplaceByItem(*this, *parent, index, field, kUndoIntoHtmlField) ? 1 : 0;
    }
    std::string text;
    ConvertHtmlToDocument(html, text, 0, 1);
    CElementData* made = CreateElementOfType(ET_NOTE);
    CDocData* note = made ? made->AsDocument() : nullptr;
    // Null here means either that no item was made or that it is not a document; both end in the
    // same delete.
    if (!note) {
        delete made;
        return 0;
    }
    note->CopyFrom(*this, false, true);
    // The text is set after the copy for the same reason as in the HTML field: the converted page
    // has to be what remains.
    note->SetText(text, false);
    return ReplaceByItem(*this, *parent, index, note, kUndoIntoNote) ? 1 : 0;
}
