/*
 * Keeps a filter's condition, searched fields and actions, stores them in archives of several
 * versions, and decides whether an e-mail matches. A filter stands in the registry of mail rules
 * at a place set by its priority, so code that changes the priority must register it again. For a
 * match, the chosen fields are read through CMessageTexts, the condition comes parsed from
 * GetParsedCondition, and MatchesTexts applies the match mode to the result. Header texts alone
 * can be tested as well, and a caption is compared without parsing the condition.
 */
#include "deliveries_news/EMailFilter.h"

#include <vector>

#include "deliveries_news/FilterCondition.h"
#include "email/MailRules.h"
#include "document/DocData.h"
#include "foundation/RtfString.h"
#include "forms/HtmlField.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/CompactInt.h"

KV_IMPLEMENT_SERIAL(CEMailFilterData, CCollectionData, VERSIONABLE_SCHEMA | kEMailFilterSchema)

namespace {

constexpr int kVersionWaitOnly = 'O';
// 'P' records carry no wait hours.
constexpr int kVersionAction = 'Q';
constexpr int kVersionConfirm = 'R';

// Layout of the 16-bit word in the record: match mode in bits 0 to 7, priority in bits 10 to 13,
// single flags in the rest. Mode 1, case-sensitive, priority 5 gives 1 + 256 + 5 * 1024 = 5377.
// Stored records depend on these positions.
enum PackedBit : uint16_t {
    PackedMatchMode = 0x00FF,
    PackedCaseSensitive = 1u << 8,
    PackedShowTodo = 1u << 9,
    PackedPriorityShift = 10,
    PackedPriority = 0xFu << PackedPriorityShift,
    PackedFlag1 = 1u << 14,
    PackedDelete = 1u << 15,
};

// 'O' < 'P' < 'Q', so a plain version >= 'O' would let 'P' in, read two numbers that its records
// lack and misplace everything after them.
bool HasWaitHours(int version) { return version == kVersionWaitOnly || version >= kVersionAction; }

// Whether a document's text holds a character besides its commands and its end marker.
bool HoldsCharacters(const std::string& text)
{
    // Commands are stepped over whole, so that their own bytes do not pass for characters. When no
    // length can be told the step is 1, which keeps the loop moving.
    for (size_t i = 0; i < text.size();) {
        if (text[i] == kCmdStart) {
            const int32_t length = CommandLength(std::string_view(text).substr(i));
            i += length > 0 ? size_t(length) : 1;
            continue;
        }
        if (text[i] != kEndMarker)
            return true;
        ++i;
    }
    return false;
}

// The stored text of a field child: a text field's text, an HTML field's HTML. A field without
// a character gives no text, so it adds nothing to the searched texts.
std::string FieldText(CCollectionData* email, const char* caption)
{
    CElementData* field = email->FindChildByCaption(caption, 0, 1, true);
    if (!field)
        return {};
    if (CDocData* document = field->AsDocument())
        return HoldsCharacters(document->GetTextRef()) ? document->GetTextRef() : std::string();
    if (auto* html = dynamic_cast<CHTMLField*>(field))
        return html->GetHtml();
    return {};
}

} // namespace

CEMailFilterData::CEMailFilterData()
{
    // The defaults come before the registration because the priority decides the filter's place
    // among the rules.
    SetDefaults();
    RegisterMailRule(this);
}

CEMailFilterData::~CEMailFilterData() { UnregisterMailRule(this); }

CEMailFilterData::CEMailFilterData(const CEMailFilterData& source)
    : CCollectionData(source), CAutoConfirmDelivery(source), CSoundConfirmation(source)
{
    // Copied before the filter is registered, so CopyFrom does not register it and the one
    // registration below already uses the copied priority.
    CopyFrom(source);
    RegisterMailRule(this);
}

bool CEMailFilterData::PrepareForDeletion(bool reentering)
{
    const bool answer = CCollectionData::PrepareForDeletion(reentering);
    // Reentering puts the filter back among the rules, so a filter whose deletion is taken back
    // works again; otherwise it leaves them before the object itself is destroyed.
    if (reentering)
        RegisterMailRule(this);
    else
        UnregisterMailRule(this);
    return answer;
}

