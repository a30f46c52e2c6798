// The note item: construction, copies, the document part of the record and repair after loading.
#include "document/DocData.h"
#include "document/DocTemplateMarkers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cstring>
#include <utility>

#include "document/DocAttachments.h"
#include "document/DocEdit.h"
#include "document/DocText.h"
#include "document/DocTextSummary.h"
#include "elements/ElemOptions.h"
#include "elements/ElemTickler.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/DisplayLine.h"
#include "foundation/FontUtil.h"
#include "foundation/LogFont.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/HostSlot.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"

// Builds, copies, saves and loads notes, keeping a byte string with its end marker, a caret, a
// flags word and an owned attachment list in step. Constructors start from ResetText(true);
// loading goes from Serialize or ReadDamagedBody to RepairAfterLoad, which repairs the raw text,
// calls ResetText(false) and then puts caret and anchor back. Copies and text queries call
// EnsureBodyLoaded first, because a file-bound note may not hold its text yet. The typing font,
// redisplay request and call timer belong to the whole process and are touched here only on the
// user-interface thread; theListedDocuments holds plain pointers that the destructor takes out.
KV_IMPLEMENT_SERIAL(CDocData, CElementData, 0)

std::vector<CDocData*> theListedDocuments;
CFontCmd theTypingFont;
// Set by the journal for the one record it writes or reads without the note's text.
thread_local bool theDocRecordWithoutText = false;
void RegisterNoteJournalChanges(); // DocJournal.cpp
bool theRedisplayRequested = false;
bool theOverwriteMode = false;
time_t theCallTimerStart = 0;

