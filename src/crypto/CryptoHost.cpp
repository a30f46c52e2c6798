/*
 * Keeps the one CCryptoHost, created at the first CryptoHost() call.
 */
#include "crypto/CryptoHost.h"

CCryptoHost& CryptoHost()
{
    static CCryptoHost host;
    return host;
}
