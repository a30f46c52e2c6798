#pragma once
// The element host of the benchmarks' trees; their root is the element model's root file.

#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"

class CBenchHost : public IElementHost {};

// Sets up the thread's context and the note model, installs host and gives it a new root topic,
// which the caller owns.
inline CCollectionData* MakeBenchRoot(CBenchHost& host)
{
    static CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    ElementsHost().application.Install(&host);
    auto* root = new CCollectionData;
    root->SetCaption("Root");
    CElementModel::SetRootFile(root);
    return root;
}
