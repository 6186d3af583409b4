// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "shared/testing/ScriptedModal.h"

#include <QString>
#include <QTest>

#include <memory>

// A program's window for window tests, shown offscreen with scripted stand-ins for its file
// dialog and message boxes.
namespace shared::testing {

template <class Window> class ScriptedForm {
public:
    ScriptedForm()
    {
        auto dialog = std::make_unique<ScriptedFileDialog>();
        auto boxes = std::make_unique<ScriptedMessageBoxes>();
        m_dialog = dialog.get();
        m_boxes = boxes.get();
        m_window = std::make_unique<Window>(std::move(dialog), std::move(boxes));
        m_window->show();
        m_window->activateWindow();
    }

    // Whether the window became the active one, with the focus where the design puts it.
    [[nodiscard]] bool waitActive() { return QTest::qWaitForWindowActive(m_window.get()); }

    Window& window() const { return *m_window; }
    ScriptedFileDialog& dialog() const { return *m_dialog; } // owned by the window
    ScriptedMessageBoxes& boxes() const { return *m_boxes; }

private:
    ScriptedFileDialog* m_dialog = nullptr;
    ScriptedMessageBoxes* m_boxes = nullptr;
    std::unique_ptr<Window> m_window;
};

} // namespace shared::testing
