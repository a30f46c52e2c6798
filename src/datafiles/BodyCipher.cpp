/*
 * Holds one provider and hands out its address only after a registration that supplied both the
 * factory and the check block.
 */
#include "datafiles/BodyCipher.h"

#include <atomic>

namespace {
BodyCipherProvider g_provider;
std::atomic<bool> g_registered{false};
} // namespace

void RegisterBodyCipher(const BodyCipherProvider& provider)
{
    g_registered = false;
    g_provider = provider;
    g_registered = provider.make != nullptr && provider.checkBlock != nullptr;
}

const BodyCipherProvider* GetBodyCipher()
{
    return g_registered ? &g_provider : nullptr;
}