// The new-message action and the answer to confirmation requests come from the program's current
// settings, so two filters made at different times can start out differently.
void CEMailFilterData::SetDefaults()
{
    m_nMatchMode = 0;
    m_nFields = 0;
    m_nActions = 0;
    m_nPriority = 5;
    m_nNewMessageAction = DefaultNewMessageAction();
    m_nWaitHours = 0;
    m_nHoursLeft = 0;
    m_nConfirmRequests = DeliveriesNewsHost().options.Get().ConfirmRequestsAnswer();
    m_strCondition.clear();
    m_strReplyText.clear();
    m_strForwardTo.clear();
    m_nFlags = 0;
    m_nAutoConfirm = 0;
}

void CEMailFilterData::ResetContents()
{
    CCollectionData::ResetContents();
    SetDefaults();
    // The defaults set the priority back to 5, so the filter has to be placed again.
    RegisterMailRule(this);
}

CElementData* CEMailFilterData::CreateSameType() const
{
    auto* filter = new CEMailFilterData;
    filter->CopyFrom(*this);
    return filter;
}

void CEMailFilterData::CopyFrom(const CEMailFilterData& other)
{
    m_nMatchMode = other.m_nMatchMode;
    m_nFields = other.m_nFields;
    // Only these two flags are taken over; the target's other flags, FlagBit2 among them, stay as
    // they were.
    m_nFlags = (m_nFlags & ~uint32_t(FlagCaseSensitive | FlagBit1)) | (other.m_nFlags & (FlagCaseSensitive | FlagBit1));
    m_nActions = other.m_nActions;
    // Compared before the assignment below, after which the old priority is gone.
    const bool newPriority = m_nPriority != other.m_nPriority;
    m_nPriority = other.m_nPriority;
    m_strCondition = other.m_strCondition;
    m_strReplyText = other.m_strReplyText;
    m_strForwardTo = other.m_strForwardTo;
    m_nNewMessageAction = other.m_nNewMessageAction;
    m_nWaitHours = other.m_nWaitHours;
    m_nConfirmRequests = other.m_nConfirmRequests;
    m_nAutoConfirm = other.m_nAutoConfirm;
    // A priority changed places the filter anew.
    if (newPriority && IsMailRuleRegistered(this))
        RegisterMailRule(this);
}

void CEMailFilterData::CopyAttributes(CElementData* other)
{
    CCollectionData::CopyAttributes(other);
    CEMailFilterData* filter = other ? other->AsEMailFilter() : nullptr;
    ASSERT(filter != nullptr);
    if (filter)
        CopyFrom(*filter);
}

bool CEMailFilterData::IsSameAs(CElementData* other)
{
    if (!CCollectionData::IsSameAs(other))
        return false;
    CEMailFilterData* filter = other->AsEMailFilter();
    return filter && m_strCondition == filter->m_strCondition && m_nMatchMode == filter->m_nMatchMode &&
           m_nFields == filter->m_nFields &&
           (m_nFlags & FlagCaseSensitive) == (filter->m_nFlags & FlagCaseSensitive) &&
           m_nActions == filter->m_nActions && m_strReplyText == filter->m_strReplyText &&
           m_strForwardTo == filter->m_strForwardTo && m_nNewMessageAction == filter->m_nNewMessageAction &&
           m_nPriority == filter->m_nPriority;
}

void CEMailFilterData::GetSearchText(std::string& out)
{
    // Line breaks keep the texts apart, so a searched word cannot arise from the end of one and
    // the start of the next.
    out = m_strCondition + "\n" + m_strReplyText + "\n" + m_strForwardTo + "\n" + m_strSoundFile;
}

int32_t CEMailFilterData::GetArchiveSize()
{
    CElementLocker lock(this);
    // Without the lock the answer is 0, which therefore does not describe an empty filter.
    if (!lock.Lock(100))
        return 0;
    size_t size = size_t(CCollectionData::GetArchiveSize()) + 4 + 26;
    for (const std::string* text : {&m_strCondition, &m_strReplyText, &m_strForwardTo, &m_strSoundFile})
        size += ArchiveStringSize(*text);
    return int32_t(size);
}

int32_t CEMailFilterData::GetMemorySize(bool countSelf)
{
    size_t size = size_t(CCollectionData::GetMemorySize(false)) + (countSelf ? 396 : 0);
    for (const std::string* text : {&m_strCondition, &m_strReplyText, &m_strForwardTo, &m_strSoundFile})
        size += text->size();
    return int32_t(size);
}