namespace {

// Format versions compared by their letters.
constexpr int kVersionOldPad = '-';       // 45: before it a pad byte precedes the flags byte
// Versions are single characters compared by their codes, so '$' (36) comes before '-' (45), '1'
// (49) and 'A' (65). The reading code relies on a later format having a higher code.
constexpr int kVersionFlagsWord = '1';    // 49: the flags become a word
constexpr int kVersionAttachments = '$';  // 36: old flags bytes may announce attachments
constexpr int kVersionListed = 'A';       // 65
constexpr int kVersionWideCaret = 'J';    // 74
constexpr int kVersionExternalLink = 'P'; // 80
constexpr int kVersionFieldText = 'R';    // 82: fields keep their text up to here

// Flags word of the record.
constexpr uint16_t kRecAttachments = 0x001;
// This bit and the wrap mask have the same values as DOCF_TEXT_FORMS and DOCF_WRAP_MASK, which
// lets Serialize and TakeRecordFlags copy them without shifting. The listed and track changes bits
// differ (0x100 against 0x40, 0x200 against 0x80) and are translated one by one.
constexpr uint16_t kRecTextForms = 0x002;
constexpr uint16_t kRecWrapMask = 0x00C;
constexpr uint16_t kRecAlwaysSet = 0x010;
constexpr uint16_t kRecVertScrollBar = 0x080;
constexpr uint16_t kRecListed = 0x100;
constexpr uint16_t kRecTrackChanges = 0x200;

constexpr uint32_t kClearedByConstructors = DOCF_UNUSED_10 | DOCF_NUMERIC_ONLY | DOCF_CELL_EDITOR;
// DOCF_LISTED stays out because it must agree with theListedDocuments, and DOCF_SHOWN_DECRYPTED
// because it needs the key beside it; both are taken over separately where wanted.
constexpr uint32_t kCopiedFlags = DOCF_WRAP_MASK | DOCF_NUMERIC_ONLY | DOCF_TEXT_FORMS | DOCF_TRACK_CHANGES;


int ReadVersion()
{
    // A negative read version means that none is set; the record is then taken to be in the format
    // this program writes.
    const int version = GetReadVersion();
    return version < 0 ? GetWriteVersion() : version;
}

LOGFONT MakeFont(const char* face, int height)
{
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    // The struct starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so a longer face name
    // is cut and still ends in a zero.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

CElementData* NewNote() { return new CDocData; }

} // namespace

CDocDefaultFonts& DocumentDefaultFonts()
{
    // The fonts are made at the first call and live until the program ends; callers get a
    // reference, so what they assign holds for later callers too.
    static CDocDefaultFonts fonts{MakeFont("Arial", -13), RGB(0, 0, 0), MakeFont("Arial", -13),
                                  RGB(0, 0, 0)};
    return fonts;
}

namespace {
// The note kind's answers to the topics.
class CDocumentTopicNotes : public ITopicNotes
{
public:
    CElementData* ReadOldFormatNote(CArchive& ar, bool& empty) override;
    int ImportNoteText(CElementData* note, const std::string& text, const uint8_t format[3], const std::string& title,
                       int lineCount) override;
    void SetSizedNoteText(CElementData* note, const std::string& text, int width, int height) override;
};

CElementData* CDocumentTopicNotes::ReadOldFormatNote(CArchive& ar, bool& empty)
{
    auto* note = new CDocData;
    bool incomplete = false;
    // Only a body without any text counts as empty. A body that broke off before its end marker
    // still gives a note, and the incomplete answer is dropped here.
    empty = note->ReadDamagedBody(ar, incomplete) == E_UNEXPECTED;
    if (empty) {
        delete note;
        return nullptr;
    }
    return note;
}
int CDocumentTopicNotes::ImportNoteText(CElementData* note, const std::string& text, const uint8_t format[3],
                                        const std::string& title, int lineCount)
{
    CDocData* doc = note->AsDocument();
    // The answer is 0 both for an item that is no document and for a card that ImportOldCard
    // drops.
    return doc && doc->ImportOldCard(text, title, lineCount, format[0], format[1]) ? 1 : 0;
}

void CDocumentTopicNotes::SetSizedNoteText(CElementData* note, const std::string& text, int width, int height)
{
    if (CDocData* doc = note->AsDocument()) doc->SetRectAndText(text, width, height);
}
} // namespace

ITopicNotes& DocumentTopicNotes()
{
    static CDocumentTopicNotes notes;
    return notes;
}

void RegisterDocumentModel()
{
    RegisterElementCreator(ET_NOTE, &NewNote);
    RegisterTemplateMarkerFiller();
    RegisterNoteJournalChanges();
}

// ---- construction and copies ------------------------------------------------------------

CDocData::CDocData() { SetUpDocument(); }

CDocData::CDocData(const CElementData& other) : CElementData(other) { SetUpDocument(); }

CDocData::CDocData(const CDocData& other) : CElementData(other)
{
    // The new item's body stays where it is while the copy is being made.
    SetStateBits(State::ExternalState24, true);
    // The body starts out as an empty note so that caret, anchor and flags are defined before the
    // source's values replace them. It must come before the key is taken below, since ResetText
    // drops the key.
    ResetText(true);
    m_dwFlags &= ~kClearedByConstructors;
    SetStateBits(State::ExternalState24, false);
    CDocData& source = const_cast<CDocData&>(other);
    // A source bound to a file may not have read its text yet. Loading changes the source, which
    // is why the const is cast away.
    source.EnsureBodyLoaded();
    m_strText = source.m_strText;
    m_nCaret = source.m_nCaret;
    // The listed mark is not among these flags, so a clone is not entered in theListedDocuments;
    // CopyAttributes does take it.
    TakeFlagsFrom(source);
    m_dwFlags &= ~(DOCF_UNUSED_10 | DOCF_CELL_EDITOR);
    TakeAttachmentsFrom(source);
    // A copy of a decrypted note is no clear copy.
    if (source.IsShownDecrypted()) {
        // The flag and the key go together, as IsShownDecrypted wants both. The key object is
        // shared with the source, not duplicated.
        m_pShownKey = source.m_pShownKey;
        m_dwFlags |= DOCF_SHOWN_DECRYPTED;
    }
}

void CDocData::SetUpDocument()
{
    // During construction virtual calls such as SetCaret reach this class's versions, not those of
    // a derived kind.
    ResetText(true);
    SetBackgroundColor(kDefaultColorIndex);
    // Comes after the reset and the colour, so that a mark either of them sets does not leave a
    // new note modified.
    ClearModified();
    m_dwFlags &= ~kClearedByConstructors;
}

CDocData::~CDocData()
{
    CModificationLocker noMarks;
    // Locked before SetListed, which calls SetChanged when the note was listed; an item being
    // destroyed should not be marked as changed.
    noMarks.Lock();
    // Takes this pointer out of theListedDocuments, which would otherwise keep the address of a
    // deleted note.
    SetListed(false);
    ForgetDocumentInEditMode(this);
    DeleteAttachments();
}

void CDocData::DeleteAttachments()
{
    delete m_pAttachments;
    m_pAttachments = nullptr;
}

void CDocData::TakeFlagsFrom(const CDocData& other)
{
    // Only the masked bits change hands. Own flags 0x140 (listed, links due) and other flags 0x08A
    // (track changes, printer wrap, text forms) give 0x1CA: the listed mark and the due links stay
    // the note's own.
    m_dwFlags = (m_dwFlags & ~kCopiedFlags) | (other.m_dwFlags & kCopiedFlags);
}

void CDocData::TakeAttachmentsFrom(const CDocData& other)
{
    // The old list goes first, so other must not be this note: its list would be deleted before it
    // could be cloned.
    DeleteAttachments();
    if (other.m_pAttachments) {
        m_pAttachments = other.m_pAttachments->Clone();
        if (m_pAttachments)
            m_pAttachments->SetOwner(this);
    }
}

void CDocData::CopyDocAttributes(const CDocData& other, bool contexts)
{
    // The base class copies the common fields first. If the note is then bound to a file, that
    // file is saved while its name is still known, and only afterwards are the name and the
    // binding states cleared.
    CopyFrom(other, contexts, true);
    if (IsBoundToExternalFile()) {
        SaveExternalFile();
        SetExternalFileRaw(std::string(), EXTERNAL_FILE_NONE);
        SetStateBits(State::ExternalInForce | State::ExternalOpen | State::ExternalWriteBack, false);
    }
    TakeFlagsFrom(other);
}

void CDocData::CopyContentFrom(const CDocData& other, bool contexts)
{
    CopyDocAttributes(other, contexts);
    DeleteAttachments();
    CDocData& source = const_cast<CDocData&>(other);
    source.EnsureBodyLoaded();
    m_strText = source.m_strText;
    // The last valid place is the end marker's, at size - 1. This relies on the source text
    // holding at least that marker.
    m_nCaret = std::clamp<int32_t>(source.m_nCaret, 0, static_cast<int32_t>(m_strText.size()) - 1);
    TakeAttachmentsFrom(source);
}

void CDocData::CopyAttributes(CElementData* other)
{
    CElementData::CopyAttributes(other);
    CDocData* doc = other ? other->AsDocument() : nullptr;
    ASSERT(doc);
    // Copying a note onto itself would delete the attachments it is about to clone.
    if (!doc || doc == this)
        return;
    CopyContentFrom(*doc, false);
    TakeListedMark(doc->IsListed());
}

// ---- text state --------------------------------------------------------------------------

void CDocData::EnsureBodyLoaded()
{
    if (IsBoundToExternalFile())
        EnsureExternalBodyLoaded();
}

void CDocData::ResetText(bool reset)
{
    // With reset the note becomes empty, with default wrap and without its flags; without it the
    // present text is kept and only completed with an end marker. Both ways end the selection,
    // drop the decryption key and put the caret at 0, so a caller that wants to keep any of these
    // must save them first, as RepairAfterLoad does for caret and anchor.
    IDocViewLink& view = DocumentHost().viewLink.Get();
    if (reset) {
        SetWrapMode(DOC_WRAP_SCREEN);
        m_strText.assign(1, kEndMarker);
        SetCaret(0);
        m_bTakeCaretColumn = false;
        // The typing font, the redisplay request and the call timer are the editor's, on the
        // user-interface thread: a note that a worker makes (the receive and news threads, a
        // received message's) leaves them alone.
        if (IsUiThread())
            theTypingFont.ResetAttributes(kAllFontAttributes);
        m_dwFlags &= ~(DOCF_TEXT_FORMS | DOCF_NUMERIC_ONLY | DOCF_TRACK_CHANGES);
        SetListed(false);
    } else {
        EnsureBodyLoaded();
        if (m_strText.empty() || m_strText.back() != kEndMarker)
            m_strText += kEndMarker;
        SetCaret(0);
        m_bTakeCaretColumn = true;
    }
    if (view.IsEditorView(this)) {
        view.ResetEscState(this);
        view.DiscardLayout(this);
        view.RedrawWithFrame(this);
    }
    m_dwFlags &= ~(DOCF_WORD_SELECTION | DOCF_SHOWN_DECRYPTED);
    m_pShownKey.reset();
    m_dwFlags |= DOCF_LINKS_DUE;
    m_nAnchor = -1;
    if (IsUiThread()) {
        theRedisplayRequested = true;
        // Only the first reset on this thread starts the timer; later ones leave a running start
        // time alone.
        if (theCallTimerStart == 0)
            theCallTimerStart = std::time(nullptr);
    }
}

std::string CDocData::GetBodyText()
{
    EnsureBodyLoaded();
    return m_strText;
}

bool CDocData::MarkDueTextTicklers(CCalDate date)
{
    // The caption is tested first, and a hit there spares loading and copying the body. The state
    // bit takes the result either way, so a mark from an earlier date is cleared.
    const bool due = TextHasDueTickler(GetCaption(), date) || TextHasDueTickler(GetBodyText(), date);
    SetStateBits(State::SearchHit1, due);
    return due;
}

int CDocData::GetTextLength()
{
    EnsureBodyLoaded();
    // Counts raw bytes: commands and the end marker are included, and the caption is added.
    return static_cast<int>(m_strText.size() + GetCaption().size());
}

std::string CDocData::GetTitle() { return GetDisplayCaption(-1, false); }

std::string CDocData::GetTypeName() const
{
    CElementData* parent = GetParentElement();
    // In an e-mail only the header fields are called "Field"; any other note there stays a "Note".
    if (parent && parent->AsForm() && (!parent->AsEMail() || IsEMailHeaderField()))
        return "Field";
    return "Note";
}

bool CDocData::IsModified(bool contentOnly) const
{
    if (CElementData::IsModified(contentOnly))
        return true;
    return m_pAttachments && m_pAttachments->IsModified(contentOnly);
}

bool CDocData::IsParentWritable()
{
    if (m_dwFlags & DOCF_CELL_EDITOR)
        return false;
    return CElementData::IsParentWritable();
}

bool CDocData::SetSupportTextForms(bool on)
{
    if (GetSupportTextForms() != on)
        SetModified(true);
    m_dwFlags = on ? (m_dwFlags | DOCF_TEXT_FORMS) : (m_dwFlags & ~DOCF_TEXT_FORMS);
    return true;
}

void CDocData::SetWrapMode(int mode)
{
    // Mode 2 is stored as 0x8, and bits of mode above the lowest two are dropped. Mode 0 is no
    // lasting value: saving and loading turn it into the wrap to the screen.
    m_dwFlags = (m_dwFlags & ~DOCF_WRAP_MASK) | (static_cast<uint32_t>(mode & 3) << 2);
}

bool CDocData::ExitEditMode()
{
    const bool result = CElementData::ExitEditMode();
    DocumentHost().viewLink.Get().DeactivateInPlaceObject();
    return result;
}

void CDocData::SetTrackChanges(bool on)
{
    if (GetTrackChanges() == on)
        return;
    CElementAutoLock lock(this);
    m_dwFlags = on ? (m_dwFlags | DOCF_TRACK_CHANGES) : (m_dwFlags & ~DOCF_TRACK_CHANGES);
    // Overwrite mode is one setting for the program, so turning tracking on for this note ends it
    // for the others too.
    if (on)
        theOverwriteMode = false;
    SetChanged(true, true);
}

void CDocData::SetListed(bool on)
{
    if (IsListed() == on)
        return;
    TakeListedMark(on);
    SetChanged(false, true);
}

void CDocData::TakeListedMark(bool on)
{
    // Flag and list entry change together. The search keeps a note from being entered twice, and
    // removing one that is not there does nothing.
    auto it = std::find(theListedDocuments.begin(), theListedDocuments.end(), this);
    if (on) {
        m_dwFlags |= DOCF_LISTED;
        if (it == theListedDocuments.end())
            theListedDocuments.push_back(this);
    } else {
        m_dwFlags &= ~DOCF_LISTED;
        if (it != theListedDocuments.end())
            theListedDocuments.erase(it);
    }
}

// The one added here stands for the '=' icon of AppendKindStatusIcons; the two have to change
// together.
int CDocData::GetIconCount() { return CElementData::GetIconCount() + (IsListed() ? 1 : 0); }

void CDocData::AppendKindStatusIcons(std::string& line)
{
    CElementData::AppendKindStatusIcons(line);
    if (IsListed())
        DisplayLine::AppendIcon(line, '=');
}

namespace {

bool IsCaretStop(char c) { return c == kCmdStart || c == kCmdEnd || c == kEndMarker; }

// The place of the first command start, command end or end marker in text, or its size.
size_t FirstCaretStop(std::string_view text)
{
    size_t at = 0;
#if defined(__SSE2__)
    // One pass for the three bytes, 16 at a time.
    const __m128i start = _mm_set1_epi8(kCmdStart), end = _mm_set1_epi8(kCmdEnd), marker = _mm_set1_epi8(kEndMarker);
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, start), _mm_cmpeq_epi8(v, end)), _mm_cmpeq_epi8(v, marker));
        // The lowest set bit is the first match in the block: a mask of 0x28 has bits 3 and 5 set,
        // so the answer is at + 3.
        if (const int mask = _mm_movemask_epi8(stops))
            return at + size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    // Handles the last bytes that do not fill a block of 16, or the whole text where SSE2 is
    // missing.
    while (at < text.size() && !IsCaretStop(text[at]))
        ++at;
    return at;
}

