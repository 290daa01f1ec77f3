#pragma once
// The memory an analysis run may take unless told otherwise: a share of what the machine
// has available as the run starts, so that a large family runs where the memory is there.

#include <cstddef>

// Half the memory available now (the kernel's estimate of what can be taken without
// swapping), or 1 GiB where the system does not say.
std::size_t DefaultMemoryBudget();
