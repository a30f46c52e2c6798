#include "views/NoteSpelling.h"

#include <algorithm>
#include <cstring>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocText.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "topics/CollData.h"
#include "foundation/Messages.h"
#include "views/SpellScan.h"
#include "views/Speller.h"
#include "views/ViewsHost.h"

namespace {

constexpr char kCommandStart = 0x01;
constexpr char kCommandEnd = 0x02;

int32_t Len(const std::string& text) { return static_cast<int32_t>(text.size()); }

char At(const std::string& text, int32_t pos)
{
    return pos >= 0 && pos < Len(text) ? text[static_cast<size_t>(pos)] : '\0';
}

bool IsDocWordChar(char c, const char* delimiters)
{
    return c != 0 && c != kCommandStart && c != kCommandEnd && c != kEndMarker &&
           !IsWordSeparator(static_cast<unsigned char>(c), delimiters);
}

// The start of the command that ends at pos (its 0x02); -1 when none starts before.
int32_t CommandStartBefore(const std::string& text, int32_t pos)
{
    for (int32_t q = pos - 1; q >= 0; --q) {
        if (At(text, q) == kCommandStart)
            return q;
        if (At(text, q) == kCommandEnd)
            return -1;
    }
    return -1;
}

int32_t CommandEndAfter(const std::string& text, int32_t pos)
{
    const size_t end = text.find(kCommandEnd, static_cast<size_t>(pos));
    return end == std::string::npos ? Len(text) : static_cast<int32_t>(end) + 1;
}

bool IsFontCommandAt(const std::string& text, int32_t pos)
{
    return At(text, pos) == kCommandStart && At(text, pos + 1) == 'F';
}

std::string WithoutCommands(std::string text)
{
    RemoveAllCommands(text);
    return text;
}

} // namespace

// ---- the check

CSpellRun::CSpellRun(CSpeller& speller, bool singleWord) : m_speller(speller), m_singleWord(singleWord)
{
    m_speller.BeginCheck();
    std::vector<std::string> failed;
    m_speller.OpenUserDictionaries(theSpellerSettings, &failed);
    for (const std::string& path : failed)
        SafeMessageBox("Could not open dictionary: " + path, Msg::IconExclamation);
    m_speller.CreateIgnoreReplace(ScratchDictionaryPath());
}

CSpellRun::CSpellRun(CSpeller& speller, Nested) : m_speller(speller), m_singleWord(false), m_holdsCheck(false) {}

CSpellRun::~CSpellRun()
{
    if (!m_finished) {
        m_finished = true;
        if (m_holdsCheck) {
            m_speller.EndCheck();
            m_speller.CloseUserDictionaries();
        }
    }
}

void CSpellRun::Finish()
{
    if (m_finished)
        return;
    OnFinish();
    m_finished = true;
    if (m_holdsCheck) {
        m_speller.EndCheck();
        m_speller.CloseUserDictionaries();
    }
}

int CSpellRun::Result() const
{
    if (m_failed)
        return -1;
    return m_stopped ? ~m_replaced : m_replaced;
}

SpellStep CSpellRun::Answer(int answer, const std::string& replacement)
{
    if (m_finished)
        return SpellStep::Done;
    if (!Validate())
        return SpellStep::Gone;
    const uint32_t code = m_speller.ApplyAnswer(answer, m_word.text, replacement);
    if (code == SpellCode::Cancel || code == SpellCode::Stop) {
        m_stopped = true;
        return SpellStep::Stopped;
    }
    if (code == SpellCode::AutoReplace && !replacement.empty() && !m_word.readOnly && replacement != m_word.text)
        ReplaceCurrent(replacement);
    return Next();
}

// ---- a note

CItemSpellCheck::CItemSpellCheck(CSpeller& speller, CDocData* doc, bool inEditMode, bool checkCaption)
    : CSpellRun(speller, false), m_note(doc)
{
    InitNote(doc, inEditMode, checkCaption);
}

CItemSpellCheck::CItemSpellCheck(CSpeller& speller, CElementData* item, bool noteCaption, Nested nested)
    : CSpellRun(speller, nested), m_note(item)
{
    if (CDocData* doc = item->AsDocument())
        InitNote(doc, false, noteCaption);
    else
        InitCaption(item);
}

