#include "foundation/UPDialogRecord.h"

#include "platform/UiBridge.h"

void CUPDialogRecord::SetProgress(int position) const
{
    PostToUiThread([shared = m_shared, position] {
        if (shared->showProgress)
            shared->showProgress(position);
    });
}

void CUPDialogRecord::SetText(const std::string& text) const
{
    PostToUiThread([shared = m_shared, text] {
        if (shared->showText)
            shared->showText(text);
    });
}
