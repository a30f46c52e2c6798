#include "OleObjectFixture.h"

#include "attachments/OleData.h"
#include "attachments/OleTestFiles.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"

namespace program_test {

namespace {

void PrepareOleModel()
{
    static CGlobalData context;
    SetThreadContext(&context);
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        RegisterOleObjects();
        return true;
    }();
    (void)registered;
}

}  // namespace

bool AppendOleObjectToFile(const std::string& path, const std::string& caption, const std::vector<BYTE>& image)
{
    PrepareOleModel();
    std::unique_ptr<CMemoryStorage> storage;
    if (CMemoryStorage::Open(image, storage) < 0)
        return false;
    COleData item;
    item.SetCaption(caption);
    return item.CreateFromStorage(*storage) && AppendElementToFile(path, &item) == 0;
}

bool ReadOleObjectImage(const std::string& path, const std::string& caption, std::vector<BYTE>& image)
{
    PrepareOleModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        COleData* ole = child ? child->AsOleData() : nullptr;
        if (ole && ole->GetCaption() == caption && ole->GetStorageImage()) {
            image = ole->GetStorageImage()->GetBytes();
            found = true;
            break;
        }
    }
    file.Close(false);
    return found;
}

std::vector<BYTE> MakeOleImage(const std::string& userType) { return MakeCompoundFile(userType, std::string(4000, 'c')); }

}  // namespace program_test
