// A topic on the clipboard: its subtree as text, its element block, and the text export.

#include <memory>

#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "platform/DataSource.h"
#include "platform/File.h"
#include "topics/CollData.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"

namespace {

std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\r')
            out += '\n';
    }
    return out;
}

} // namespace

bool WriteElementBlock(CElementData* element, size_t sizeHint, std::vector<BYTE>& block)
{
    ITopicDataFiles& host = TopicsHost().dataFiles.Get();
    CMemFile file(4096);
    file.SetLength(sizeHint);
    file.SeekToBegin();
    host.SetArchiveErrorCode(0);
    bool written = true;
    {
        CKorvaneArchive ar(&file, CArchive::store, 4096);
        try {
            ar.WriteObject(element);
            ar.Close();
        } catch (const std::exception&) {
            ar.Abort();
            TraceOut("can't put elem in data source\n");
            written = false;
        }
    }
    if (host.GetArchiveErrorCode() != 0) {
        TraceOut("corruption!\n");
        host.SetArchiveErrorCode(0);
        written = false;
    }
    if (!written)
        return false;
    file.SetLength(file.GetPosition());
    block = file.Detach();
    return true;
}

bool CCollectionData::RenderClipboardData(COleDataSource& source, UINT format)
{
    if (format == CF_TEXT) {
        int64_t estimate = GetStoredSize();
        estimate += estimate / 8;
        const bool tooLarge = estimate > kMaxClipboardElementSize;
        if (tooLarge)
            FoundationHost().messages.Get().ShowMessage("Can't copy collection to clipboard as text - data is too large!",
                                         Msg::IconStop);
        std::string text;
        bool exported = false;
        if (GetChildCount(4) > 0 && !tooLarge) {
            text.reserve(size_t(estimate));
            const uint32_t flags = ElementsHost().application.Get().IsFilterModeOn() ? 14 : 6;
            try {
                exported = ExportAsText(text, flags);
            } catch (const std::exception&) {
                TraceOut("Cant put collection into data source as text\n");
                return false;
            }
        }
        if (!exported)
            text = GetCaption();
        return PutTextOnDataSource(source, text);
    }
    if (format == ClipFormats().element && IsArchivingVisibleOnly()) {
        const std::string caption = m_strCaption;
        m_strCaption += "[Filtered]";
        const bool rendered = CElementData::RenderClipboardData(source, format);
        m_strCaption = caption;
        return rendered;
    }
    return CElementData::RenderClipboardData(source, format);
}

bool CCollectionData::ExportAsText(std::string& out, uint32_t flags)
{
    int level = ExportFlag::Level(flags);
    if (flags & ExportFlag::Captions) {
        if (level > 0 && (flags & ExportFlag::TopicCaptions))
            out.append(size_t(level), '\t');
        ++level;
    }
    if (flags & ExportFlag::TopicCaptions) {
        out += GetCaption();
        out += "\r\n";
    }
    const std::string separator =
        (flags & ExportFlag::NoteDelimiter) ? WithCrLf(TopicsHost().settings.Get().GetNoteDelimiter()) : std::string();
    const uint32_t childFlags = ExportFlag::WithLevel(flags, level);
    for (int i = int(m_Children.size()) - 1; i >= 0; --i) {
        CElementData* child = m_Children[size_t(i)];
        if (!child || ((flags & ExportFlag::FilteredOnly) && !child->IsFilterMarked()))
            continue;
        if (!child->ExportAsText(out, childFlags))
            return false;
        if (flags & ExportFlag::NoteDelimiter) {
            out += separator;
            out += "\r\n";
        }
    }
    return true;
}