void CItemSpellCheck::InitNote(CDocData* doc, bool inEditMode, bool checkCaption)
{
    m_readOnly = doc->GetReadOnlySource() != nullptr;
    const std::string& text = doc->GetTextRef();
    const int32_t end = std::max(Len(text) - 1, 0); // before the end marker
    m_caption = doc->GetCaption();
    m_multiColumn = doc->GetSelectorColumnCount() > 1;
    if (!inEditMode && checkCaption && !m_caption.empty())
        m_ranges.push_back({true, 0, Len(m_caption)});
    if (inEditMode && doc->HasSelection()) {
        doc->RecordCaretState(false);
        m_ranges.push_back({false, doc->GetSelectionStart(), std::min(doc->GetSelectionEnd(), end)});
    } else if (inEditMode) {
        const int32_t start = std::min(CheckStartAtCaret(text, doc->GetCaret()), end);
        m_ranges.push_back({false, start, end});
        if (start > 0)
            m_ranges.push_back({false, 0, start});
    } else {
        m_ranges.push_back({false, 0, end});
    }
    m_total = 0;
    for (const Range& range : m_ranges)
        m_total += range.end - range.pos;
    m_total = std::max(m_total, 1);
    m_expectedLength = text.size();
    m_expectedCaption = m_caption.size();
}

CDocData* CItemSpellCheck::Note() const
{
    CElementData* item = m_note.Get();
    return item ? item->AsDocument() : nullptr;
}

CItemSpellCheck::CItemSpellCheck(CSpeller& speller, CElementData* item) : CSpellRun(speller, false), m_note(item)
{
    InitCaption(item);
}

void CItemSpellCheck::InitCaption(CElementData* item)
{
    m_captionOnly = true;
    m_readOnly = item->GetReadOnlySource() != nullptr;
    m_caption = item->GetCaption();
    m_multiColumn = item->GetSelectorColumnCount() > 1;
    if (!m_caption.empty() && !item->AsColumn() && !item->AsField() && !item->IsFormFieldKind())
        m_ranges.push_back({true, 0, Len(m_caption)});
    m_total = std::max(Len(m_caption), 1);
    m_expectedCaption = m_caption.size();
}

bool CItemSpellCheck::IsIntact() const
{
    const CElementData* item = m_note.Get();
    if (!item || item->GetCaption() != m_caption)
        return false;
    const CDocData* doc = m_captionOnly ? nullptr : Note();
    return m_captionOnly || (doc && doc->GetTextRef().size() == m_expectedLength);
}

bool CItemSpellCheck::Validate()
{
    if (IsIntact())
        return true;
    m_stopped = true;
    return false;
}

const std::string& CItemSpellCheck::CheckedText(const Range& range)
{
    return range.caption ? m_caption : Note()->GetTextRef();
}

SpellStep CItemSpellCheck::Next()
{
    if (IsFinished())
        return SpellStep::Done;
    if (!Validate())
        return SpellStep::Gone;
    // The editor on one column of several shows one word.
    if (m_multiColumn)
        CloseCaptionEditor(false);
    CDocData* doc = Note();
    while (m_range < m_ranges.size()) {
        Range& range = m_ranges[m_range];
        const std::string& text = CheckedText(range);
        uint32_t code = 0;
        int32_t length = 0;
        const int32_t from = range.pos;
        const int32_t found = FindMisspelledWord(m_speller, text, range.pos, range.end, &code, &length);
        if (found < 0) {
            m_failed = true;
            return SpellStep::Stopped;
        }
        if (found >= range.end) {
            m_passed += range.end - from;
            range.pos = range.end;
            ++m_range;
            if (m_range < m_ranges.size())
                m_replacedInLast = false;
            continue;
        }
        m_passed += found + length - from;
        range.pos = found + length;
        m_word = CSpellWord{};
        m_word.start = found;
        m_word.length = length;
        m_word.code = code;
        m_word.inCaption = range.caption;
        m_word.readOnly = m_readOnly;
        m_word.text = WithoutCommands(text.substr(static_cast<size_t>(found), static_cast<size_t>(length)));
        if (code == SpellCode::AutoReplace) {
            m_speller.GetReplacement(m_word.text, &m_word.replacement);
            if (!m_readOnly && !m_word.replacement.empty()) {
                ReplaceCurrent(m_word.replacement);
                continue;
            }
        }
        // The item becomes the current item once, at the first word shown.
        if (CElementData* item = Item(); !m_madeCurrent && CElementData::CurrentElement != item &&
                                         (item->IsBelowRoot() || item == CElementModel::GetRootFile()))
            item->MakeCurrent(false, false, 0);
        m_madeCurrent = true;
        if (range.caption) {
            ShowCaptionWord(found, length);
        } else {
            doc->SetSelection(found, found + length - 1, true);
            doc->RedrawView();
        }
        return SpellStep::Asking;
    }
    return SpellStep::Done;
}

