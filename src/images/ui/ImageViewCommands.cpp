// The image view's editing commands: the edit-mode group runs only while the item is being
// edited; the image commands make the item enter edit mode first.

#include <wx/event.h>

#include "foundation/ui/MenuCheck.h"
#include "elements/ElemData.h"
#include "foundation/CommandIds.h"
#include "images/ImageCommands.h"
#include "images/ui/ImageDialogsWx.h"
#include "images/ui/ImageImport.h"
#include "images/ui/ImageView.h"

namespace {

// User-interface thread only.
// Set while a command goes on to the view of a freshly loaded copy of the item, once.
bool g_handingOver = false;

} // namespace

bool CImageView::EnterEditModeForCommand(int command)
{
    CElementData* item = GetElement();
    if (!item || m_state.IsEditing())
        return true;
    CElementRef guard(item);
    item->EnterEditMode();
    if (guard.Get())
        return m_state.IsEditing();
    // Entering edit mode may have replaced the item with a copy read anew (a shared file opened
    // for writing): the command goes to that copy's view.
    CElementData* reloaded = CElementData::CurrentElementReloaded ? CElementData::CurrentElement : nullptr;
    auto* view = reloaded ? dynamic_cast<CImageView*>(reloaded->GetView()) : nullptr;
    if (view && !g_handingOver) {
        g_handingOver = true;
        view->RunImageCommand(command);
        g_handingOver = false;
    }
    return false;
}

bool CImageView::RunImageCommand(int command)
{
    if (RunPaintCommand(command))
        return true;
    if (CImageEditCommands::IsImageCommand(command) && !m_commands.GetCommandState(command).enabled)
        return true;
    if (CImageEditCommands::IsImageCommand(command) && !EnterEditModeForCommand(command))
        return true;
    if (IsImageDialogCommand(command)) {
        RunImageDialog(*this, command);
        InvalidateImage();
        ShowStatusText();
        return true;
    }
    if (command == ID_IMAGE_IMPORT) {
        if (!m_state.IsEditing() || !m_commands.GetCommandState(command).enabled)
            return false;
        std::vector<CCompressedImage*> images;
        if (ImportImageFiles(images) && m_commands.PlaceImportedImages(images))
            InvalidateImage();
        return true;
    }
    if (!m_commands.Execute(command))
        return false;
    InvalidateImage();
    return true;
}

bool CImageView::UpdateImageCommand(int command, wxUpdateUIEvent& event)
{
    if (UpdatePaintCommand(command, event))
        return true;
    const CImageCommandState state = m_commands.GetCommandState(command);
    if (!state.handled)
        return false;
    event.Enable(state.enabled);
    if ((command == ID_IMAGE_JPG_FORMAT || command == ID_IMAGE_PNG_FORMAT) && CanShowCheck(event))
        event.Check(state.checked);
    return true;
}
