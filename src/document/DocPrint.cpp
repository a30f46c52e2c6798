// The note's printing hooks: it prints, measures and draws through its view (the views answer
// the view link), and offers its selection to the print dialog.
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "elements/PrintContext.h"

namespace {

// Passes running inside one another (a note printed from a report printed from a note...).
int thePrintNesting = 0;
constexpr int kMaxPrintNesting = 16;

} // namespace

std::string CDocData::ExchangeTextForPrint(std::string text)
{
    std::string kept = m_strText.Str();
    m_strText = std::move(text);
    return kept;
}

int CDocData::PrintItem(CPrintContext& context)
{
    if (thePrintNesting >= kMaxPrintNesting)
        return 0;
    ++thePrintNesting;
    const int result = DocumentHost().viewLink.Get().PrintNote(this, context);
    --thePrintNesting;
    return result;
}

void CDocData::MeasureForPrint(CPrintContext& context, int* width, int* height)
{
    DocumentHost().viewLink.Get().MeasureForPrint(this, context, width, height);
}

void CDocData::DrawForPrint(CPrintContext& context, const RECT& rect)
{
    DocumentHost().viewLink.Get().DrawForPrint(this, context, rect);
}

void CDocData::InitPrintScope(CPrintScope& scope)
{
    if (m_nAnchor < 0 || m_nAnchor == m_nCaret)
        return;
    scope.selectionEnabled = scope.selectionChecked = true;
    scope.selectedItemsChecked = false;
}