// The caret never stands inside a command: a 0x02 met first moves it to the command's start.
// The text is read in place, before and after its gap.
int32_t OutsideCommand(const CGapText& text, int32_t pos)
{
    const int32_t last = static_cast<int32_t>(text.size()) - 1;
    const size_t from = static_cast<size_t>(pos);
    // At most 53 bytes from pos on are looked at, so the cost of this scan does not grow with the
    // text.
    const size_t end = std::min({static_cast<size_t>(last) + 1, from + 53, text.size()});
    const std::string_view head = text.Head(), tail = text.Tail();
    size_t stop = end;
    if (from < head.size()) {
        const std::string_view part = head.substr(from, std::min(end, head.size()) - from);
        stop = from + FirstCaretStop(part);
        // Reaching the end of the part means nothing was found before the gap; setting stop to end
        // lets the search go on behind it.
        if (stop == from + part.size())
            stop = end;
    }
    if (stop == end && end > head.size()) {
        // With 100 bytes before the gap and pos 90 in a long text, end is 143: the head gives
        // bytes 90 to 99 and the tail its first 43. A stop at tail offset 4 is position 104.
        const size_t start = std::max(from, head.size());
        stop = start + FirstCaretStop(tail.substr(start - head.size(), end - start));
    }
    // Meeting a command's end before any start means pos lies inside that command. With a command
    // from 5 to 12, a caret at 8 finds the end at 12 and goes back to 5. A caret at 5 meets the
    // start first and stays.
    if (stop < end && (stop < head.size() ? head[stop] : tail[stop - head.size()]) == kCmdEnd) {
        const size_t start = text.rfind(kCmdStart, stop);
        if (start != std::string::npos)
            pos = static_cast<int32_t>(start);
    }
    return pos;
}

} // namespace

