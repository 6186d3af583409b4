// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <QString>

class QDialog;

// The seam for the modal things of a window: its file dialog, its message boxes and the modal
// windows of its own (the version window). The windows
// are given these interfaces; QtModal.h has the real ones, shared/testing the scripted stand-ins.
namespace shared {

// One file dialog object per window: filter list and default extension stay set between uses.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    virtual void setFilter(const QString& fileFilter) = 0; // "desc|pattern|desc|pattern..."
    virtual void setDefaultExt(const QString& ext) = 0;    // "txt", without dot
    virtual void suggestName(const QString& fileName) = 0; // the name that the next show offers
    virtual QString showOpen() = 0;                        // empty when cancelled
    virtual QString showSave() = 0;                        // empty when cancelled
};

// A message box's buttons and icon, by the style values the programs were designed with.
enum MessageStyle : int {
    kMessageOk = 0,    // one OK button, no icon
    kMessageStop = 16, // one OK button and the stop icon
    // Yes and No, the question mark, No the default: what ask() shows.
    kMessageQuestion = 4 + 32 + 256,
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // An empty title: the program's name.
    virtual void show(const QString& text, MessageStyle style, const QString& title = {}) = 0;
    // A question with the buttons Yes and No, No the default; true for Yes.
    virtual bool ask(const QString& text, const QString& title = {}) = 0;
    // Shows window, modal to the program's window, until it is closed.
    virtual void showWindow(QDialog& window) = 0;
};

} // namespace shared