void CItemSpellCheck::ReplaceCurrent(const std::string& replacement)
{
    CDocData* doc = Note();
    Range& range = m_ranges[m_range];
    std::string merged = replacement;
    const std::string& text = CheckedText(range);
    const std::string original = text.substr(static_cast<size_t>(m_word.start), static_cast<size_t>(m_word.length));
    if (original.size() != m_word.text.size())
        MergeFontCommands(merged, original, m_word.length);
    int32_t change = 0;
    if (range.caption) {
        CElementData* item = Item();
        if (m_editorOpen)
            ViewsHost().captionSpelling.Get().ReplaceWord(m_word.start - m_columnStart, m_word.length, merged);
        m_caption.replace(static_cast<size_t>(m_word.start), static_cast<size_t>(m_word.length), merged);
        item->SetCaption(m_caption);
        m_caption = item->GetCaption();
        ElementsHost().selector.Get().RefreshSelectorLine(item);
        change = Len(m_caption) - static_cast<int32_t>(m_expectedCaption);
        m_expectedCaption = m_caption.size();
    } else {
        const size_t before = doc->GetTextRef().size();
        doc->BeginUndoStep("spell check", false);
        doc->SetSelection(m_word.start, m_word.start + m_word.length - 1, true);
        doc->ReplaceSelection(merged);
        doc->EndTypingStep(true);
        change = static_cast<int32_t>(doc->GetTextRef().size()) - static_cast<int32_t>(before);
        m_expectedLength = doc->GetTextRef().size();
        m_replacedInLast = true;
        doc->RedrawView();
    }
    if (m_savedCaret > m_word.start && !range.caption)
        m_savedCaret = std::max(m_savedCaret + change, m_word.start);
    range.pos = m_word.start + m_word.length + change;
    range.end += change;
    // The later range of an edit-mode check lies before this one and keeps its positions.
    ++m_replaced;
}

void CItemSpellCheck::ShowCaptionWord(int32_t start, int32_t length)
{
    CElementData* item = Item();
    if (!item || !item->IsBelowRoot())
        return;
    // The editor of a line with columns holds the column of the word: the one after as many tabs.
    int column = 0;
    int32_t columnStart = 0;
    if (m_multiColumn)
        for (int32_t i = 0; i < start; ++i)
            if (m_caption[static_cast<size_t>(i)] == '\t') {
                ++column;
                columnStart = i + 1;
            }
    m_columnStart = columnStart;
    m_editorOpen = ViewsHost().captionSpelling.Get().ShowWord(item, column, start - columnStart, length);
}

void CItemSpellCheck::CloseCaptionEditor(bool keep)
{
    if (!m_editorOpen)
        return;
    m_editorOpen = false;
    ViewsHost().captionSpelling.Get().Close(keep);
}

