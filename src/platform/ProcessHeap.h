#pragma once
// The heap of the program's process.

// Keeps freed blocks of the size of a composed message, an attachment or a picture with the
// process for the next one, instead of giving them back to the system and faulting them in anew
// each time: up to 16 MB stays free at the top of the heap, and blocks below 8 MB come from it.
void ConfigureProcessHeap();