void CDocData::SetCaret(int32_t pos)
{
    // The last place is the end marker's, so the caret may stand in front of the marker but not
    // behind it. An empty text gives 0.
    const int32_t last = std::max<int32_t>(0, static_cast<int32_t>(m_strText.size()) - 1);
    pos = std::clamp(pos, 0, last);
    // At the text's start no command can hold it.
    if (pos > 0)
        pos = OutsideCommand(m_strText, pos);
    m_nCaret = pos;
    DocumentHost().viewLink.Get().CaretMoved(this);
}

IDocAttachmentList* CDocData::EnsureAttachments()
{
    // The list is made when first needed and belongs to the note from then on. The answer can be
    // null, and callers have to test it.
    if (!m_pAttachments)
        m_pAttachments = DocumentHost().attachments.Get().NewAttachmentList(this);
    return m_pAttachments;
}

bool CDocData::IsInForm() const
{
    CElementData* parent = GetParentElement();
    return parent && parent->AsForm();
}

void CDocData::InsertTextAt(int32_t pos, const std::string& text)
{
    ASSERT(pos >= 0 && pos < static_cast<int32_t>(m_strText.size()));
    // The new text goes in front of the end marker at the latest, so the marker stays last.
    pos = std::clamp<int32_t>(pos, 0, std::max<int32_t>(0, static_cast<int32_t>(m_strText.size()) - 1));
    m_strText.insert(static_cast<size_t>(pos), text);
    // A caret at the insertion point moves behind the new text: 3 bytes at 5 take a caret at 5 to
    // 8, while one at 4 stays. The anchor is not moved here.
    if (m_nCaret >= pos)
        m_nCaret += static_cast<int32_t>(text.size());
    DocumentHost().viewLink.Get().NoteTextChange(this, pos, pos + static_cast<int32_t>(text.size()), true);
}

