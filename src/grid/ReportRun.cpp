#include "grid/ReportRun.h"

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/CollectionMerge.h"
#include "document/DocData.h"
#include "elements/PrintContext.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/WaitCursor.h"
#include "grid/EReport.h"
#include "grid/GridHost.h"
#include "topics/CollData.h"
#include "views/ItemCreation.h"
#include "views/ItemSummary.h"

const char kReportEMailWaits[] = "Reports cannot be sent as e-mails yet.";

namespace {

// Documents are printed from here: a document needs a parent for its print settings.
CCollectionData& HoldingTopic()
{
    static CCollectionData* holding = new CCollectionData;
    return *holding;
}

bool PrintHeld(CDocData* document, CPrintContext& print, bool& first)
{
    CCollectionData& holding = HoldingTopic();
    holding.AppendChild(document);
    bool ok = first || print.NewPage();
    first = false;
    ok = ok && document->Print(print);
    holding.RemoveChild(document, false);
    return ok;
}

// The records of a joined run: the first document, whose text the later ones extend. The text
// is gathered apart and given to the document once at the end.
class CJoinedDocument
{
public:
    void Append(std::unique_ptr<CDocData> next)
    {
        if (!m_document) {
            m_document = std::move(next);
            m_text = m_document->GetText();
            return;
        }
        if (!m_text.empty() && m_text.back() == kEndMarker)
            m_text.pop_back();
        if (!m_text.empty() && m_text.back() != '\r')
            m_text += '\r';
        m_text += next->GetText();
    }
    // The joined document with its whole text; null when nothing was joined.
    std::unique_ptr<CDocData> Take()
    {
        if (m_document && m_document->GetText() != m_text)
            m_document->SetText(m_text, false);
        return std::move(m_document);
    }

private:
    std::unique_ptr<CDocData> m_document;
    std::string m_text;
};

// The nearest ancestor from the parent up that is not a form.
CCollectionData* InsertionTopic(CElementData* item)
{
    for (CCollectionData* topic = item->GetParent(); topic; topic = topic->GetParent())
        if (!topic->AsForm())
            return topic;
    return nullptr;
}

ReportViewSyncLock theViewSyncLock = nullptr;
ReportChildWindowsCloser theChildWindowsCloser = nullptr;

class CViewSyncLock
{
public:
    void Lock()
    {
        if (theViewSyncLock)
            theViewSyncLock(true);
        m_locked = true;
    }
    ~CViewSyncLock()
    {
        if (m_locked && theViewSyncLock)
            theViewSyncLock(false);
    }

private:
    bool m_locked = false;
};

// Puts the template's text back however the run ends.
class CSavedText
{
public:
    explicit CSavedText(CDocData& doc) : m_doc(doc), m_text(doc.GetText()) {}
    ~CSavedText()
    {
        if (m_doc.GetText() != m_text)
            m_doc.SetText(m_text, false);
    }

private:
    CDocData& m_doc;
    std::string m_text;
};

const char* const kHeaderCaptions[CReportData::kAsideCount] = {"To", "CC", "BCC", "Subject"};

// One of the report's header fields merged record by record.
struct CHeaderMerge {
    std::string caption;
    std::unique_ptr<CMailMergeContext> context;
};

CDocData* HeaderFieldOf(CElementData* mail, const std::string& caption)
{
    CCollectionData* fields = mail ? mail->AsCollection() : nullptr;
    CElementData* field = fields ? fields->FindChildByCaption(caption, 0, 1, true) : nullptr;
    return field ? field->AsDocument() : nullptr;
}

std::string FieldValue(CDocData& field)
{
    std::string text = field.GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
    StripFormatting(text);
    return text;
}

// A merged value as one header line: line ends and NUL bytes become blanks (a value must not
// start a header of its own), the end marker and the blanks around it go.
std::string MendHeaderValue(std::string value)
{
    for (char& c : value)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    std::erase(value, kEndMarker);
    const size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// The header context's next record into the e-mail's field of its caption (none: the record is
// skipped); with accumulate a different value already there stays in front, joined by "; ".
void MergeHeaderField(CHeaderMerge& header, CElementData* mail, bool accumulate)
{
    int flag = CMailMergeContext::kRecord;
    std::unique_ptr<CDocData> merged(header.context->Next(flag));
    CDocData* field = HeaderFieldOf(mail, header.caption);
    if (!merged || !field)
        return;
    std::string value = MendHeaderValue(FieldValue(*merged));
    const std::string current = MendHeaderValue(FieldValue(*field));
    if (accumulate && !current.empty() && current != value)
        value = value.empty() ? current : current + "; " + value;
    field->SetText(value, false);
}

void CopyHeaderField(CElementData* from, CElementData* to, const std::string& caption)
{
    CDocData* source = HeaderFieldOf(from, caption);
    CDocData* target = HeaderFieldOf(to, caption);
    if (!source || !target)
        return;
    const std::string value = MendHeaderValue(FieldValue(*source));
    if (!value.empty())
        target->SetText(value, false);
}

// The header fields of a report sent as e-mails, each merged beside the text; the subject's
// stamps are filled, its text kept to be restored.
void StartHeaderMerges(CReportData& report, CElementData* item, std::vector<CHeaderMerge>& headers,
                       std::optional<CSavedText>& savedSubject)
{
    for (int slot = 0; slot < CReportData::kAsideCount; ++slot) {
        CElementData* field = report.FindChildByCaption(kHeaderCaptions[slot], 0, 1, true);
        if (!field)
            field = report.GetAsideField(slot);
        CDocData* doc = field ? field->AsDocument() : nullptr;
        if (!doc || MendHeaderValue(FieldValue(*doc)).empty())
            continue;
        if (slot == CReportData::kSubject) {
            savedSubject.emplace(*doc);
            doc->FillStampMarkers(MakeStampValues(doc, false, false, std::time(nullptr)));
        }
        std::unique_ptr<CMailMergeContext> header(CreateMergeContext(item, doc));
        if (header && header->Start())
            headers.push_back({kHeaderCaptions[slot], std::move(header)});
    }
}

// Where the merged records go that are not printed one by one: joined into one document, one
// e-mail each, or one note each into the result topic.
struct CReportOutput {
    bool join;
    bool toEMail;
    IReportEMails& mails;
    CElementData* target;
    CElementData* headerMail;
    std::vector<CHeaderMerge>& headers;
    CCollectionData& result;
    CJoinedDocument& joining;

    void File(std::unique_ptr<CDocData> document)
    {
        if (join) {
            for (CHeaderMerge& header : headers)
                MergeHeaderField(header, headerMail, true);
            joining.Append(std::move(document));
        } else if (toEMail) {
            std::unique_ptr<CElementData> mail(mails.MakeReportEMail(*document, target));
            if (!mail)
                return;
            for (CHeaderMerge& header : headers)
                MergeHeaderField(header, mail.get(), false);
            result.InsertChild(0, mail.release(), false);
        } else {
            // Each record goes in at the top: the topic lists them from the last, so the first
            // record ends up on top in the Selector.
            result.InsertChild(0, document.release(), false);
        }
    }

    // What the report gives: the joined document (as one e-mail when sent), else the topic of
    // the records; null when the joined e-mail could not be made.
    std::unique_ptr<CElementData> Finish(std::unique_ptr<CDocData> joined, std::unique_ptr<CCollectionData> topic)
    {
        std::unique_ptr<CElementData> answer;
        if (join && toEMail) {
            answer.reset(joined ? mails.MakeReportEMail(*joined, target) : nullptr);
            if (!answer)
                return nullptr;
            CopyHeaderField(headerMail, answer.get(), "To");
            CopyHeaderField(headerMail, answer.get(), "Subject");
        } else if (join) {
            answer = std::move(joined);
        } else {
            answer = std::move(topic);
        }
        return answer;
    }
};

// The finished report to the clipboard or into the item's topic at its current child.
bool DeliverReport(std::unique_ptr<CElementData> answer, int destination, CElementData* item)
{
    if (destination == CReportData::kClipboard)
        return answer->Copy();
    CCollectionData* topic = InsertionTopic(item);
    if (!topic)
        return false;
    const int at = std::max(0, topic->GetCurrentChildIndex(2));
    if (topic->InsertChildWithClones(at, answer.get(), true, 1, 1) < 0)
        return false;
    answer.release();
    return true;
}

} // namespace

void SetReportViewSyncLock(ReportViewSyncLock lock) { theViewSyncLock = lock; }

void SetReportChildWindowsCloser(ReportChildWindowsCloser closer) { theChildWindowsCloser = closer; }

bool CanFeedReports(CElementData* item)
{
    return item && (item->AsRecord() || item->AsDatabase() || item->AsCollection() || item->AsDocument()) &&
           !item->AsReport();
}

bool RunReport(CElementData* item, int reportIndex, bool join, bool plain, CPrintContext* print)
{
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    if (!item || !item->GetParent())
        return false;
    CReportData* report = GetReportAt(reportIndex);
    CElementData* field = report ? report->GetReportTextField() : nullptr;
    CDocData* pattern = field ? field->AsDocument() : nullptr;
    if (!pattern)
        return false;
    const int destination = report->GetDestination();
    const bool toEMail = destination == CReportData::kEMail;
    if (toEMail && !GridHost().reportEMails.IsAnswered()) {
        SafeMessageBox(kReportEMailWaits, Msg::Ok);
        return false;
    }
    if (destination == CReportData::kPrinter && !print)
        return false;
    std::unique_ptr<CMailMergeContext> context(CreateMergeContext(item, pattern));
    if (!context)
        return false;
    CMailMergeContext::SetSeparator(report->GetMarker(), join);
    context->SetPlainText(plain);

    CSavedText savedPattern(*pattern);
    pattern->FillStampMarkers(MakeStampValues(pattern, false, false, std::time(nullptr)));
    if (!context->Start())
        return false;
    CViewSyncLock viewSync;
    if (destination == CReportData::kPrinter) {
        if (theChildWindowsCloser)
            theChildWindowsCloser(item->GetParent());
        viewSync.Lock();
    }

    // E-mails: the Delivery above the item addresses them; the report's header fields are
    // merged record by record beside the text.
    IReportEMails& mails = GridHost().reportEMails.Get();
    CElementData* target = toEMail ? item->GetEnclosingDelivery() : nullptr;
    std::unique_ptr<CElementData> headerMail;
    std::vector<CHeaderMerge> headers;
    std::optional<CSavedText> savedSubject;
    if (toEMail) {
        headerMail.reset(mails.NewStandardEMail());
        StartHeaderMerges(*report, item, headers, savedSubject);
    }

    COurWaitCursor wait("Merging...", 220);
    std::unique_ptr<CCollectionData> result(NewTopicElement());
    result->SetCaption("Report ...");
    CJoinedDocument joining;
    CReportOutput output{join, toEMail, mails, target, headerMail.get(), headers, *result, joining};
    bool produced = false, first = true;
    int flag = CMailMergeContext::kRecord;
    for (;;) {
        std::unique_ptr<CDocData> document(context->Next(flag));
        if (!document) {
            if (flag == CMailMergeContext::kNoRecord) {
                for (CHeaderMerge& header : headers)
                    MergeHeaderField(header, nullptr, false);
                continue;
            }
            break;
        }
        document->CompactCommands();
        document->SetCaret(0);
        produced = true;
        if (destination == CReportData::kPrinter && !join) {
            if (!PrintHeld(document.get(), *print, first)) {
                print->Abort();
                item->MakeCurrent(false, false, 0);
                return false;
            }
            continue;
        }
        wait.CheckDelay();
        output.File(std::move(document));
    }
    if (!produced || flag == CMailMergeContext::kCancelled) {
        if (print)
            print->Abort();
        item->MakeCurrent(false, false, 0);
        return false;
    }
    std::unique_ptr<CDocData> joined = joining.Take();
    if (destination == CReportData::kPrinter) {
        if (joined && !PrintHeld(joined.get(), *print, first)) {
            print->Abort();
            item->MakeCurrent(false, false, 0);
            return false;
        }
        item->MakeCurrent(false, false, 0);
        return print->EndJob();
    }
    std::unique_ptr<CElementData> answer = output.Finish(std::move(joined), std::move(result));
    if (!answer)
        return false;
    return DeliverReport(std::move(answer), destination, item);
}
