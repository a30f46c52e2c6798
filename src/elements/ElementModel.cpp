#include "elements/ElementModel.h"

#include <atomic>

namespace {

// Workers read it while the user-interface thread may close the root.
std::atomic<CElementData*> g_rootFile{nullptr};

} // namespace

CElementData* CElementModel::GetRootFile() { return g_rootFile.load(std::memory_order_acquire); }

void CElementModel::SetRootFile(CElementData* root) { g_rootFile.store(root, std::memory_order_release); }