// ---- the record ---------------------------------------------------------------------------

namespace {

// The framework string form (CArchive::WriteString) of the text, written from both sides of its
// gap: a save on its own thread reads the note without changing how it is held.
void WriteTextInPlace(CArchive& ar, const CGapText& text)
{
    // The length counts the end marker and comes first in the shortest form that holds it. A text
    // of 300 bytes starts with 0xFF and the word 0x012C, one of 200 with the single byte 0xC8. The
    // word 0xFFFF announces a 32-bit length, so long texts must not use it as a length of their
    // own.
    const size_t length = text.size();
    if (length < 0xFF)
        ar << static_cast<BYTE>(length);
    else if (length < 0xFFFE)
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    else if (length < 0xFFFFFFFFu)
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
    else
        ar.ThrowArchive(CArchiveException::generic);
    ar.Write(text.Head().data(), text.Head().size());
    ar.Write(text.Tail().data(), text.Tail().size());
}

} // namespace

void CDocData::Serialize(CArchive& ar)
{
    // Only this record goes without its text, not the notes it may hold.
    const bool leaveTextOut = std::exchange(theDocRecordWithoutText, false);
    CElementData::Serialize(ar);
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        // Formats before 'P' cannot record the link to a file, so a bound note is then written
        // with its text, which is loaded for that.
        const bool external = IsBoundToExternalFile() && version >= kVersionExternalLink;
        const bool fieldWithoutText = AsField() && version > kVersionFieldText;
        std::string sealed;
        const bool writesText = !external && !fieldWithoutText;
        if (writesText)
            EnsureBodyLoaded();
        const bool isSealed = writesText && GetSealedText(sealed);
        // The caret counts bytes of the readable text and would mean nothing in the sealed one.
        const int32_t caret = isSealed ? 0 : m_nCaret;
        if (version < kVersionWideCaret)
            ar << static_cast<uint16_t>(caret);
        else
            ar << static_cast<int32_t>(caret);
        // The empty string keeps the record's layout, so the fields after the text are read at
        // their usual places.
        if (writesText && leaveTextOut)
            ar.WriteString(std::string());
        else if (isSealed)
            ar.WriteString(sealed);
        else if (writesText)
            WriteTextInPlace(ar, m_strText);
        if (GetWrapMode() == 0)
            SetWrapMode(DOC_WRAP_SCREEN);
        uint16_t flags = kRecAlwaysSet;
        if (m_pAttachments && m_pAttachments->GetCount() > 0)
            flags |= kRecAttachments;
        if (GetSupportTextForms())
            flags |= kRecTextForms;
        flags |= static_cast<uint16_t>(m_dwFlags & DOCF_WRAP_MASK);
        if (HasVertScrollBar())
            flags |= kRecVertScrollBar;
        if (IsListed())
            flags |= kRecListed;
        if (GetTrackChanges())
            flags |= kRecTrackChanges;
        ar << flags;
        // The flag may be set for a file-bound note although no list follows. Reading makes the
        // same test of the binding and does not look for one.
        if ((flags & kRecAttachments) && !external)
            m_pAttachments->Serialize(ar);
        return;
    }

    const int version = ReadVersion();
    if (version < kVersionWideCaret) {
        uint16_t caret = 0;
        ar >> caret;
        m_nCaret = caret;
    } else {
        int32_t caret = 0;
        ar >> caret;
        m_nCaret = caret;
    }
    const bool bound = IsBoundToExternalFile();
    if (bound) {
        m_nCaret = 0;
    } else if (AsField() && version > kVersionFieldText) {
        // A field's record has no text in these formats. The version test must match the one used
        // for writing, or the flags would be read from the wrong place.
        m_strText.assign(1, kEndMarker);
    } else {
        ar.ReadString(m_strText.Edit());
    }

    bool attachmentsFollow = false;
    if (version >= kVersionFlagsWord) {
        uint16_t flags = 0;
        ar >> flags;
        TakeRecordFlags(flags);
        SetVertScrollBar((flags & kRecVertScrollBar) != 0);
        // Older records say nothing of the mark. TakeListedMark sets it without the change notice
        // that SetListed gives.
        if (version >= kVersionListed)
            TakeListedMark((flags & kRecListed) != 0);
        if (((flags & kRecTrackChanges) != 0) != GetTrackChanges())
            SetTrackChanges((flags & kRecTrackChanges) != 0);
        attachmentsFollow = (flags & kRecAttachments) != 0;
    } else {
        if (version < kVersionOldPad) {
            uint8_t pad = 0;
            ar >> pad;
        }
        uint8_t flags = 0;
        ar >> flags;
        TakeRecordFlags(flags);
        attachmentsFollow = version >= kVersionAttachments && (flags & kRecAttachments);
    }
    if (attachmentsFollow && !bound) {
        IDocAttachmentList* list = EnsureAttachments();
        // The list's bytes come next in the archive and cannot be skipped without a reader for
        // them, so loading has to stop here.
        if (!list)
            ar.ThrowArchive(CArchiveException::badClass); // no attachment support registered
        list->Serialize(ar);
    }
    if (GetWrapMode() == 0)
        SetWrapMode(DOC_WRAP_SCREEN);
    // A bound note gets its text from the file later. A record without text has nothing to repair.
    if (!bound && !leaveTextOut)
        RepairAfterLoad();
}

