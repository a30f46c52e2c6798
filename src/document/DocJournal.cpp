// The power-loss journal's records of a note's text changes: the splices made since the note
// was last recorded, then the note's record without its text, so that typing into a large note
// records what was typed and not the whole note again.
#include <memory>

#include "datafiles/DataFilesHost.h"
#include "document/DocData.h"
#include "platform/Archive.h"

extern thread_local bool theDocRecordWithoutText;

namespace {

constexpr uint32_t kChangesForm = 1;
// A record never claims more splices than a text can hold bytes.
constexpr uint32_t kMaxSplices = 1u << 24;

struct WithoutText
{
    WithoutText() { theDocRecordWithoutText = true; }
    ~WithoutText() { theDocRecordWithoutText = false; }
};

class CNoteJournalChanges : public IJournalChanges
{
public:
    bool Write(CElementData* item, CArchive& ar, uint64_t base) override
    {
        CDocData* note = item->AsDocument();
        return note && note->WriteJournalChanges(ar, base);
    }
    void SetBase(CElementData* item, uint64_t base) override
    {
        if (CDocData* note = item->AsDocument())
            note->SetJournalBase(base);
    }
    CElementData* Read(CElementData* item, CArchive& ar) override
    {
        CDocData* note = item->AsDocument();
        return note ? note->ReadJournalChanges(ar) : nullptr;
    }
};

} // namespace

void RegisterNoteJournalChanges()
{
    static CNoteJournalChanges changes;
    DataFilesHost().journalChanges.Install(&changes);
}

bool CDocData::WriteJournalChanges(CArchive& ar, uint64_t base)
{
    // A text written as something else (sealed, in a file of its own, a field's) has no
    // splices of its own to record.
    if (base == 0 || m_strText.GetChangesBase() != base || !m_strText.ChangesKnown() || IsBoundToExternalFile() ||
        AsField() || IsShownDecrypted())
        return false;
    const std::vector<CTextSplice>& changes = m_strText.GetChanges();
    uint64_t before = m_strText.size();
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        before = before - it->inserted.size() + it->removed;
    ar << GetGuidRaw();
    ar << kChangesForm << static_cast<uint32_t>(before) << static_cast<uint32_t>(m_strText.size())
       << static_cast<uint32_t>(changes.size());
    for (const CTextSplice& s : changes) {
        ar << s.pos << s.removed;
        ar.WriteString(s.inserted);
    }
    WithoutText leave;
    ar.WriteObject(this);
    return true;
}

void CDocData::SetJournalBase(uint64_t base)
{
    m_strText.ResetChanges();
    m_strText.SetChangesBase(base);
}

CElementData* CDocData::ReadJournalChanges(CArchive& ar)
{
    uint32_t form = 0, before = 0, after = 0, count = 0;
    ar >> form >> before >> after >> count;
    if (form != kChangesForm || count > kMaxSplices)
        return nullptr;
    std::vector<CTextSplice> changes(count);
    for (CTextSplice& s : changes) {
        ar >> s.pos >> s.removed;
        ar.ReadString(s.inserted);
    }
    std::unique_ptr<CObject> object;
    {
        WithoutText leave;
        object.reset(ar.ReadObject(KV_RUNTIME_CLASS(CElementData)));
    }
    auto* note = dynamic_cast<CDocData*>(object.get());
    if (!note)
        return nullptr;
    // The changes fit only the text they were counted from.
    std::string text = m_strText.Str();
    if (text.size() != before || !ApplyTextSplices(text, changes) || text.size() != after)
        return nullptr;
    note->m_strText = std::move(text);
    note->RepairAfterLoad();
    object.release();
    return note;
}
