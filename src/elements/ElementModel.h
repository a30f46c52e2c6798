#pragma once
// The element model's own state that the application sets: the root data file, the top of the
// tree of items (null while none is open).

class CElementData;

class CElementModel
{
public:
    static CElementData* GetRootFile();
    // The application sets it when it opens or closes its root data file.
    static void SetRootFile(CElementData* root);
};
