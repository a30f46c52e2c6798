/*
 * Offers the items that can render as files as virtual files on a data source, with one descriptor
 * block listing them.
 */
#include "selector/SelectionFiles.h"

#include "elements/ElemData.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"

int PutItemFilesOnDataSource(COleDataSource& source, const std::vector<CElementData*>& items)
{
    std::vector<CElementData*> files;
    for (CElementData* item : items)
        if (item->CanRenderAsFile())
            files.push_back(item);
    if (files.empty())
        return 0;
    std::vector<BYTE> descriptor(4 + kFileDescriptorSize * files.size(), 0);
    uint32_t count = 0;
    // A failed item does not raise count, so the next one takes over its slot and index.
    for (CElementData* item : files)
        if (item->RenderAsVirtualFile(source, descriptor.data() + 4 + kFileDescriptorSize * count, int(count)))
            ++count;
    if (count == 0)
        return 0;
    // The block opens with the entry count, lowest byte first.
    for (int i = 0; i < 4; ++i)
        descriptor[size_t(i)] = BYTE(count >> (8 * i));
    source.CacheGlobalData(RegisterClipboardFormat("FileGroupDescriptor"), std::move(descriptor));
    return int(count);
}
