// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The check window "穴位置の確認" of both programs: it draws the holes of the program in one of
// the window's boxes (holecheck::HoleCheckView) and lists what looks wrong, read by nc::ReadHoles.
// It only reads: the box, its text and everything else in the program's window stay as they are,
// except the caret, which a click on a warning or a hole puts on that line of the box.
//
// - AddHoleCheckItem puts the item "穴位置の確認" (mnuHoleCheck, F7) into a menu. It opens one
//   HoleCheckWindow per program window; choosing it again raises the same one.
// - The window follows its box: a change of the text is read again and drawn once the typing
//   pauses for a moment (kFollowDelayMs), so that typing costs nothing but the restart of a timer.
//   A copy of the text is read on a thread of its own (ReadingThread), so that a program of
//   millions of lines never holds the box; the status line tells that a reading is under way,
//   and a reading that a newer text has overtaken is dropped.
// - Reading never ends the program: where memory runs out, for the reading or its drawing, the
//   window tells it and stays open and empty. Closed, it lets go of its reading.
// - With more than one box to choose from (Tavrel's NC文自動作成BOX and 簡易BOX), a list at the top
//   chooses; it starts at the last box that holds text, otherwise at the first.
// - The title tells the counts, "穴位置の確認 — 穴 24、警告 1"; a legend gives each tool's colour,
//   cycle and hole count. The list of warnings holds those that the reading keeps, and a last row
//   counts the rest, "ほか 5 件".
// - Below the legend, the machining time per tool (MachiningTimePanel), taken in the same reading
//   at the rates of the machine in use; hovering a hole also tells the time until it is drilled.

#include "holecheck/ReadingThread.h"
#include "nc/HoleCheck.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QMenu;

namespace shared {
class TextBox;
}

namespace holecheck {

class HoleCheckView;
class MachiningTimePanel;
class SharedTimeSettings;
class WarningList;

struct HoleCheckSource {
    QString caption; // the box's name for the operator, "簡易BOX"
    shared::TextBox* box;
};

class HoleCheckWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFollowDelayMs = 100;

    // tools: how many tools the program offers, each drawn in a colour of its own. The owner (the
    // program's window) deletes the window; a box that goes before it is forgotten, and the
    // window shows nothing while that box is the one chosen. read is nc::ReadTimedHoles at the
    // rates of the machine in use, but in tests.
    HoleCheckWindow(std::vector<HoleCheckSource> sources, std::size_t tools, QWidget* owner,
                    ReadFunction read = {});
    ~HoleCheckWindow() override;

    // Shows the window, reading its box, or raises it when it is shown already.
    void open();
    const nc::HoleReading& reading() const { return m_reading; }
    // A text of the box is being read; the window shows the one before, or nothing.
    bool isReading() const { return m_reader.busy(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void connectEvents();
    void boxChanged(const shared::TextBox& box);
    void boxGone(std::size_t source);
    void reload();
    void arrived(std::optional<CheckReading> reading);
    void showReading(nc::HoleReading reading, std::optional<nc::MachiningTime> time = {});
    void clearReading();
    void outOfMemory();
    void fillLegend();
    void moveCaret(std::uint32_t line);
    std::size_t chosen() const; // index into m_sources
    shared::TextBox* box() const;
    const QString& caption() const;

    std::vector<HoleCheckSource> m_sources; // a box's nullptr once it is gone
    nc::HoleReading m_reading;
    std::optional<nc::MachiningTime> m_time; // of m_reading
    QComboBox* m_boxChoice = nullptr;        // none with one box only
    HoleCheckView* m_view = nullptr;
    QListWidget* m_legend = nullptr;
    QLabel* m_legendLabel = nullptr; // says by which rule the tools were read
    QListView* m_warnings = nullptr;
    WarningList* m_warningList = nullptr;
    QLabel* m_status = nullptr;
    MachiningTimePanel* m_timePanel = nullptr;
    QTimer m_follow;
    bool m_stale = true; // the box changed while the window was hidden
    // The rates that the reading thread times by, set on the window's thread.
    std::shared_ptr<SharedTimeSettings> m_rates;
    ReadingThread m_reader; // last: it goes first, while what it hands back to is still there
};

// The item "穴位置の確認" at the end of menu, opening owner's check window over sources; tools
// as for HoleCheckWindow.
QAction& AddHoleCheckItem(QMenu& menu, QWidget& owner, std::vector<HoleCheckSource> sources,
                          std::size_t tools);

} // namespace holecheck
