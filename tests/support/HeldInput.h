#pragma once
// Keys and pointer buttons that a test before this one left held on the display (its input tool
// ended half-way through a key or a drag) are released, so that no key repeats into this test.
// Answers whether the display was reached.
bool ReleaseHeldInput();