// Support text forms and the wrap mode of a record's flags (taken, not a change of the user's).
void CDocData::TakeRecordFlags(uint16_t flags)
{
    // Stored flags 0x01A give text forms (0x2) and wrap mode 2 (0x8); 0x010 falls away, and the
    // note's other flags stay as they are.
    m_dwFlags = (m_dwFlags & ~(DOCF_TEXT_FORMS | DOCF_WRAP_MASK)) | (flags & (kRecTextForms | kRecWrapMask));
}

void CDocData::RepairAfterLoad()
{
    CElementData::NormalizeFolders();
    // Held in locals because ResetText below sets the members to 0 and -1.
    int32_t caret = m_nCaret;
    int32_t anchor = m_nAnchor;
    DocText::RepairDocumentText(m_strText.Edit(), m_pAttachments, caret, anchor, true);
    ResetText(false);
    const int32_t last = static_cast<int32_t>(m_strText.size()) - 1;
    caret = std::clamp(caret, 0, last);
    // An anchor of -1 means no selection and is kept. With the last place at 10, an anchor of -5
    // becomes 0 and one of 50 becomes 10.
    if (anchor < -1)
        anchor = 0;
    if (anchor > last)
        anchor = last;
    SetCaret(caret);
    m_nAnchor = anchor;
}