void CItemSpellCheck::OnFinish()
{
    if (m_editorOpen) {
        CElementData* item = Item();
        const bool writable = item && !m_readOnly && IsIntact();
        CloseCaptionEditor(writable && !m_multiColumn);
        if (writable && m_replaced > 0)
            item->SetChanged(false, true);
    }
    CDocData* doc = m_captionOnly ? nullptr : Note();
    if (!doc || !IsIntact())
        return;
    if (doc->GetAnchor() >= 0) {
        doc->SetAnchor(-1);
        doc->RedrawView();
    }
    if (m_savedCaret >= 0)
        doc->SetCaret(std::min(m_savedCaret, Len(doc->GetTextRef()) - 1));
    if (m_replacedInLast)
        DocumentHost().viewLink.Get().DiscardLayout(doc);
    if (m_replaced > 0 && doc->GetCaption().empty())
        ElementsHost().selector.Get().RefreshSelectorLine(doc);
}

CItemSpellCheck::CItemSpellCheck(CSpeller& speller, CDocData* doc, int32_t first, int32_t end)
    : CSpellRun(speller, true), m_note(doc)
{
    m_readOnly = doc->GetReadOnlySource() != nullptr;
    const int32_t last = std::max(Len(doc->GetTextRef()) - 1, 0);
    m_ranges.push_back({false, std::clamp(first, 0, last), std::clamp(end, 0, last)});
    m_total = std::max(end - first, 1);
    m_caption = doc->GetCaption();
    m_expectedLength = doc->GetTextRef().size();
    m_expectedCaption = m_caption.size();
    m_savedCaret = doc->GetCaret();
}

// ---- a topic's subtree

CSubtreeSpellCheck::CSubtreeSpellCheck(CSpeller& speller, CElementData* topic, bool topicCaptions, bool noteCaptions)
    : CSpellRun(speller, false), m_noteCaptions(noteCaptions)
{
    Collect(topic, topicCaptions, 0);
    m_total = 0;
    for (const CElementRef& ref : m_items)
        if (CElementData* item = ref.Get())
            m_total += Len(item->GetCaption()) + (item->AsDocument() ? Len(item->AsDocument()->GetTextRef()) : 0);
    m_total = std::max(m_total, 1);
}

void CSubtreeSpellCheck::Collect(CElementData* item, bool topicCaptions, int depth)
{
    CCollectionData* topic = item->AsCollection();
    if (!topic) {
        if (item->CanBeSpellChecked())
            m_items.emplace_back(item);
        return;
    }
    if (topicCaptions)
        m_items.emplace_back(item);
    if (depth >= kMaxTreeDepth)
        return;
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
        if (CElementData* child = topic->GetChild(i, 1))
            Collect(child, topicCaptions, depth + 1);
}

void CSubtreeSpellCheck::EndStage()
{
    if (!m_stage)
        return;
    m_stage->Finish();
    m_replaced += m_stage->m_replaced;
    m_passedBefore += m_stage->Passed();
    m_passed = m_passedBefore;
    m_stage.reset();
}

SpellStep CSubtreeSpellCheck::Next()
{
    if (IsFinished())
        return SpellStep::Done;
    for (;;) {
        if (!m_stage) {
            // An item that went away meanwhile is passed over.
            CElementData* item = nullptr;
            while (!item && m_nextItem < m_items.size())
                item = m_items[m_nextItem++].Get();
            if (!item)
                return SpellStep::Done;
            m_stage.reset(new CItemSpellCheck(m_speller, item, m_noteCaptions, Nested{}));
        }
        const SpellStep step = m_stage->Next();
        m_passed = m_passedBefore + m_stage->Passed();
        if (step == SpellStep::Asking) {
            m_word = m_stage->Current();
            return step;
        }
        if (step != SpellStep::Done) {
            m_failed = m_stage->m_failed;
            m_stopped = true;
            EndStage();
            return step;
        }
        EndStage();
    }
}

bool CSubtreeSpellCheck::Validate()
{
    if (!m_stage || m_stage->Validate())
        return true;
    m_stopped = true;
    return false;
}

void CSubtreeSpellCheck::ReplaceCurrent(const std::string& replacement) { m_stage->ReplaceCurrent(replacement); }

void CSubtreeSpellCheck::OnFinish() { EndStage(); }

// ---- word positions

