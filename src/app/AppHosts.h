#pragma once
// The one place where the program installs what each folder asks of the folders above it.
// A host whose subsystem is not built yet is installed as its default (the least behaviour).

#include "datafiles/DataFileHost.h"
#include "elements/ElemHost.h"

void InstallProgramHosts();

// The data-file questions the application answers: the journal batches typing into the note in
// edit mode. The window code derives its dialogs from it.
class CAppDataFileHost : public IDataFileHost
{
public:
    CElementData* GetTypingItem() override;
    void OnDataFileLoaded(CFileData* file) override;
};

// What the application answers the element model; the window code derives its dialogs from it.
class CAppElementHost : public IElementHost
{
public:
    CElementData* GetRootFile() override;
    void MirrorClonesOf(CElementData* item) override;
    int GetFileTypeOfPath(const std::string& path) override;
};
