// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// tavrel --send FILE --machine NAME and --receive FILE --machine NAME (quonix alike), for
// shortcuts and batch files: only the transfer window opens and starts at once. On success it
// closes itself and the status is 0; on a failure it stays with the reason until the operator
// closes it, and the status is 1.

#include "shared/App.h"

namespace transfer {

int RunCommandLineTransfer(const shared::CommandLine& commandLine);

} // namespace transfer
