// The form's side of a search, of the filter marks and of folders: its fields are searched and
// marked as the form's own content, and a form of fields stays collapsed in the Selector.

#include "elements/SearchQuery.h"
#include "forms/FormData.h"

namespace {

// Changes this one bit and writes all the other layout flags back as they were.
void SetLastFilterResult(CElementData* element, bool on)
{
    const uint32_t flags = element->GetLayoutFlags();
    element->SetLayoutFlagsRaw(on ? flags | LayoutFlag::LastFilterResult : flags & ~LayoutFlag::LastFilterResult);
}

void SetExpandedInFilter(CCollectionData* topic, bool on)
{
    const uint32_t state = topic->GetDisplayState();
    topic->SetDisplayState(on ? state | CCollectionData::DS_EXPANDED_FILTER
                              : state & ~CCollectionData::DS_EXPANDED_FILTER);
}

// A search with neither a text nor styles takes every item in its scope.
bool HasCriteria(CSearchQuery* search)
{
    return search && (!search->GetSearchString().empty() || search->GetKey().HasStyleCriteria());
}

} // namespace

// A child takes part when the search's kind masks take it (IsInSearchScopeTest): an HTML field
// too, which is never searched on its own.
bool CFormData::MarkDueTextTicklers(CCalDate date)
{
    const bool found = CCollectionData::MarkDueTextTicklers(date);
    // Written for both outcomes, so a hit left from an earlier pass is cleared when nothing is
    // due.
    SetStateBits(State::SearchHit1, found);
    return found;
}

int CFormData::MatchSearch(CSearchQuery* search)
{
    if (!search) return 0;
    const bool captions = search->SearchesCaptions();
    const int count = GetChildCount(1);
    if (search->UsesExpression() && search->SearchesTexts()) {
        // One text for the form, so that an expression may meet its terms in different fields.
        std::string text;
        if (captions) text = GetSearchCaption();
        // For an e-mail the children's captions stay out of the combined text, while its own
        // caption and the children's bodies are still searched.
        const bool childCaptions = captions && !AsEMail();
        for (int i = count - 1; i >= 0; --i) {
            CElementData* child = GetChild(i, 1);
            if (!child || !child->IsInSearchScopeTest(search)) continue;
            if (childCaptions) {
                const std::string caption = child->GetDisplayCaption(-1, false);
                if (!caption.empty()) {
                    text += '\n';
                    text += caption;
                }
            }
            text += '\n';
            std::string body;
            if (child->AsDocument())
                child->GetSearchText(body);
            else
                body = child->GetText();
            // A form "Order" with a field "Name" holding "Ann" gives "Order", "Name" and "Ann" on
            // three lines when captions are searched. The line breaks keep the end of one part
            // from running into the start of the next.
            text += body;
        }
        return search->CountMatches(text, this, false);
    }
    // Without an expression the caption and each child are matched separately. With one hit in the
    // caption and 2 and 3 in two fields, a counting search returns 6, while any other returns 1
    // and never looks at the fields.
    int hits = MatchCaption(search);
    if (hits > 0 && !search->IsCountAll()) return hits;
    for (int i = count - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 1);
        if (!child || !child->IsInSearchScopeTest(search)) continue;
        const int found = child->MatchSearch(search);
        if (found <= 0) continue;
        hits += found;
        if (!search->IsCountAll()) break;
    }
    return hits;
}

bool CFormData::MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to)
{
    if (CCollectionData::MatchCaptionDate(search, from, to)) return true;
    // The children's captions are tried only when the form holds nothing but fields. In a mixed
    // form the result of the topic's own test stands.
    if (!HasOnlyFields()) return false;
    for (int i = GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 1);
        if (child && child->MatchCaptionDate(search, from, to)) return true;
    }
    return false;
}

void CFormData::SetFilterMark(bool on)
{
    CCollectionData::SetFilterMark(on);
    // While ApplyFilter runs the topic's pass, the mark stays on the form itself. At any other
    // time it is handed down to every child, fields or not.
    if (m_bApplyingFilter) return;
    for (int i = GetChildCount(1) - 1; i >= 0; --i)
        if (CElementData* child = GetChild(i, 1)) child->SetFilterMark(on);
}

