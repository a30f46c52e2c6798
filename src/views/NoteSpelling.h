#pragma once
// Spell checking of notes: a check is a state machine that the misspelled-word dialog steps,
// one word at a time; every step first re-validates the note (still there, text as the check
// left it), so no position is used after the note changed or went away. Also the word at the
// caret, its choices from the thesaurus or the speller, and replacing it.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "elements/ElemData.h"
#include "platform/Types.h"

class CDocData;
class CSpeller;
struct CSpellerSettings;

// The answers of the misspelled-word dialog.
namespace SpellAnswer {
constexpr int Close = 2;
constexpr int Ignore = 972;
constexpr int IgnoreAll = 973;
constexpr int Replace = 974;
constexpr int ReplaceAll = 975;
} // namespace SpellAnswer

enum class SpellStep {
    Asking,  // Current() is a word to ask about
    Done,    // the range was checked
    Stopped, // the user ended the check
    Gone,    // the note went away or changed meanwhile
};

struct CSpellWord
{
    std::string text;        // without commands, as the dialog shows it
    int32_t start = 0;       // in the checked text
    int32_t length = 0;      // in the checked text, commands included
    uint32_t code = 0;
    std::string replacement; // an automatic replacement from a dictionary, else empty
    bool readOnly = false;   // replacing is forbidden
    bool inCaption = false;
};

// A caption check works in the Selector's in-place editor: ViewsHost().captionSpelling.

// One check stepped by the dialog. It holds a check of the speller (user dictionaries and a
// new ignore/replace list) from construction until Finish.
class CSpellRun
{
public:
    virtual ~CSpellRun();
    CSpellRun(const CSpellRun&) = delete;
    CSpellRun& operator=(const CSpellRun&) = delete;

    // Scans on to the next word to ask about; automatic replacements of a writable note are
    // made on the way.
    virtual SpellStep Next() = 0;
    // Applies the dialog's answer to the current word, then scans on.
    SpellStep Answer(int answer, const std::string& replacement);
    // Ends the check (once); the result is then final.
    void Finish();

    const CSpellWord& Current() const { return m_word; }
    // Replacements made; their complement when the user stopped; -1 when the scan failed.
    int Result() const;
    bool IsSingleWord() const { return m_singleWord; }
    // Characters scanned and in all, for the dialog's progress.
    int32_t Passed() const { return m_passed; }
    int32_t Total() const { return m_total; }
    bool IsFinished() const { return m_finished; }
    CSpeller& Speller() const { return m_speller; }

protected:
    CSpellRun(CSpeller& speller, bool singleWord);
    // A part of another run: the outer run holds the speller's check.
    struct Nested {};
    CSpellRun(CSpeller& speller, Nested);
    virtual bool Validate() = 0;
    virtual void ReplaceCurrent(const std::string& replacement) = 0;
    virtual void OnFinish() {}

    CSpeller& m_speller;
    CSpellWord m_word;
    int m_replaced = 0;
    bool m_stopped = false;
    bool m_failed = false;
    bool m_singleWord;
    int32_t m_passed = 0;
    int32_t m_total = 1;

private:
    bool m_finished = false;
    bool m_holdsCheck = true;
};

// A check of a note: its caption first when asked (outside edit mode), then the selection in
// edit mode, or from the caret's word to the end and from the start up to it, or the whole text.
// For any other item its caption alone.
class CItemSpellCheck : public CSpellRun
{
public:
    CItemSpellCheck(CSpeller& speller, CDocData* doc, bool inEditMode, bool checkCaption);
    // The caption of an item; none for form fields and database columns (nothing to check).
    explicit CItemSpellCheck(CSpeller& speller, CElementData* item);
    // The check of one word range (the word before a typed blank); the caret returns to its
    // place (shifted by a replacement) at the end.
    CItemSpellCheck(CSpeller& speller, CDocData* doc, int32_t first, int32_t end);
    SpellStep Next() override;
    CDocData* Note() const;
    CElementData* Item() const { return m_note.Get(); }

protected:
    bool Validate() override;
    void ReplaceCurrent(const std::string& replacement) override;
    void OnFinish() override;

private:
    friend class CSubtreeSpellCheck;
    // One item of a subtree check: a note its text (with its caption when asked), else the caption.
    CItemSpellCheck(CSpeller& speller, CElementData* item, bool noteCaption, Nested nested);
    void InitNote(CDocData* doc, bool inEditMode, bool checkCaption);
    void InitCaption(CElementData* item);