// Storing and reading must keep the same order and the same version tests, since the record has no
// marks between its values. On reading, a value that an older record lacks keeps what the object
// already had.
void CEMailFilterData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CCollectionData::Serialize(ar);
        const int version = GetWriteVersion();
        ar << m_nFields;
        uint16_t packed = uint16_t(m_nMatchMode & PackedMatchMode);
        if (m_nFlags & FlagCaseSensitive)
            packed |= PackedCaseSensitive;
        if (m_nNewMessageAction == 0)
            packed |= PackedShowTodo;
        // Four bits hold priorities 0 to 15; a larger one would lose its upper bits, 16 becoming
        // 0.
        packed |= uint16_t((m_nPriority & 0xF) << PackedPriorityShift);
        if (m_nFlags & FlagBit1)
            packed |= PackedFlag1;
        if (m_nNewMessageAction == 3)
            packed |= PackedDelete;
        ar << packed << m_strCondition;
        ar << m_nActions << m_strReplyText << m_strForwardTo;
        // The packed bits tell only actions 0 and 3 apart from the rest, and the rest reads back
        // as 2. Action 1 therefore survives only through this full number.
        if (version >= kVersionAction)
            WriteInt32(ar, m_nNewMessageAction);
        if (HasWaitHours(version)) {
            WriteInt32(ar, (m_nFlags & FlagBit2) ? 1 : 0);
            WriteInt32(ar, m_nWaitHours);
        }
        if (version >= kVersionConfirm)
            WriteInt32(ar, m_nConfirmRequests);
        SerializeAutoConfirm(ar, version);
        SerializeSound(ar, version);
        return;
    }

    const int version = RecordReadVersion();
    // The class record's schema, taken before the children's records replace it.
    const UINT stored = ar.GetObjectSchema();
    // Records of the newer versions, and those for which no schema is known, are read as the
    // current schema. Only an older record with a known schema can skip the parts tested below.
    const unsigned schema = (version >= KvbFirstTypeCodeVersion || stored == UINT(-1)) ? kEMailFilterSchema : stored;
    CCollectionData::Serialize(ar);
    ar >> m_nFields;
    uint16_t packed = 0;
    ar >> packed >> m_strCondition;
    m_nMatchMode = packed & PackedMatchMode;
    m_nFlags = (packed & PackedCaseSensitive) ? (m_nFlags | FlagCaseSensitive) : (m_nFlags & ~uint32_t(FlagCaseSensitive));
    if (schema >= 2) {
        m_nNewMessageAction = (packed & PackedShowTodo) ? 0 : (packed & PackedDelete) ? 3 : 2;
        m_nFlags = (packed & PackedFlag1) ? (m_nFlags | FlagBit1) : (m_nFlags & ~uint32_t(FlagBit1));
    }
    if (schema >= 3)
        m_nPriority = (packed & PackedPriority) >> PackedPriorityShift;
    ar >> m_nActions >> m_strReplyText;
    if (schema > 0)
        ar >> m_strForwardTo;
    if (version >= kVersionAction)
        m_nNewMessageAction = ReadInt32(ar);
    if (HasWaitHours(version)) {
        m_nFlags = ReadInt32(ar) ? (m_nFlags | FlagBit2) : (m_nFlags & ~uint32_t(FlagBit2));
        m_nWaitHours = ReadInt32(ar);
        // The hours left are not in the record, so after reading they start again at the full
        // wait.
        m_nHoursLeft = m_nWaitHours;
    }
    if (version >= kVersionConfirm)
        m_nConfirmRequests = ReadInt32(ar);
    SerializeAutoConfirm(ar, version);
    SerializeSound(ar, version);
    // The priority read places the filter anew.
    if (IsMailRuleRegistered(this))
        RegisterMailRule(this);
}

namespace {

// The order matters: CMessageTexts keeps its texts by these indexes, and MatchesHeaderTexts lists
// its five texts in the same order, with the message last because it has none for it.
const struct {
    uint32_t bit;
    const char* caption;
} kSearchedFields[] = {{CEMailFilterData::FieldTo, "To"},           {CEMailFilterData::FieldFrom, "From"},
                       {CEMailFilterData::FieldSubject, "Subject"}, {CEMailFilterData::FieldCc, "CC"},
                       {CEMailFilterData::FieldReplyTo, "Reply To"}, {CEMailFilterData::FieldMessage, "Message"}};

} // namespace

