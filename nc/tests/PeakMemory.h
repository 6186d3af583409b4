#pragma once

// The process's peak resident memory so far, in megabytes (one file per system beside this).
double PeakRssMegabytes();
