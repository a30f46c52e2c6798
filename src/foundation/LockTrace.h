#pragma once
// The holder of a program mutex, written to the log after a wait for it failed.

class CKVMutex;

// "Locked by:\n" and the holder's recorded stack, and for a holder other than the
// user-interface thread "Locker thread current state:\n" and its stack now; nothing when the
// mutex keeps no holder (it was let go meanwhile).
void TraceLockHolder(CKVMutex& mutex);
