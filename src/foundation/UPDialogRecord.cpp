/*
 * Carries progress and text to the user-interface thread through shared state; the default host
 * runs the function synchronously.
 */
#include "foundation/UPDialogRecord.h"

#include "platform/UiBridge.h"

void CUPDialogRecord::SetProgress(int position) const
{
    // The captured pointer keeps the state alive even if this record is gone when the task runs.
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

int IProgressDialogHost::RunProgressDialog(UPDialogFunc function, void* userData, const std::string& /*caption*/,
                                           bool /*cancellable*/)
{
    auto shared = std::make_shared<CUPDialogRecord::Shared>();
    shared->running = true;
    CUPDialogRecord record(shared, userData);
    const int answer = function ? function(record) : 0;
    shared->running = false;
    // Only 1 passes through: a null function's 0, or say 5, becomes 2.
    return answer == 1 ? 1 : 2;
}
