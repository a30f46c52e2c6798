/*
 * Loads a data file through the model and scans its direct children for a form by caption, handing
 * back that form's lock.
 */
#include "FieldMovingProgramFiles.h"

#include "ProgramFixtureFiles.h"
#include "datafiles/FileData.h"
#include "forms/FormData.h"

namespace program_test {

bool ReadFormFieldLock(const std::string& path, const std::string& caption, bool& locked)
{
    PrepareModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray())
        if (CFormData* form = child ? child->AsForm() : nullptr; form && form->GetCaption() == caption) {
            // The caller's value stays untouched on each path that returns false.
            locked = form->GetFieldMoving();
            found = true;
            break;
        }
    file.Close(false);
    return found;
}

} // namespace program_test