// Reads each field from the e-mail at most once and keeps it in two forms, as written and
// upper-cased. The upper-case form is made from the first, so that one is filled even when only
// the other is asked for. Filters tested with the same CMessageTexts share this work. Without an
// e-mail the texts are empty.
const mailfilter::CSearchedText& CEMailFilterData::CMessageTexts::Get(int i, bool caseSensitive)
{
    const int form = caseSensitive ? 0 : 1;
    if (!m_read[0][i]) {
        m_texts[0][i] = m_email ? FieldText(m_email, kSearchedFields[i].caption) : std::string();
        m_searched[0][i].Prepare(m_texts[0][i]);
        m_read[0][i] = true;
    }
    if (form == 1 && !m_read[1][i]) {
        m_texts[1][i] = UpperCaseText(m_texts[0][i]);
        m_searched[1][i].Prepare(m_texts[1][i]);
        m_read[1][i] = true;
    }
    return m_searched[form][i];
}

std::shared_ptr<const mailfilter::CParsedFilterCondition> CEMailFilterData::GetParsedCondition() const
{
    const bool caseSensitive = (m_nFlags & FlagCaseSensitive) != 0;
    std::shared_ptr<const mailfilter::CParsedFilterCondition> parsed = m_parsed.load();
    // The parsed form carries the condition and case setting it was made from, so an edit of
    // either is noticed here and needs no reset elsewhere. Callers hold a shared pointer, so their
    // copy stays valid when another one replaces it.
    if (!parsed || parsed->IsCaseSensitive() != caseSensitive || parsed->GetCondition() != m_strCondition) {
        parsed = std::make_shared<const mailfilter::CParsedFilterCondition>(m_strCondition, caseSensitive);
        m_parsed.store(parsed);
    }
    return parsed;
}

bool CEMailFilterData::MatchesTexts(const mailfilter::CParsedFilterCondition& condition,
                                    const mailfilter::CSearchedText* texts, size_t count) const
{
    // A condition without a word to look for matches nothing, whatever the match mode.
    if (!condition.HasTerms())
        return false;
    const bool value = condition.Evaluate(texts, count);
    return m_nMatchMode == 1 ? !value : value;
}

bool CEMailFilterData::Matches(CCollectionData* email)
{
    CMessageTexts texts(email);
    return Matches(texts);
}

bool CEMailFilterData::Matches(CMessageTexts& texts)
{
    const auto condition = GetParsedCondition();
    mailfilter::CSearchedText searched[std::size(kSearchedFields)];
    size_t count = 0;
    for (int i = 0; i < int(std::size(kSearchedFields)); ++i)
        if (m_nFields & kSearchedFields[i].bit)
            searched[count++] = texts.Get(i, condition->IsCaseSensitive());
    return MatchesTexts(*condition, searched, count);
}

bool CEMailFilterData::MatchesHeaderTexts(const std::string& from, const std::string& to, const std::string& subject,
                                          const std::string& cc, const std::string& replyTo)
{
    // Only header texts are known here: a filter that searches the message text cannot tell.
    if (m_nFields & FieldMessage)
        return false;
    const auto condition = GetParsedCondition();
    // Each position must fit the same row of kSearchedFields, whose bit decides whether the text
    // is used.
    const std::string* given[] = {&to, &from, &subject, &cc, &replyTo};
    std::string prepared[5];
    mailfilter::CSearchedText searched[5];
    size_t count = 0;
    for (int i = 0; i < 5; ++i)
        if (m_nFields & kSearchedFields[i].bit) {
            // Upper-cased here because the parsed condition is compared in the form its case
            // setting asks for, as CMessageTexts does for whole e-mails.
            prepared[count] = condition->IsCaseSensitive() ? *given[i] : UpperCaseText(*given[i]);
            searched[count].Prepare(prepared[count]);
            ++count;
        }
    return MatchesTexts(*condition, searched, count);
}

bool CEMailFilterData::MatchesCaption(const std::string& caption) const
{
    const bool caseSensitive = (m_nFlags & FlagCaseSensitive) != 0;
    const std::string text = caseSensitive ? caption : UpperCaseText(caption);
    const std::string condition = caseSensitive ? m_strCondition : UpperCaseText(m_strCondition);
    // The condition is taken literally as one piece of text, so any operators in it are looked for
    // as characters. An empty condition is found in every caption: it matches, except in mode 1,
    // where it does not.
    const bool contains = text.find(condition) != std::string::npos;
    return m_nMatchMode == 1 ? !contains : contains;
}
