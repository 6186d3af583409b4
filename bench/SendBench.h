// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// op=send: a program of lines lines sent at 115200 baud over a pseudo-terminal pair to a control
// that takes it at the line's rate, against the line's own time.
void MeasureSend(int lines);