    struct Range
    {
        bool caption;
        int32_t pos;
        int32_t end;
    };
    // The text a range lies in, read again after every replacement.
    const std::string& CheckedText(const Range& range);
    bool IsIntact() const;
    void ShowCaptionWord(int32_t start, int32_t length);
    void CloseCaptionEditor(bool keep);

    CElementRef m_note;
    std::vector<Range> m_ranges;
    size_t m_range = 0;
    size_t m_expectedLength = 0; // of the text (and of the caption) when the check last stepped
    size_t m_expectedCaption = 0;
    bool m_replacedInLast = false;
    bool m_madeCurrent = false;
    bool m_readOnly = false;
    bool m_captionOnly = false;
    bool m_multiColumn = false; // the item's line shows several caption columns
    bool m_editorOpen = false;  // the selector's in-place editor shows the word
    int32_t m_columnStart = 0;  // where the column the editor shows starts in the caption
    int32_t m_savedCaret = -1;
    std::string m_caption; // the caption being checked
};

// A check of a topic's subtree: the topic's caption when topic captions are checked, then every
// child from the top line down, each as its own check would go (notes their text, topics their
// subtree, other items their caption), with one ignore/replace list for the whole run.
class CSubtreeSpellCheck : public CSpellRun
{
public:
    CSubtreeSpellCheck(CSpeller& speller, CElementData* topic, bool topicCaptions, bool noteCaptions);
    SpellStep Next() override;

protected:
    bool Validate() override;
    void ReplaceCurrent(const std::string& replacement) override;
    void OnFinish() override;

private:
    void Collect(CElementData* item, bool topicCaptions, int depth);
    void EndStage();

    std::vector<CElementRef> m_items;
    size_t m_nextItem = 0;
    bool m_noteCaptions = false;
    std::unique_ptr<CItemSpellCheck> m_stage;
    int32_t m_passedBefore = 0;
};

// Where the last-word check looks: the word before pos; false when there is none.
bool FindLastWordRange(const std::string& text, int32_t pos, int32_t* first, int32_t* end);

// The misspelled words of text[from, to) widened to whole words, as (start, end) pairs to
// underline; the word ending at the caret (being typed) is left out.
std::vector<std::pair<int32_t, int32_t>> FindMisspelledRanges(CSpeller& speller, const std::string& text, int32_t from,
                                                              int32_t to, int32_t caret);

// Where the dialog goes for the word's rectangle (screen co-ordinates): with atWord, at the
// word's left edge below it (above it when there is no room below); otherwise it is moved off
// the word only when it covers it: beside it when there is room, below or above it.
RECT PlaceSpellDialog(const RECT& dialog, const RECT& word, const RECT& screen, bool atWord);

// Where a check in edit mode without selection starts: the start of the caret's word.
int32_t CheckStartAtCaret(const std::string& text, int32_t caret);

// The word at the caret, or the selected word; start and end are its first and last
// character; text has its commands removed. delimiters null: the document word delimiters.
bool GetWordAtCaret(CDocData* doc, std::string& text, int32_t& start, int32_t& end, const char* delimiters = nullptr);
// Synonyms from the thesaurus; else suggestions for a misspelled word, the replacement of a
// word that has one, nothing for a correct word.
bool GetWordChoices(const CSpeller& speller, std::string word, std::vector<std::string>& list);
// Add to Dictionary without asking: the word goes into the default user dictionary (the user
// dictionaries open). False when there is none or adding failed; failed tells which.
bool AddWordToDefaultDictionary(CSpeller& speller, const CSpellerSettings& settings, const std::string& word,
                                bool& failed);
// Replaces text[start, end] by choice as one undo step "word replacement"; a selection then
// covers the choice.
void ReplaceWordWithChoice(CDocData* doc, int32_t start, int32_t end, const std::string& choice);
