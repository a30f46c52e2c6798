#pragma once
// When this process began.

#include <chrono>

// When this process began (its exec, the dynamic linking included) on the steady clock; the
// first call's moment when the system does not tell.
std::chrono::steady_clock::time_point ProcessStartTime();
