#pragma once

// For test and benchmark programs that build processors: the processor reads and writes its
// settings file and presets under the user's home folder, so the whole program moves to a scratch
// home before main runs. One instance per program, however many files include this.

#include "TestHome.h"

inline const ScopedTestHome programWideTestHome { ScopedTestHome::Afterwards::keepHome };