HRESULT CDocData::ReadDamagedBody(CArchive& ar, bool& incomplete)
{
    incomplete = true;
    // The body may only fill what the present text leaves of the maximum length; at the limit
    // nothing is read.
    const size_t room = m_strText.size() < kMaxDocumentLength ? kMaxDocumentLength - m_strText.size() : 0;
    const int version = ReadVersion();
    std::string body;
    unsigned char byte = 0;
    // The stored length is not trusted: bytes are gathered up to the end marker, the end of the
    // data or the limit. Zero bytes become blanks, and those before the first other byte are
    // dropped.
    while (body.size() < room && ar.Read(&byte, 1) == 1) {
        if (byte == '\0') {
            if (!body.empty())
                body += ' ';
            continue;
        }
        if (byte != static_cast<unsigned char>(kEndMarker)) {
            body += static_cast<char>(byte);
            continue;
        }
        try {
            if (version < kVersionOldPad)
                ar.Read(&byte, 1);
            uint16_t flags = 0;
            ar >> flags;
            TakeRecordFlags(flags);
                if (version >= kVersionAttachments && (flags & kRecAttachments))
                if (IDocAttachmentList* list = EnsureAttachments())
                    list->Serialize(ar);
        } catch (const CException&) {
            // what was read of the list stays
        }
        // Reached only when the end marker was found, even if reading the flags or attachments
        // after it failed.
        incomplete = false;
        break;
    }
    if (GetWrapMode() == 0)
        SetWrapMode(DOC_WRAP_SCREEN);
    if (body.empty())
        return E_UNEXPECTED;
    const size_t n = body.size();
    const auto first = static_cast<unsigned char>(body[0]);
    // The gathered bytes may begin with the string's length prefix, which counts the end marker
    // that body lacks. "Hello" is stored with length 6, and prefix and letters make 6 bytes, so
    // the first byte goes. For length 300 the three prefix bytes and 299 characters make 302, and
    // 302 - 2 matches.
    if (n < 256 && first == n) {
        body.erase(0, 1);
    } else if (first == 0xFF && n >= 3) {
        const size_t prefixed = static_cast<unsigned char>(body[1]) |
                                (static_cast<size_t>(static_cast<unsigned char>(body[2])) << 8);
        if (prefixed == n - 2)
            body.erase(0, 3);
    }
    {
        CElementAutoLock lock(this);
        InsertTextAt(std::clamp<int32_t>(m_nCaret, 0, static_cast<int32_t>(m_strText.size()) - 1), body);
    }
    RepairAfterLoad();
    return S_OK;
}

// ---- captions from the text ----------------------------------------------------------------------

void CDocData::AppendContentCaption(std::string& out, int maxLength)
{
    // Besides saving work, this keeps the unsigned subtraction for room from wrapping when the
    // caption is already longer than the limit.
    if (maxLength >= 0 && int(out.size()) >= maxLength)
        return;
    CTextSummaryRules rules;
    rules.skipNonAlpha = GetElementOptions().skipNonAlpha;
    rules.numeric = GetTypeCode() == ET_NUMERIC_FIELD;
    rules.timeSeparator = GetDateTimeSettings()->timeSeparatorChar;
    // A limit of 500 with 20 bytes already in out leaves 481. No limit gives 501, the same as a
    // limit of 500 on an empty caption.
    const size_t room = maxLength < 0 ? 501 : size_t(maxLength) - out.size() + 1;
    out += TextSummary(GetTextRef(), room, rules);
}

std::string CDocData::GetSelectorCaption()
{
    std::string caption = CElementData::GetSelectorCaption();
    // The limit of 500 covers the whole line, including the caption that the text is appended to.
    if (GetElementOptions().fillCaptionsFromContent && IsFillableCaption(caption))
        AppendContentCaption(caption, 500);
    return caption;
}