int32_t CheckStartAtCaret(const std::string& text, int32_t caret)
{
    int32_t p = std::clamp<int32_t>(caret, 0, Len(text));
    if (p > 0 && IsWordSeparator(static_cast<unsigned char>(At(text, p))) && At(text, p - 1) != kCommandEnd)
        --p;
    while (p > 0) {
        const char c = At(text, p - 1);
        if (c == kCommandEnd) {
            const int32_t start = CommandStartBefore(text, p - 1);
            if (start < 0)
                break;
            p = start;
            continue;
        }
        if (IsWordSeparator(static_cast<unsigned char>(c)) || c == kEndMarker)
            break;
        --p;
    }
    return p;
}

bool FindLastWordRange(const std::string& text, int32_t pos, int32_t* first, int32_t* end)
{
    int32_t q = std::min(pos, Len(text)) - 1;
    while (q >= 0 && IsWordSeparator(static_cast<unsigned char>(At(text, q))))
        --q;
    if (q < 0)
        return false;
    const int32_t wordEnd = q + 1;
    while (q >= 0) {
        const char c = At(text, q);
        if (c == kCommandEnd) {
            const int32_t start = CommandStartBefore(text, q);
            if (start < 0)
                break;
            q = start - 1;
            continue;
        }
        if (IsWordSeparator(static_cast<unsigned char>(c)) || c == kEndMarker)
            break;
        --q;
    }
    *first = q + 1;
    *end = wordEnd;
    return *first < *end;
}

std::vector<std::pair<int32_t, int32_t>> FindMisspelledRanges(CSpeller& speller, const std::string& text, int32_t from,
                                                              int32_t to, int32_t caret)
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    const int32_t last = Len(text) - 1; // the end marker
    from = std::clamp(from, 0, std::max(last, 0));
    to = std::clamp(to, from, std::max(last, 0));
    // Whole words at both ends: characters inside a command continue a word.
    const auto inWord = [&text](int32_t p) {
        const char c = At(text, p);
        return c != kEndMarker && c != 0 && (!IsWordSeparator(static_cast<unsigned char>(c)) || c == kCommandEnd);
    };
    while (to < last && inWord(to))
        ++to;
    while (from > 0 && inWord(from - 1))
        --from;
    while (from < to && !IsDocWordChar(At(text, from), nullptr) && At(text, from) != '\'' && At(text, from) != kCommandStart)
        ++from;
    if (from >= to)
        return ranges;
    speller.OpenUserDictionaries(theSpellerSettings);
    for (int32_t pos = from; pos < to;) {
        uint32_t code = 0;
        int32_t length = 0;
        const int32_t found = FindMisspelledWord(speller, text, pos, to, &code, &length);
        if (found < 0 || found >= to)
            break;
        const int32_t end = found + std::max(length, 1);
        const bool typing = end == caret || (At(text, end) == kCommandStart && CommandEndAfter(text, end) == caret);
        if (!typing)
            ranges.emplace_back(found, end);
        pos = end;
    }
    speller.CloseUserDictionaries();
    return ranges;
}

