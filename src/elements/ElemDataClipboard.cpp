// The clipboard rendering of one item, putting it on the clipboard, and its plain-text export.

#include <atomic>
#include <memory>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/DataSource.h"
#include "platform/UiBridge.h"

namespace {

bool RefuseAsTooLarge()
{
    FoundationHost().messages.Get().ShowMessage("Data is too large!", Msg::IconStop);
    return false;
}

} // namespace

bool IElementMakers::WriteClipboardBlock(CElementData* /*element*/, size_t /*sizeHint*/, std::vector<BYTE>& /*block*/)
{
    ASSERT_FAILED();
    return false;
}

bool CElemClipboardOps::RenderClipboardData(COleDataSource& source, UINT format)
{
    auto& self = *Self();
    if (format == CF_TEXT)
        return PutTextOnDataSource(source, self.GetCaption());
    if (format != ClipFormats().element)
        return true;

    const int64_t estimate = int64_t(GetStoredSize()) + 1024;
    if (estimate > kMaxClipboardElementSize)
        return RefuseAsTooLarge();
    // The copy carries its data file's context ids, so that a paste can map its contexts.
    const bool idsForCopy = self.m_pContextIDs == nullptr;
    if (idsForCopy)
        self.CaptureFileContextIds(&self);
    std::vector<BYTE> block;
    const bool written = ElementsHost().makers.Get().WriteClipboardBlock(&self, size_t(estimate), block);
    if (idsForCopy)
        self.ClearContextIds();
    if (!written)
        return RefuseAsTooLarge();

    source.CacheGlobalData(format, std::move(block));
    PutArchiveVersionOnSource(source, -1);
    PutItemTypeOnDataSource(source, GetTypeCode());
    return true;
}

bool CElementData::PutIntoDataSource(COleDataSource& source)
{
    ASSERT(IsUiThread());
    CThreadContextScope copying(IsCopying, SetCopying, 1);
    const bool rendered = RenderClipboardData(source, ClipFormats().element);
    if (rendered) {
        RenderClipboardData(source, AsImage() ? CF_DIB : CF_TEXT);
        if (HasFormattedText())
            RenderClipboardData(source, ClipFormats().formattedText);
    }
    return rendered;
}

bool CElemClipboardOps::Copy()
{
    auto source = std::make_unique<COleDataSource>();
    if (!Self()->PutIntoDataSource(*source))
        return false;
    if (!COleDataSource::SetClipboard(std::move(source))) {
        TraceOut("CElementData::Copy failed\n");
        return false;
    }
    SetClipboardItemsPasted(true);
    return true;
}

bool CElemClipboardOps::Cut()
{
    auto& self = *Self();
    CThreadContextScope cutting(IsCutting, SetCutting, 1);
    if (!Copy())
        return false;
    if (self.m_pParent)
        self.m_pParent->DeleteChildWithConfirm(&self, true);
    return true;
}

void WriteTextBlock(std::string& out, std::string_view text)
{
    out += text;
    const bool endsWithLineEnd = !text.empty() && (text.back() == '\r' || text.back() == '\n');
    if (!endsWithLineEnd || text == "\n")
        out += "\r\n";
}

bool CElemPrintOps::ExportAsText(std::string& out, uint32_t flags)
{
    if ((flags & ExportFlag::Captions) && !Self()->m_strCaption.empty()) {
        out.append(size_t(ExportFlag::Level(flags)), '\t');
        out += Self()->m_strCaption;
        out += "\r\n";
    }
    WriteTextBlock(out, GetText());
    return true;
}
