/*
 * Makes a document, topic or file that belongs to no topic yet, starting from the entries of
 * CElementData::DefaultTemplates. Each maker falls back to a plain new object when its template is
 * absent or of another kind, so the caller gets an object either way and owns it.
 * FindLastVisibleDocument stands apart: it walks a topic's shown children recursively.
 */
#include "views/ItemCreation.h"

#include <ctime>

#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "document/DocSettings.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "views/ItemSummary.h"

namespace {

// Children list of the selector's view of a topic.
constexpr int kShownChildren = 4;

void FillStampsNow(CElementData& item, std::time_t now)
{
    item.FillStampMarkers(MakeStampValues(CElementData::CurrentElement, theDocSettings.dateLongFormat != 0,
                                          theDocSettings.showSeconds != 0, now));
}

// A copy of a template is writable and made now.
void PrepareTemplateCopy(CElementData& copy, std::time_t now)
{
    copy.SetReadOnly(false);
    copy.SetCreatedTimeRaw(CTime(now));
}

} // namespace

CDocData* NewDocumentElement()
{
    if (CElementData* templ = CElementData::DefaultTemplates[DEFTPL_NOTE]) {
        CElementData* copy = templ->Clone();
        if (CDocData* note = copy ? copy->AsDocument() : nullptr) {
            const std::time_t now = std::time(nullptr);
            PrepareTemplateCopy(*note, now);
            FillStampsNow(*note, now);
            return note;
        }
        ASSERT_FAILED();
        // The clone is of another kind and nothing else holds it, so it goes before the plain
        // document is made.
        delete copy;
    }
    return new CDocData;
}

CCollectionData* NewTopicElement()
{
    CElementData* made = CopyOfDefaultTemplate(DEFTPL_TOPIC);
    if (made)
        FillStampsNow(*made, std::time(nullptr));
    CCollectionData* topic = made ? made->AsCollection() : nullptr;
    if (made && !topic) {
        ASSERT_FAILED();
        delete made;
    }
    if (!topic)
        topic = new CCollectionData;
    // Cleared on both paths, because a copied template may carry the flag.
    topic->SetTopicFlag(CCollectionData::TF_OVERSTUFF, false);
    return topic;
}

CFileData* NewFileElement()
{
    // The template used here is a topic, and its clone would be a topic too, so the file is
    // constructed from it instead of cloned.
    CElementData* templ = CElementData::DefaultTemplates[DEFTPL_TOPIC];
    CCollectionData* topic = templ ? templ->AsCollection() : nullptr;
    if (!topic)
        return new CFileData;
    auto* file = new CFileData(*topic);
    PrepareTemplateCopy(*file, std::time(nullptr));
    return file;
}

CElementData* FindLastVisibleDocument(CElementData* item)
{
    ASSERT(item);
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic)
        return nullptr;
    for (int i = topic->GetLastVisibleChild(kShownChildren); i >= 0;
         i = topic->GetPrevVisibleChild(i, kShownChildren)) {
        CElementData* child = topic->GetChild(i, kShownChildren);
        if (!child)
            continue;
        // Searching inside first means that a child counts itself only when nothing below it does.
        if (CElementData* inside = FindLastVisibleDocument(child))
            return inside;
        if (child->AsDocument())
            return child;
    }
    return nullptr;
}
