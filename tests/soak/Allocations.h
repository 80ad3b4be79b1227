// Counts the heap allocations of the whole program: every operator new,
// and malloc and its kin (under AddressSanitizer through its allocation
// hook, else through the linker's --wrap of the calls in the game's code).
#pragma once

// Allocations counted so far.
long HeapAllocations();

// Starts counting malloc and its kin where the sanitizer's hook does it;
// operator new and the wrapped calls are counted from the start.
void CountMallocToo();
