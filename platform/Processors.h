#pragma once

// How many processors this process may run on: those its affinity allows (a
// program started under taskset, or in a container given two cores, gets two),
// at least one.
int UsableProcessors();
