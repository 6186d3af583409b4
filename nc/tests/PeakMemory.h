// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The process's peak resident memory so far, in megabytes (one file per system beside this).
double PeakRssMegabytes();