bool CFormData::MarkVisitor(void* arg)
{
    if (!CCollectionData::MarkVisitor(arg)) return false;
    for (int i = GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 1);
        // Children that are not fields are passed over here. The first field that returns false
        // ends the walk and makes the whole result false.
        if (child && IsFormField(child) && !child->MarkVisitor(arg)) return false;
    }
    return true;
}

bool CFormData::ApplyFilter(bool apply, CSearchQuery* filter)
{
    if (!apply) return CCollectionData::ApplyFilter(false, filter);
    const bool inScope = IsInSearchScope(filter);
    if (inScope && MatchesFilter(filter)) {
        // The topic's pass marks the form alone; its children keep their own results.
        m_bApplyingFilter = true;
        CCollectionData::ApplyFilter(true, filter);
        m_bApplyingFilter = false;
        if (IsFilterMarked()) {
            // With no text or style to look for, a marked form takes all its children along,
            // unless the form is itself the base of the filter. A null filter counts as having no
            // criteria.
            const bool everyChild = !HasCriteria(filter) && (!filter || filter->GetBase() != this);
            bool otherMarked = false;
            for (int i = GetChildCount(1) - 1; i >= 0; --i) {
                CElementData* child = GetChild(i, 1);
                if (!child) continue;
                if (everyChild || IsFormField(child))
                    child->SetFilterMark(true);
                else if (child->IsFilterMarked())
                    otherMarked = true;
            }
            SetExpandedInFilter(this, otherMarked);
        }
        return true;
    }
    // A form outside the scope of an adding filter keeps the marks it already has. Otherwise the
    // marks are rewritten: outside the scope they are cleared, and inside it SearchHit1 decides.
    if (inScope || !filter || !(filter->GetFlags() & CSearchQuery::SF_ADD)) {
        const bool mark = inScope && HasState(State::SearchHit1);
        // The guard flag is down here, so this mark also reaches every child. The last-result bit
        // is different: the form gets the mark's value, and its children have theirs cleared.
        SetFilterMark(mark);
        SetLastFilterResult(this, mark);
        for (int i = GetChildCount(1) - 1; i >= 0; --i)
            if (CElementData* child = GetChild(i, 1)) SetLastFilterResult(child, false);
        SetExpandedInFilter(this, false);
    }
    // Both hit bits are set on this path even when the marks were left alone. This has to follow
    // the test of SearchHit1 above, which would otherwise always succeed.
    SetStateBits(State::SearchHit1 | State::SearchHit2, true);
    return true;
}

int CFormData::CountInFolderNamed(const std::string& name, bool countOnly)
{
    if (!HasOnlyFields()) return CCollectionData::CountInFolderNamed(name, countOnly);
    // A form of fields only is counted as a single element, so the result is 0 or 1 and its fields
    // add nothing.
    const bool in = CElementData::IsInFolderNamed(name, countOnly);
    if (!countOnly && IsFilterMarked()) SetExpandedInFilter(this, false);
    return in ? 1 : 0;
}

bool CFormData::ActivateTopic()
{
    CElementData* current = CElementData::CurrentElement;
    // The topic's own activation runs only when the form holds something besides fields and the
    // current element is not one of its fields. Otherwise the parent is activated, and the result
    // tells whether this form is expanded.
    if (!HasOnlyFields() && !(current && IsFormField(current))) return CCollectionData::ActivateTopic();
    m_nCurrentChild = -2;
    if (CElementData* parent = GetParentElement()) parent->ActivateTopic();
    return IsExpandedInCurrentMode();
}

CElementData* CFormData::ResolveGridChild(CElementData* child)
{
    // In a collapsed form the form itself stands in for the child. This holds for any child of a
    // form of fields only, null included, and for the fields of a mixed form.
    if (!HasOnlyFields() && !(child && IsFormField(child))) return CCollectionData::ResolveGridChild(child);
    return IsExpandedInCurrentMode() ? child : this;
}