bool GetWordAtCaret(CDocData* doc, std::string& out, int32_t& start, int32_t& end, const char* delimiters)
{
    const std::string& text = doc->GetTextRef();
    int32_t first = 0, after = 0;
    if (!doc->HasSelection()) {
        int32_t p = std::clamp<int32_t>(doc->GetCaret(), 0, Len(text));
        if (!IsDocWordChar(At(text, p), delimiters))
            p = std::max(p - 1, 0);
        if (!IsDocWordChar(At(text, p), delimiters))
            return false;
        first = p;
        while (first > 0) {
            const char c = At(text, first - 1);
            if (IsDocWordChar(c, delimiters)) {
                --first;
                continue;
            }
            if (c != kCommandEnd)
                break;
            const int32_t command = CommandStartBefore(text, first - 1);
            if (command < 0 || !IsFontCommandAt(text, command))
                break;
            first = command;
        }
        while (IsFontCommandAt(text, first))
            first = CommandEndAfter(text, first);
        after = p;
        while (after < Len(text)) {
            if (IsFontCommandAt(text, after))
                after = CommandEndAfter(text, after);
            else if (IsDocWordChar(At(text, after), delimiters))
                ++after;
            else
                break;
        }
        // A font command just before the end belongs to what follows.
        while (after > first && At(text, after - 1) == kCommandEnd) {
            const int32_t command = CommandStartBefore(text, after - 1);
            if (command < first)
                break;
            after = command;
        }
    } else {
        first = doc->GetSelectionStart();
        int32_t trimmed = std::min(doc->GetSelectionEnd(), Len(text));
        while (trimmed > first && !IsDocWordChar(At(text, trimmed - 1), delimiters) && At(text, trimmed - 1) != kCommandEnd)
            --trimmed;
        int32_t p = first;
        int32_t characters = 0;
        while (p < trimmed) {
            const char c = At(text, p);
            if (IsFontCommandAt(text, p)) {
                p = CommandEndAfter(text, p);
                continue;
            }
            // A joining character ("e-mail", "o'clock", "R&D", "well-known") continues the
            // word when a word character follows it.
            const bool joins = characters > 0 && std::strchr("-&_'", c) && c != 0 && IsDocWordChar(At(text, p + 1), delimiters);
            if (!IsDocWordChar(c, delimiters) && !joins)
                break;
            ++p;
            ++characters;
        }
        if (p != trimmed)
            return false;
        after = trimmed;
    }
    if (first >= after)
        return false;
    start = first;
    end = after - 1;
    out = WithoutCommands(text.substr(static_cast<size_t>(first), static_cast<size_t>(after - first)));
    return !out.empty();
}

bool GetWordChoices(const CSpeller& speller, std::string word, std::vector<std::string>& list)
{
    list.clear();
    while (!word.empty() && IsWordSeparator(static_cast<unsigned char>(word.back()), " "))
        word.pop_back();
    if (word.empty())
        return false;
    if (speller.GetSynonyms(word, list) && !list.empty())
        return true;
    list.clear();
    uint32_t code = speller.CheckWord(word);
    while (CSpeller::RetryWithoutFullStop(word, code))
        code = speller.CheckWord(word);
    std::string replacement;
    if (code == SpellCode::AutoReplace && speller.GetReplacement(word, &replacement))
        list.push_back(replacement);
    else if (code != SpellCode::Ok)
        list = speller.Suggestions(word);
    return !list.empty();
}

bool AddWordToDefaultDictionary(CSpeller& speller, const CSpellerSettings& settings, const std::string& word,
                                bool& failed)
{
    failed = false;
    const std::vector<std::string> paths = DictionaryPaths(settings);
    const auto found = std::find(paths.begin(), paths.end(), settings.defaultDictionary);
    if (settings.defaultDictionary.empty() || found == paths.end())
        return false;
    failed = speller.AddWord(speller.MainSlotCount() + static_cast<int>(found - paths.begin()), word) != SpellCode::Ok;
    return !failed;
}

void ReplaceWordWithChoice(CDocData* doc, int32_t start, int32_t end, const std::string& choice)
{
    const bool selected = doc->HasSelection();
    doc->BeginUndoStep("word replacement", true);
    doc->DeleteRange(start, end, 0);
    doc->InsertTextAt(choice, start, false);
    if (selected && !choice.empty())
        doc->SetSelection(start, start + Len(choice) - 1, false); // anchor at the start, caret after
    doc->EndTypingStep(true);
}

RECT PlaceSpellDialog(const RECT& dialog, const RECT& word, const RECT& screen, bool atWord)
{
    const LONG width = dialog.right - dialog.left, height = dialog.bottom - dialog.top;
    LONG left = dialog.left, top = dialog.top;
    if (atWord) {
        left = std::min(word.left, screen.right - width);
        top = word.bottom + height <= screen.bottom ? word.bottom : word.top - height;
    } else {
        const bool covers = dialog.left < word.right && word.left < dialog.right && dialog.top < word.bottom &&
                            word.top < dialog.bottom;
        if (!covers)
            return dialog;
        if (width < word.left - screen.left)
            left = word.left - 10 - width;
        else if (word.right + 10 + width <= screen.right)
            left = word.right + 10;
        if (word.bottom + height <= screen.bottom)
            top = word.bottom;
        else if (height < word.top - 10 - screen.top)
            top = word.top - 10 - height;
    }
    return RECT{left, top, left + width, top + height};
}
