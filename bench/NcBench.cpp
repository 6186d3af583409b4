// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Speed and memory of Tavrel's operations on huge position lists, measured on the real window
// (offscreen, scripted dialogs), beside the floors that no program can beat on this machine.
//
// Usage: nc-bench [--sizes 10000,100000,1000000] [--dxf-sizes 10000,100000] [--repeat 7]
//
// Standard output holds one line per figure and nothing else, for example
//   op=load n=100000 ms=41.2 floor_ms=12.9 rss_mb=88
//   floor=decode n=100000 ms=6.1 rss_mb=88
//   op=load-bytes mb=100 ms=2100.0 rss_mb=260 base_rss_mb=75
// ms is the median of the repetitions, rss_mb the process's peak resident memory so far.
// load-bytes (with --load-mb M) is one "開く" of a position list of M MiB into a painted box in a
// fresh process; its rss_mb is how far the peak rose above the memory resident before the load,
// base_rss_mb that memory. load-line (with --line-kb K) is the same for a file of one line of
// K KiB, a question about its length answered with Yes:
//   op=load-line kb=200 ms=1900.0 rss_mb=3 base_rss_mb=75
// holecheck-lines (with --holecheck-lines L) is the check window "穴位置の確認" over a box holding
// a program of L lines whose positions have no decimal points, X1Y1, in a fresh process:
//   op=holecheck-lines lines=1000000 holes=999998 ms=900.0 held_ms=20.0 rss_mb=120
//                      closed_rss_mb=2 base_rss_mb=110
// Every operation ends with its box painted:
//   load      "開く" on a CP932 file of n positions, until Text6 holds it and is painted
//   generate  "NC文" with tool 2 on, until Text1 holds the program and is painted
//   link      "連結" into an emptied Text29, the notice answered at once, until Text29 is painted
//   link-more "連結" once more into Text29 holding the linked program, until it is painted
//   clear     "クリア－" under Text29 holding the linked program, until Text29 is painted
//   save      "保存" of Text29, until the file is closed
//   end       Ctrl+End in a freshly linked Text29 and its paint there
//   type      one character typed at the end of Text6 (n lines) until it is painted
//   caret-far "連結" into an emptied Text29, 100 ms of the event loop, the scroll bar dragged to
//             the end (scroll_ms), a click in the middle of the view (click_ms), then Down until
//             it is painted (ms); idle_ms is the longest turn of the event loop in those 100 ms;
//             jump_ms: after the same 100 ms, the caret moved to the tenth line from the end
//             from the top of the box, as the check window moves it to a hole, until painted
// Each window operation runs twice, once in the window as designed, where Text1 and Text29 wrap
// the generated program, and once in the same window with its boxes widened so that no line
// reaches their edge (nowrap_ms); ratio is the first over the second.
//   holecheck "穴位置の確認" over Text1 holding the two-tool program (2n holes): reading and the
//             first complete paint of the drawing (ms), one drag across it until it is painted
//             again (pan_ms), one key typed at the end of Text1 while the window follows it
//             (type_ms), and the memory the reading holds per hole (bytes_per_hole)
//   dxf       "DXF図面から穴位置を読み込む..." of an ASCII drawing of n circles (R2000, as CAD programs
//             write it, 5 diameters on 2 layers): the file read, the drawing read and the import
//             window's first complete paint (ms), the file and the drawing read alone (read_ms),
//             the file's size, and how far the memory rose per circle (bytes_per_circle), the
//             file's bytes included; with --dxf-sizes, 10,000 and 100,000 by default; then, in
//             the window, the short path chosen and the smallest diameter left out at once: the
//             time until the drawing shows both (choice_ms) and the longest turn of the event
//             loop meanwhile (held_ms), how long the window cannot take the next click
// dxf-points (with --dxf-points-mb M) is the import of M MiB of bare POINTs, the most candidates
// a file can hold, in a fresh process, until the window's first paint; rss_mb is how far the
// peak rose above the memory resident before, times_file that rise over the file's size:
//   op=dxf-points mb=128 points=16777211 ms=2350.7 rss_mb=678 times_file=5.30 base_rss_mb=22
// order (also alone, with --order R) is 穴の順序を短くする on a position list of n holes drawn
// as kind: uniform over a 1 m plate, clustered by fifty, a plate of 10 mm pitch with a few
// missing, and a dense square of 0.5 mm pitch with two holes 100 m or 1 km away: the whole
// reordering of the list's text (ms), the path alone (path_ms), and the rapid path as written and
// in the new order:
//   op=order kind=uniform n=100000 ms=420.0 path_ms=300.0 before_mm=52000000 after_mm=262000
// pattern is 穴パターン's grid of 100 × 100 holes: its fields typed until the window's drawing
// shows all 10,000 (ms), and OK's lines written into Text6 until it is painted (append_ms):
//   op=pattern holes=10000 ms=30.0 append_ms=20.0 rss_mb=90
// send (with --send-lines L) is a program of L lines sent at 115200 baud, 8 data bits, over a
// pseudo-terminal pair to a control that takes it at the line's rate: the time until the last
// byte is on the line (ms) against the line's own time (line_ms), the CPU time of the sender's
// thread (cpu_ms) and the rise of the peak memory while sending:
//   op=send lines=20000 baud=115200 bytes=360000 ms=31300 line_ms=31250 over_pct=0.16
//           cpu_ms=400 cpu_pct=1.28 arrived=whole rss_mb=0 base_rss_mb=75
// time (also alone, with --time R) is the machining time of a program of 1,000,000 positions
// under G81, on top of its reading: ReadHoles alone (read_ms), ReadTimedHoles (ms), the time's
// own share (time_ms) and the memory that the time holds beyond the reading per hole:
//   op=time holes=1000000 ms=160.0 read_ms=90.0 time_ms=70.0 bytes_per_hole=8.0
// The floors: decode (reading the file and decoding it from CP932), widget (the same text into
// a bare QsciScintilla, without undo, change notifications or QScintilla's accessibility layer,
// and its paint) and encode (Text29's text to CP932, written to a file).
// The floor of each operation: load decode + widget; generate and link the program into the bare
// widget; save encode; end and type the same keys in the bare widget holding the same text.
//
// The box texts and the saved file are compared with the expected texts after the repetitions;
// a difference, a box that did not paint, a load that did not fill Text6 or a message box other
// than the link notice ends the run with exit status 1 and the reason on standard error.

#include "tavrel/HoleMachiningWindow.h"

#include "SendBench.h"

#include "drillpath/ShortPath.h"
#include "drillpath/tests/HoleSets.h"
#include "dxf/DxfReader.h"
#include "dxfimport/DxfImporter.h"
#include "holecheck/HoleCheckView.h"
#include "holecheck/HoleCheckWindow.h"
#include "pattern/HolePatternWindow.h"
#include "holeorder/PositionOrder.h"
#include "nc/HoleCheck.h"
#include "nc/MachiningTime.h"
#include "nc/Programs.h"
#include "shared/App.h"
#include "shared/Operations.h"
#include "shared/TextBox.h"
#include "shared/TextFiles.h"
#include "shared/testing/ScriptedModal.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr auto kCodePage = "windows-31j";
const QString kLinkNotice = QStringLiteral("デ－タ－を連結させます。次の加工工程を続けられます");

[[noreturn]] void Fail(const QString& reason)
{
    std::fprintf(stderr, "nc-bench: %s\n", qPrintable(reason));
    std::exit(1);
}

long PeakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // kilobytes on Linux
}

// Counts the paint events of the widgets it watches, so that every figure includes a paint that
// really happened.
class PaintCounter : public QObject {
public:
    void watch(QWidget& widget) { widget.installEventFilter(this); }
    int paints(const QObject* widget) const { return m_paints.value(widget); }
    // Before the widget is deleted, since a new one may take its address.
    void forget(const QObject* widget) { m_paints.remove(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        return false;
    }

private:
    QHash<const QObject*, int> m_paints;
};

PaintCounter& Paints()
{
    static PaintCounter counter;
    return counter;
}

// Delivers the repaints that the last step asked for, and those that painting asks for in turn,
// as the event loop would before anything else. Scintilla's background wrapping runs from a
// timer and is not part of it. A box that asked for no repaint is painted at once.
void PaintWidget(QWidget& widget, const QString& name)
{
    const int before = Paints().paints(&widget);
    for (int round = 0; round < 20; ++round) {
        const int seen = Paints().paints(&widget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        if (Paints().paints(&widget) == seen)
            break;
    }
    if (Paints().paints(&widget) == before)
        widget.repaint();
    if (Paints().paints(&widget) == before)
        Fail(QStringLiteral("%1 was not painted").arg(name));
}

void Paint(QsciScintilla& box)
{
    PaintWidget(*box.viewport(), box.objectName());
}

const QString kBareName = QStringLiteral("bare QsciScintilla");

// Far more than a generated line is wider than Text1 or Text29.
constexpr int kUnwrappedExtraWidth = 400;

// QScintilla's accessible interface counts the characters from the start of the text at every
// edit and caret move; the floors leave it out.
QAccessibleInterface* BareAccessible(const QString& /*className*/, QObject* object)
{
    if (object->objectName() != kBareName)
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

struct Timing {
    double ms;
    long rssMb;
};

// The median of `repeat` runs of step; prepare and finish run before and after each, untimed.
Timing Measure(
    int repeat, const std::function<void()>& prepare, const std::function<void()>& step,
    const std::function<void()>& finish = [] {})
{
    std::vector<double> runs;
    for (int i = 0; i < repeat; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        step();
        const auto end = std::chrono::steady_clock::now();
        runs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        finish();
    }
    std::sort(runs.begin(), runs.end());
    const std::size_t middle = runs.size() / 2;
    const double median = runs.size() % 2 ? runs[middle] : (runs[middle - 1] + runs[middle]) / 2.0;
    return {median, PeakRssMegabytes()};
}

void Nothing() {}

// n lines such as X123.456Y-78.9, each ended by CR LF; ASCII, so the same bytes in CP932.
QByteArray PositionFile(int n)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(n) * 18);
    for (int i = 0; i < n; ++i) {
        bytes += 'X' + QByteArray::number(i % 1000) + '.' +
                 QByteArray::number(i * 7 % 1000).rightJustified(3, '0') + "Y-" +
                 QByteArray::number(i / 1000 % 100) + '.' + QByteArray::number(i % 10) + "\r\n";
    }
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        Fail(QStringLiteral("cannot write %1").arg(path));
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

void Press(QsciScintilla& box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&box, key, modifiers);
    Paint(box);
}

// One character typed at the end of the box until it is painted; check looks at it before
// Backspace takes it away again.
Timing MeasureTyping(int repeat, QsciScintilla& box, const std::function<void()>& check)
{
    box.setFocus();
    return Measure(
        repeat, [&] { Press(box, Qt::Key_End, Qt::ControlModifier); },
        [&] {
            QTest::keyClick(&box, 'q');
            Paint(box);
        },
        [&] {
            check();
            Press(box, Qt::Key_Backspace);
        });
}

// The settings of a two-tool job, set in the window's controls and written down a second time
// for the expected program.
void SetJob(const tavrel::HoleMachiningWindow& window)
{
    const auto setBox = [&](const char* name, const char* text) {
        window.control<QLineEdit>(name).setText(QString::fromLatin1(text));
    };
    setBox("Text14", "1000");
    setBox("Text15", "3");
    setBox("Text13", "-15");
    setBox("Text5", "100");
    setBox("Text22", "500");
    setBox("Text23", "-12");
    setBox("Text24", "625");
    window.control<QComboBox>("Combo6").setCurrentText(QStringLiteral("G83"));
    window.control<QComboBox>("Combo8").setCurrentText(QStringLiteral("G84"));
    window.control<QComboBox>("Combo3").setCurrentText(QStringLiteral("M29"));
    window.control<QCheckBox>("Check1").setChecked(true);
}

std::string ExpectedProgram(const QByteArray& positions)
{
    const nc::HoleJob job{
        .Positions = positions.toStdString(),
        .LeadText = "",
        .ReturnCode = "G99",
        .LengthCompCode = "G43",
        .SafeZ = "50.0",
        .RLevel = "2.0",
        .Tool1 = {"1", "G83", "1000", "3", "-15", "100"},
        .Tool2On = true,
        .Tool2 = {"2", "G84", "500", "", "-12", "625"},
        .Tool2SpindleCode = "M29",
    };
    return nc::BuildHoleProgram(job).value();
}

struct CaretFarFigures {
    Timing key, scroll, click, jump;
    double idleMs;
};

struct OpFigures {
    Timing load, generate, link, linkMore, clear, save, end, type;
    CaretFarFigures caretFar;
    QSize text6Size, text29Size; // for the bare widget
};

struct FloorFigures {
    Timing decode, widget, encode, program, end, type;
};

// Runs the event loop for ms milliseconds as the window would between two inputs; the longest
// turn in that time.
double RunEventLoop(double ms)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double longest = 0;
    while (std::chrono::duration<double, std::milli>(Clock::now() - start).count() < ms) {
        const auto turn = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest,
                           std::chrono::duration<double, std::milli>(Clock::now() - turn).count());
    }
    return longest;
}

// A caret key soon after a new text, with the view dragged to the end first: the lines there are
// not yet laid out by the box's idle work. newText puts the text into box and paints it.
CaretFarFigures MeasureCaretFar(int repeat, shared::TextBox& box,
                                const std::function<void()>& newText)
{
    CaretFarFigures figures{};
    std::vector<double> idle;
    const auto bar = [&] { return box.verticalScrollBar(); };
    const QPoint middle = box.viewport()->rect().center();
    figures.scroll = Measure(
        repeat,
        [&] {
            newText();
            idle.push_back(RunEventLoop(100));
        },
        [&] {
            bar()->setValue(bar()->maximum());
            Paint(box);
        },
        [&] {
            if (box.SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE) == 0)
                Fail(
                    QStringLiteral("the view of %1 did not move to the end").arg(box.objectName()));
        });
    const auto newTextViewedAtTheEnd = [&] {
        newText();
        RunEventLoop(100);
        bar()->setValue(bar()->maximum());
        Paint(box);
    };
    const auto click = [&] {
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, middle);
        Paint(box);
    };
    figures.click = Measure(repeat, newTextViewedAtTheEnd, click);
    long caret = 0;
    figures.key = Measure(
        repeat,
        [&] {
            newTextViewedAtTheEnd();
            click();
            caret = box.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        },
        [&] { Press(box, Qt::Key_Down); },
        [&] {
            const long line = box.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, caret);
            if (line < box.lines() / 2 ||
                box.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS) <= caret)
                Fail(QStringLiteral("the caret did not go down near the end of %1")
                         .arg(box.objectName()));
        });
    // As the check window moves the caret to a hole's line, from the top of the box.
    const int target = box.lines() - 10;
    figures.jump = Measure(
        repeat,
        [&] {
            newText();
            RunEventLoop(100);
        },
        [&] {
            box.showLineStart(target);
            Paint(box);
        },
        [&] {
            if (box.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                  box.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS)) != target)
                Fail(QStringLiteral("the caret of %1 did not go to the line shown")
                         .arg(box.objectName()));
        });
    std::sort(idle.begin(), idle.end());
    figures.idleMs = idle.empty() ? 0 : idle.back();
    return figures;
}

// wrapping: the window as designed; otherwise its boxes widened by far more than the longest
// line of the program, so that nothing wraps.
OpFigures MeasureWindow(int repeat, bool wrapping, const QString& positionsPath,
                        const QString& savePath, const QByteArray& positions,
                        const std::string& program)
{
    auto dialogOwned = std::make_unique<shared::testing::ScriptedFileDialog>();
    auto boxesOwned = std::make_unique<shared::testing::ScriptedMessageBoxes>();
    shared::testing::ScriptedFileDialog& dialog = *dialogOwned;
    shared::testing::ScriptedMessageBoxes& boxes = *boxesOwned;
    tavrel::HoleMachiningWindow window(std::move(dialogOwned), std::move(boxesOwned));
    SetJob(window);
    auto& text6 = window.control<shared::TextBox>("Text6");
    auto& text1 = window.control<shared::TextBox>("Text1");
    auto& text29 = window.control<shared::TextBox>("Text29");
    for (shared::TextBox* box : {&text6, &text1, &text29})
        Paints().watch(*box->viewport());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        Fail(QStringLiteral("the window was not shown"));
    for (shared::TextBox* box : {&text6, &text1, &text29}) {
        if (!wrapping)
            box->resize(box->width() + kUnwrappedExtraWidth, box->height());
        Paint(*box);
    }
    const auto checkWrapping = [&](const shared::TextBox& box) {
        const bool wraps =
            box.SendScintilla(QsciScintilla::SCI_GETWRAPMODE) != QsciScintilla::SC_WRAP_NONE;
        if (wraps != wrapping)
            Fail(QStringLiteral("%1 %2").arg(box.objectName(), wrapping
                                                                   ? QStringLiteral("does not wrap")
                                                                   : QStringLiteral("wraps")));
    };

    // Text6 takes a new document whole on every load; that the hourglass shows then is the
    // operations test's to check.
    const void* document = nullptr;
    int fills = 0;
    const auto click = [&](const char* button) { window.control<QPushButton>(button).click(); };

    OpFigures figures{};
    figures.text6Size = text6.size();
    figures.text29Size = text29.size();
    figures.load = Measure(
        repeat,
        [&] {
            dialog.answer(positionsPath);
            document = text6.SendScintillaPtrResult(QsciScintilla::SCI_GETDOCPOINTER);
        },
        [&] {
            click("Command15");
            if (text6.SendScintillaPtrResult(QsciScintilla::SCI_GETDOCPOINTER) != document)
                ++fills;
            Paint(text6);
        });
    figures.generate = Measure(repeat, Nothing, [&] {
        click("Command6");
        Paint(text1);
    });
    // Text29 emptied and the program linked into it once, painted.
    const auto linkedOnce = [&] {
        click("Command12");
        click("Command3");
        Paint(text29);
    };
    const auto link = [&] {
        click("Command3");
        Paint(text29);
    };
    figures.link = Measure(
        repeat,
        [&] {
            click("Command12");
            Paint(text29);
        },
        link, [&] { checkWrapping(text29); });
    checkWrapping(text1);
    figures.linkMore = Measure(repeat, linkedOnce, link);
    figures.clear = Measure(repeat, linkedOnce, [&] {
        click("Command12");
        Paint(text29);
    });
    click("Command3");
    figures.save = Measure(
        repeat, [&] { dialog.answer(savePath); }, [&] { click("Command1"); });
    // Each time on a freshly linked Text29, as after "連結": the box has not yet laid out the
    // lines below the first page.
    figures.end = Measure(
        repeat, linkedOnce, [&] { Press(text29, Qt::Key_End, Qt::ControlModifier); },
        [&] {
            if (text29.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS) !=
                text29.SendScintilla(QsciScintilla::SCI_GETLENGTH))
                Fail(QStringLiteral("Ctrl+End did not reach the end of Text29"));
        });
    // At the end of the list, where the operator adds a position.
    figures.type = MeasureTyping(repeat, text6, [&] {
        const long caret = text6.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        if (text6.SendScintilla(QsciScintilla::SCI_GETCHARAT, caret - 1) != 'Q')
            Fail(QStringLiteral("the typed character is not at the end of Text6"));
    });
    figures.caretFar = MeasureCaretFar(repeat, text29, linkedOnce);

    if (fills < repeat)
        Fail(QStringLiteral("Text6 was not filled by every load"));
    if (dialog.pendingAnswers() != 0)
        Fail(QStringLiteral("the file dialog was not asked as often as scripted"));
    for (const auto& shown : boxes.shown()) {
        if (shown.text != kLinkNotice)
            Fail(QStringLiteral("unexpected message box: %1").arg(shown.text));
    }
    if (text6.text() != QString::fromLatin1(positions))
        Fail(QStringLiteral("Text6 does not hold the file's text"));
    const QString text1Now = text1.text();
    if (text1Now.toStdString() != program)
        Fail(QStringLiteral("Text1 does not hold the expected program"));
    if (text29.text() != text1Now)
        Fail(QStringLiteral("Text29 does not hold the linked program"));
    if (ReadFile(savePath) != QByteArray::fromStdString(program) + "\r\n")
        Fail(QStringLiteral("the saved file is not Text29's text and CR LF"));
    return figures;
}

FloorFigures MeasureFloors(int repeat, const QString& positionsPath, const QString& floorPath,
                           const QByteArray& positions, const std::string& program,
                           const OpFigures& ops)
{
    FloorFigures figures{};
    volatile qsizetype sink = 0;
    figures.decode = Measure(repeat, Nothing, [&] {
        QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
        sink = QString(decoder.decode(ReadFile(positionsPath))).size();
    });
    // The widget with nothing on top, at the size of the window's boxes: no undo, no change
    // notifications, no accessibility layer (see BareAccessible).
    QsciScintilla bare;
    bare.setObjectName(kBareName);
    bare.setUtf8(true);
    bare.SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
    bare.SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK, 0UL);
    Paints().watch(*bare.viewport());
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare))
        Fail(QStringLiteral("the bare widget was not shown"));
    const auto clear = [&] {
        bare.SendScintilla(QsciScintilla::SCI_CLEARALL);
        Paint(bare);
    };
    const auto set = [&](const char* bytes, std::size_t size) {
        bare.SendScintilla(QsciScintilla::SCI_APPENDTEXT, size, bytes);
        Paint(bare);
    };
    const auto sizeAs = [&](QSize size) {
        bare.resize(size);
        Paint(bare);
    };
    sizeAs(ops.text6Size);
    figures.widget = Measure(repeat, clear, [&] {
        set(positions.constData(), static_cast<std::size_t>(positions.size()));
    });
    sizeAs(ops.text29Size);
    figures.program = Measure(repeat, clear, [&] { set(program.data(), program.size()); });
    figures.end = Measure(
        repeat, [&] { Press(bare, Qt::Key_Home, Qt::ControlModifier); },
        [&] { Press(bare, Qt::Key_End, Qt::ControlModifier); });
    sizeAs(ops.text6Size);
    clear();
    set(positions.constData(), static_cast<std::size_t>(positions.size()));
    figures.type = MeasureTyping(repeat, bare, Nothing);
    const QString programText = QString::fromStdString(program);
    figures.encode = Measure(repeat, Nothing, [&] {
        QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
        QByteArray bytes = encoder.encode(programText);
        bytes += "\r\n";
        WriteFile(floorPath, bytes);
    });
    return figures;
}

// What the reading holds, per hole: the holes and their warnings, the window's images aside.
double BytesPerHole(const nc::HoleReading& reading)
{
    std::size_t bytes = reading.holes.capacity() * sizeof(nc::Hole) +
                        reading.warnings.capacity() * sizeof(nc::HoleWarning);
    for (const nc::HoleWarning& warning : reading.warnings)
        bytes += warning.word.capacity() + 1;
    return reading.holes.empty() ? 0 : static_cast<double>(bytes) / reading.holes.size();
}

struct HoleCheckFigures {
    Timing open, pan, type;
    std::size_t holes;
    double bytesPerHole;
};

HoleCheckFigures MeasureHoleCheck(int repeat, const QByteArray& positions)
{
    tavrel::HoleMachiningWindow window(std::make_unique<shared::testing::ScriptedFileDialog>(),
                                       std::make_unique<shared::testing::ScriptedMessageBoxes>());
    SetJob(window);
    window.control<shared::TextBox>("Text6").setUtf8Text(
        {positions.constData(), static_cast<std::size_t>(positions.size())});
    window.control<QPushButton>("Command6").click();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        Fail(QStringLiteral("the window was not shown"));
    auto* item = window.findChild<QAction*>(QStringLiteral("mnuHoleCheck"));
    if (!item)
        Fail(QStringLiteral("no menu item mnuHoleCheck"));

    holecheck::HoleCheckWindow* check = nullptr;
    holecheck::HoleCheckView* view = nullptr;
    const auto close = [&] {
        Paints().forget(view);
        delete check;
        check = nullptr;
    };
    const auto open = [&] {
        item->trigger();
        check = window.findChild<holecheck::HoleCheckWindow*>();
        view = check ? check->findChild<holecheck::HoleCheckView*>() : nullptr;
        if (!view)
            Fail(QStringLiteral("穴位置の確認 did not open"));
        // A new window: it reads away from the window's thread, then its drawing paints.
        Paints().watch(*view);
        const auto start = std::chrono::steady_clock::now();
        // Waiting, not spinning, so that the reading has the machine to itself as it would.
        while (check->isReading()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10))
                Fail(QStringLiteral("the check window did not read its box"));
        }
        PaintWidget(*view, QStringLiteral("the check window's drawing"));
    };

    HoleCheckFigures figures{};
    open();
    figures.holes = check->reading().holes.size();
    figures.bytesPerHole = BytesPerHole(check->reading());
    if (figures.holes != static_cast<std::size_t>(positions.count('\n')) * 2)
        Fail(QStringLiteral("the check window did not read two holes per position"));
    close();
    figures.open = Measure(repeat, close, open);

    const QPoint middle = view->rect().center();
    figures.pan = Measure(
        repeat, [&] { QTest::mousePress(view, Qt::LeftButton, {}, middle); },
        [&] {
            QTest::mouseMove(view, middle + QPoint(40, 25));
            PaintWidget(*view, QStringLiteral("the check window's drawing"));
        },
        [&] { QTest::mouseRelease(view, Qt::LeftButton, {}, middle + QPoint(40, 25)); });
    // A key at the end of the box that the open window follows: it only restarts the window's
    // timer, which these steps never let run.
    auto& text1 = window.control<shared::TextBox>("Text1");
    Paints().watch(*text1.viewport());
    figures.type = MeasureTyping(repeat, text1, [&] {
        const long caret = text1.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        if (text1.SendScintilla(QsciScintilla::SCI_GETCHARAT, caret - 1) != 'Q')
            Fail(QStringLiteral("the typed character is not at the end of Text1"));
    });
    close();
    return figures;
}

void PrintOp(const char* op, int n, const Timing& timing, const Timing& unwrapped, double floorMs)
{
    std::printf("op=%s n=%d ms=%.1f nowrap_ms=%.1f ratio=%.2f floor_ms=%.1f rss_mb=%ld\n", op, n,
                timing.ms, unwrapped.ms, unwrapped.ms > 0 ? timing.ms / unwrapped.ms : 0.0, floorMs,
                timing.rssMb);
}

void PrintCaretFar(int n, const CaretFarFigures& far, const CaretFarFigures& unwrapped)
{
    std::printf("op=caret-far n=%d ms=%.1f nowrap_ms=%.1f scroll_ms=%.1f nowrap_scroll_ms=%.1f "
                "click_ms=%.1f nowrap_click_ms=%.1f jump_ms=%.1f nowrap_jump_ms=%.1f idle_ms=%.1f "
                "nowrap_idle_ms=%.1f\n",
                n, far.key.ms, unwrapped.key.ms, far.scroll.ms, unwrapped.scroll.ms, far.click.ms,
                unwrapped.click.ms, far.jump.ms, unwrapped.jump.ms, far.idleMs, unwrapped.idleMs);
}

void PrintFloor(const char* floor, int n, const Timing& timing)
{
    std::printf("floor=%s n=%d ms=%.1f rss_mb=%ld\n", floor, n, timing.ms, timing.rssMb);
}

// A field of /proc/self/status in megabytes, such as VmRSS or VmHWM.
long StatusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail(QStringLiteral("cannot read /proc/self/status"));
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').constFirst().toLong() / 1024;
    }
    Fail(QStringLiteral("no %1 in /proc/self/status").arg(QLatin1String(field)));
}

void ResetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        Fail(QStringLiteral("cannot reset the peak memory in /proc/self/clear_refs"));
}

// One load of a list of size bytes, written a block at a time so that the bench holds none of
// it; oneLine: the positions without line ends, as one line, and the question about it answered
// with Yes.
void MeasureLoadBytes(const char* op, const QString& unit, qint64 size, bool oneLine,
                      const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("positions-%1.txt").arg(unit));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            Fail(QStringLiteral("cannot write %1").arg(path));
        QByteArray block = PositionFile(100'000);
        if (oneLine)
            block.replace("\r\n", "");
        for (qint64 left = size; left > 0; left -= block.size())
            file.write(block.constData(), std::min<qint64>(left, block.size()));
        if (file.size() != size)
            Fail(QStringLiteral("cannot write %1").arg(path));
    }
    shared::testing::ScriptedMessageBoxes boxes;
    shared::TextBox box;
    box.resize(300, 400);
    Paints().watch(*box.viewport());
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        Fail(QStringLiteral("the box was not shown"));
    Paint(box);

    if (oneLine)
        boxes.answer(true);
    const long base = StatusMegabytes("VmRSS");
    ResetPeakRss();
    const Timing timing = Measure(1, Nothing, [&] {
        shared::LoadCoordinateFile(boxes, box, path);
        Paint(box);
    });
    const long peak = StatusMegabytes("VmHWM");
    for (const shared::testing::ScriptedMessageBoxes::Shown& shown : boxes.shown()) {
        if (shown.style != shared::testing::ScriptedMessageBoxes::kQuestionStyle)
            Fail(QStringLiteral("%1: %2").arg(QLatin1String(op), shown.text));
    }
    if (static_cast<qint64>(box.utf8Text().size()) < size)
        Fail(QStringLiteral("%1: the box holds %2 bytes of %3")
                 .arg(QLatin1String(op))
                 .arg(box.utf8Text().size())
                 .arg(size));
    std::printf("op=%s %s ms=%.1f rss_mb=%ld base_rss_mb=%ld\n", op, qPrintable(unit), timing.ms,
                peak - base, base);
    std::fflush(stdout);
    QFile::remove(path);
}

// A program of `lines` lines whose positions have no decimal points, "X1Y1", each a hole with
// two warnings, in a bare box with its check window: the first reading until it is painted (ms),
// how far the peak memory rose above the memory resident before (rss_mb), the memory resident
// once the window is closed and the allocator has given back what it kept (closed_rss_mb, above
// the same base), and while the window follows a
// key typed at the end, the longest turn of the event loop (held_ms), which is how long the box
// cannot take the next key.
void MeasureHoleCheckLines(int lines)
{
    const int holes = std::max(0, lines - 2);
    std::string program = "T1M06\r\nG90G81Z-5.R2.F100.\r\n";
    program.reserve(program.size() + static_cast<std::size_t>(holes) * 6);
    for (int i = 0; i < holes; ++i)
        program += "X1Y1\r\n";
    QWidget owner;
    owner.resize(400, 300);
    auto* box = new shared::TextBox(&owner);
    box->resize(400, 300);
    box->setUtf8Text(program);
    std::string().swap(program);
    QMenu menu;
    QAction& item = holecheck::AddHoleCheckItem(menu, owner, {{QStringLiteral("BOX"), box}}, 1);
    Paints().watch(*box->viewport());
    owner.show();
    if (!QTest::qWaitForWindowExposed(&owner))
        Fail(QStringLiteral("the box was not shown"));
    Paint(*box);

    holecheck::HoleCheckWindow* check = nullptr;
    holecheck::HoleCheckView* view = nullptr;
    // Until the window shows the reading of the box's text, painted.
    const auto awaitReading = [&](std::size_t expected, double* held) {
        const auto start = std::chrono::steady_clock::now();
        while (check->isReading() || check->reading().holes.size() != expected) {
            // Turns that wait for events would count as held: only the turns measured spin.
            const auto turn = std::chrono::steady_clock::now();
            QCoreApplication::processEvents(held ? QEventLoop::AllEvents
                                                 : QEventLoop::WaitForMoreEvents);
            const auto turned = std::chrono::steady_clock::now();
            if (held)
                *held = std::max(*held,
                                 std::chrono::duration<double, std::milli>(turned - turn).count());
            if (turned - start > std::chrono::minutes(5))
                Fail(QStringLiteral("the check window did not show %1 holes").arg(expected));
        }
        const auto turn = std::chrono::steady_clock::now();
        PaintWidget(*view, QStringLiteral("the check window's drawing"));
        if (held)
            *held = std::max(*held, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - turn)
                                        .count());
    };

    const long base = StatusMegabytes("VmRSS");
    ResetPeakRss();
    const Timing open = Measure(1, Nothing, [&] {
        item.trigger();
        check = owner.findChild<holecheck::HoleCheckWindow*>();
        view = check ? check->findChild<holecheck::HoleCheckView*>() : nullptr;
        if (!view)
            Fail(QStringLiteral("穴位置の確認 did not open"));
        Paints().watch(*view);
        awaitReading(static_cast<std::size_t>(holes), nullptr);
    });
    const long peak = StatusMegabytes("VmHWM");

    box->setFocus();
    box->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClicks(box, "X1Y1");
    double held = 0;
    awaitReading(static_cast<std::size_t>(holes) + 1, &held);

    check->close();
    QCoreApplication::processEvents();
    // What the allocator keeps of freed memory for its next use is not the window's.
    malloc_trim(0);
    const long closed = StatusMegabytes("VmRSS");
    std::printf("op=holecheck-lines lines=%d holes=%d ms=%.1f held_ms=%.1f rss_mb=%ld "
                "closed_rss_mb=%ld base_rss_mb=%ld\n",
                lines, holes, open.ms, held, peak - base, closed - base, base);
    std::fflush(stdout);
    Paints().forget(view);
}

void MeasureSize(int n, int repeat, const QTemporaryDir& folder)
{
    const QByteArray positions = PositionFile(n);
    const std::string program = ExpectedProgram(positions);
    const QString positionsPath = folder.filePath(QStringLiteral("positions-%1.txt").arg(n));
    const QString savePath = folder.filePath(QStringLiteral("program-%1.nc").arg(n));
    const QString floorPath = folder.filePath(QStringLiteral("floor-%1.nc").arg(n));
    WriteFile(positionsPath, positions);

    // The window first, so that its peak memory is not raised by the floors' widget.
    const OpFigures ops = MeasureWindow(repeat, true, positionsPath, savePath, positions, program);
    const OpFigures flat =
        MeasureWindow(repeat, false, positionsPath, savePath, positions, program);
    const FloorFigures floors =
        MeasureFloors(repeat, positionsPath, floorPath, positions, program, ops);

    PrintOp("load", n, ops.load, flat.load, floors.decode.ms + floors.widget.ms);
    PrintOp("generate", n, ops.generate, flat.generate, floors.program.ms);
    PrintOp("link", n, ops.link, flat.link, floors.program.ms);
    PrintOp("link-more", n, ops.linkMore, flat.linkMore, floors.program.ms);
    PrintOp("clear", n, ops.clear, flat.clear, 0);
    PrintOp("save", n, ops.save, flat.save, floors.encode.ms);
    PrintOp("end", n, ops.end, flat.end, floors.end.ms);
    PrintOp("type", n, ops.type, flat.type, floors.type.ms);
    PrintCaretFar(n, ops.caretFar, flat.caretFar);
    const HoleCheckFigures check = MeasureHoleCheck(repeat, positions);
    std::printf("op=holecheck n=%d holes=%zu ms=%.1f pan_ms=%.1f type_ms=%.1f bytes_per_hole=%.1f "
                "rss_mb=%ld\n",
                n, check.holes, check.open.ms, check.pan.ms, check.type.ms, check.bytesPerHole,
                check.type.rssMb);
    PrintFloor("decode", n, floors.decode);
    PrintFloor("widget", n, floors.widget);
    PrintFloor("encode", n, floors.encode);
    std::fflush(stdout);
    QFile::remove(positionsPath);
    QFile::remove(savePath);
    QFile::remove(floorPath);
}

// An ASCII DXF drawing of n circles as an R2000 program writes it: handles, subclass markers,
// five diameters on two layers, one of them named in code page 932; a grid of 10 mm.
QByteArray DxfDrawing(int n)
{
    QByteArray dxf;
    dxf.reserve(static_cast<qsizetype>(n) * 120 + 4096);
    const auto group = [&dxf](int code, const QByteArray& value) {
        dxf += QByteArray::number(code).rightJustified(3, ' ') + "\r\n" + value + "\r\n";
    };
    const QByteArray hole("\x8C\x8A"); // 穴
    group(0, "SECTION");
    group(2, "HEADER");
    group(9, "$ACADVER");
    group(1, "AC1015");
    group(9, "$INSUNITS");
    group(70, "4");
    group(0, "ENDSEC");
    group(0, "SECTION");
    group(2, "TABLES");
    group(0, "TABLE");
    group(2, "LAYER");
    for (const QByteArray& layer : {QByteArray("0"), hole}) {
        group(0, "LAYER");
        group(100, "AcDbSymbolTableRecord");
        group(100, "AcDbLayerTableRecord");
        group(2, layer);
        group(70, "0");
        group(62, "7");
    }
    group(0, "ENDTAB");
    group(0, "ENDSEC");
    group(0, "SECTION");
    group(2, "ENTITIES");
    constexpr std::array<const char*, 5> kRadii{"1.65", "2.75", "3.3", "4.5", "5.5"};
    const int columns = static_cast<int>(std::ceil(std::sqrt(n)));
    for (int i = 0; i < n; ++i) {
        group(0, "CIRCLE");
        group(5, QByteArray::number(0x100 + i, 16).toUpper());
        group(330, "1F");
        group(100, "AcDbEntity");
        group(8, i % 3 == 0 ? QByteArray("0") : hole);
        group(100, "AcDbCircle");
        group(10, QByteArray::number((i % columns) * 10.0, 'f', 1));
        group(20, QByteArray::number((i / columns) * 10.0, 'f', 1));
        group(30, "0.0");
        group(40, kRadii[static_cast<std::size_t>(i) % kRadii.size()]);
    }
    group(0, "ENDSEC");
    group(0, "EOF");
    return dxf;
}

// Runs `act` in the import window of the drawing at path once its drawing is painted, then
// closes the window with Cancel; the time from the file chosen to that paint.
double InImportWindow(const QString& path,
                      const std::function<void(dxfimport::DxfImportWindow&)>& act)
{
    shared::testing::ScriptedMessageBoxes boxes;
    shared::TextBox box;
    std::chrono::steady_clock::time_point painted;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<dxfimport::DxfImportWindow*>(QApplication::activeModalWidget());
        if (!window)
            Fail(QStringLiteral("the import window was not shown"));
        auto* view = window->findChild<QWidget*>(QStringLiteral("dxfView"));
        Paints().watch(*view);
        const auto start = std::chrono::steady_clock::now();
        while (Paints().paints(view) == 0) {
            QCoreApplication::processEvents();
            if (std::chrono::steady_clock::now() - start > std::chrono::minutes(2))
                Fail(QStringLiteral("the import window's drawing was not painted"));
        }
        painted = std::chrono::steady_clock::now();
        act(*window);
        Paints().forget(view);
        window->reject();
    });
    const auto start = std::chrono::steady_clock::now();
    dxfimport::ImportDxfFile(boxes, box, path, nullptr);
    if (!boxes.shown().isEmpty())
        Fail(QStringLiteral("dxf: %1").arg(boxes.shown().first().text));
    return std::chrono::duration<double, std::milli>(painted - start).count();
}

struct ChoiceFigures {
    double ms;     // from the choice until the drawing shows it
    double heldMs; // the longest turn of the event loop meanwhile
};

// The operator chooses the short path and, at once, leaves the smallest diameter out (every
// fifth circle): the time until the window's drawing shows both, and the longest turn of the
// event loop in that time, which is how long the window cannot take the next click.
ChoiceFigures MeasureDxfChoice(int n, const QString& path)
{
    ChoiceFigures figures{};
    InImportWindow(path, [&](dxfimport::DxfImportWindow& window) {
        auto* view = window.findChild<QWidget*>(QStringLiteral("dxfView"));
        auto* shortPath = window.findChild<QAbstractButton*>(QStringLiteral("orderShortPath"));
        auto* diameters = window.findChild<QListWidget*>(QStringLiteral("diameterList"));
        if (!shortPath || !diameters || diameters->count() == 0)
            Fail(QStringLiteral("dxf: no order or diameters to choose"));
        const std::size_t expected = static_cast<std::size_t>(n - (n + 4) / 5);
        QTimer::singleShot(0, [&] {
            shortPath->click();
            diameters->item(0)->setCheckState(Qt::Unchecked);
        });
        const int paints = Paints().paints(view);
        const auto start = std::chrono::steady_clock::now();
        while (window.positions().positions.size() != expected || Paints().paints(view) == paints) {
            const auto turn = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            const auto turned = std::chrono::steady_clock::now();
            figures.heldMs = std::max(
                figures.heldMs, std::chrono::duration<double, std::milli>(turned - turn).count());
            if (turned - start > std::chrono::minutes(1))
                Fail(QStringLiteral("dxf: the window did not show the choice"));
        }
        figures.ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    });
    return figures;
}

struct DxfFigures {
    Timing import, read;
    qint64 fileBytes;
    double bytesPerCircle;
    ChoiceFigures choice;
};

// The import up to the window's first paint, the window then closed with Cancel; the drawing
// read alone; the rise of the peak memory over the import; a choice in the window.
DxfFigures MeasureDxf(int n, int repeat, const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("drawing-%1.dxf").arg(n));
    DxfFigures figures{};
    {
        const QByteArray drawing = DxfDrawing(n);
        WriteFile(path, drawing);
        figures.fileBytes = drawing.size();
    }
    std::size_t positions = 0;
    const auto import = [&] {
        return InImportWindow(path, [&](dxfimport::DxfImportWindow& window) {
            positions = window.positions().positions.size();
        });
    };

    const long base = StatusMegabytes("VmRSS");
    ResetPeakRss();
    import();
    figures.bytesPerCircle = static_cast<double>(StatusMegabytes("VmHWM") - base) * (1 << 20) / n;
    if (positions != static_cast<std::size_t>(n))
        Fail(QStringLiteral("dxf: %1 positions of %2 circles").arg(positions).arg(n));

    std::vector<double> runs;
    for (int i = 0; i < repeat; ++i)
        runs.push_back(import());
    std::sort(runs.begin(), runs.end());
    figures.import = {runs[runs.size() / 2], PeakRssMegabytes()};
    figures.read = Measure(repeat, Nothing, [&] {
        // As the import reads it, a piece at a time.
        dxf::PieceReader reader;
        dxf::Drawing drawing;
        dxf::Error error{};
        if (!shared::ReadFileInPieces(path, dxfimport::kMaxDxfBytes,
                                      [&](std::string_view piece) { reader.Add(piece); }) ||
            !reader.Finish(drawing, error))
            Fail(QStringLiteral("dxf: the drawing was not read"));
    });
    figures.choice = MeasureDxfChoice(n, path);
    QFile::remove(path);
    return figures;
}

void PrintDxf(int n, int repeat, const QTemporaryDir& folder)
{
    const DxfFigures dxf = MeasureDxf(n, repeat, folder);
    std::printf("op=dxf n=%d ms=%.1f read_ms=%.1f file_mb=%.1f bytes_per_circle=%.0f rss_mb=%ld "
                "choice_ms=%.1f held_ms=%.1f\n",
                n, dxf.import.ms, dxf.read.ms, static_cast<double>(dxf.fileBytes) / (1 << 20),
                dxf.bytesPerCircle, dxf.import.rssMb, dxf.choice.ms, dxf.choice.heldMs);
    std::fflush(stdout);
}

// A drawing of mb MiB of bare POINTs ("0", "POINT" and nothing more, each a candidate at the
// origin), the most candidates a file within the limit can hold, written a block at a time so
// that the bench holds none of it: the import until the window's first paint, and how far the
// peak memory rose above the memory resident before, also as a multiple of the file's size.
void MeasureDxfPoints(int mb, const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("points-%1.dxf").arg(mb));
    const qint64 size = qint64(mb) << 20;
    const QByteArray head("0\nSECTION\n2\nENTITIES\n"), tail("0\nENDSEC\n0\nEOF\n");
    const QByteArray point("0\nPOINT\n");
    const qint64 points = (size - head.size() - tail.size()) / point.size();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            Fail(QStringLiteral("cannot write %1").arg(path));
        file.write(head);
        const QByteArray block = point.repeated(1 << 16);
        for (qint64 left = points; left > 0; left -= 1 << 16)
            file.write(block.constData(), std::min<qint64>(left, 1 << 16) * point.size());
        file.write(tail);
    }
    const qint64 written = QFileInfo(path).size();
    malloc_trim(0);
    const long base = StatusMegabytes("VmRSS");
    ResetPeakRss();
    int groups = 0;
    const double ms = InImportWindow(path, [&](dxfimport::DxfImportWindow& window) {
        groups = window.findChild<QListWidget*>(QStringLiteral("diameterList"))->count();
    });
    const long peak = StatusMegabytes("VmHWM") - base;
    if (groups != 1)
        Fail(QStringLiteral("dxf-points: %1 diameter rows, not the one of the points").arg(groups));
    std::printf("op=dxf-points mb=%d points=%lld ms=%.1f rss_mb=%ld times_file=%.2f "
                "base_rss_mb=%ld\n",
                mb, points, ms, peak,
                static_cast<double>(peak) * (1 << 20) / static_cast<double>(written), base);
    std::fflush(stdout);
    QFile::remove(path);
}

// 穴の順序を短くする on position lists of n holes (see the order figures above): the whole
// reordering of the box's text (ms) and the path alone (path_ms), and the rapid path as written
// and in the new order.
void PrintOrder(const char* kind, const std::vector<drillpath::Point>& points, int repeat)
{
    std::string text;
    // Appended piece by piece: GCC 12 warns falsely on "X" + std::to_string(...) (bug 105329).
    for (const drillpath::Point& p : points) {
        text += 'X';
        text += std::to_string(p.x);
        text += 'Y';
        text += std::to_string(p.y);
        text += "\r\n";
    }
    std::optional<holeorder::Reordering> reordering;
    const Timing whole = Measure(repeat, Nothing, [&] {
        reordering = holeorder::ShortenPositionOrder(text, {});
    });
    const Timing path = Measure(repeat, Nothing, [&] {
        if (drillpath::ShortPath(points, points.front()).size() != points.size())
            Fail(QStringLiteral("order: not every hole once"));
    });
    if (!*reordering)
        Fail(QStringLiteral("order: the list was refused"));
    std::printf("op=order kind=%s n=%zu ms=%.1f path_ms=%.1f before_mm=%.0f after_mm=%.0f "
                "rss_mb=%ld\n",
                kind, points.size(), whole.ms, path.ms, (*reordering)->beforeMillimetres,
                (*reordering)->afterMillimetres, whole.rssMb);
    std::fflush(stdout);
}

void PrintOrders(int repeat)
{
    using namespace drillpath::testing;
    PrintOrder("uniform", Uniform(10'000, 1), repeat);
    PrintOrder("uniform", Uniform(100'000, 2), repeat);
    PrintOrder("clustered", Clustered(90'000, 3), repeat);
    PrintOrder("plate", Plate(300, 300, 10, 4), repeat);
    // A dense plate at 0.5 mm and two holes far away: what a uniform grid could not hold.
    PrintOrder("dense-far-100m", DenseWithTwoFar(200, 0.5, 100'000), repeat);
    PrintOrder("dense-far-1km", DenseWithTwoFar(300, 0.5, 1'000'000), repeat);
}

// 穴パターン's grid of 100 × 100 (see the pattern figures above), in Tavrel's window.
void PrintPattern(int repeat)
{
    // The fields as at first, not as the operator of this machine left them.
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(pattern::PatternSettingsPath());
    tavrel::HoleMachiningWindow window;
    window.show();
    auto& text6 = window.control<shared::TextBox>(QStringLiteral("Text6"));
    pattern::HolePatternWindow patterns(text6.utf8Text(), &window);
    patterns.show();
    patterns.findChild<QTabWidget*>(QStringLiteral("patternKind"))->setCurrentIndex(1);
    patterns.findChild<QLineEdit*>(QStringLiteral("gridCountX"))->setText(QStringLiteral("100"));
    auto* countY = patterns.findChild<QLineEdit*>(QStringLiteral("gridCountY"));
    auto* view = patterns.findChild<QWidget*>(QStringLiteral("patternView"));
    Paints().watch(*view);
    Paints().watch(*text6.viewport());
    if (!QTest::qWaitForWindowExposed(&patterns))
        Fail(QStringLiteral("pattern: the window was not shown"));
    const Timing preview = Measure(
        repeat, [&] { countY->setText(QStringLiteral("1")); },
        [&] {
            countY->setText(QStringLiteral("100"));
            PaintWidget(*view, QStringLiteral("patternView"));
        });
    if (patterns.holes().size() != 10'000)
        Fail(QStringLiteral("pattern: %1 holes, not 10000").arg(patterns.holes().size()));
    const Timing append = Measure(
        repeat, [&] { text6.setText(QString()); },
        [&] {
            text6.replaceSelectionAsOneEdit(pattern::TextAtCaret(text6, patterns.patternText()));
            Paint(text6);
        });
    if (text6.text() != QString::fromStdString(patterns.patternText()))
        Fail(QStringLiteral("pattern: Text6 does not hold the lines"));
    std::printf("op=pattern holes=%zu ms=%.1f append_ms=%.1f rss_mb=%ld\n", patterns.holes().size(),
                preview.ms, append.ms, append.rssMb);
    Paints().forget(view);
    Paints().forget(text6.viewport());
    std::fflush(stdout);
}

// The machining time of a plate of 1,000 × 1,000 holes (see the time figures above).
void PrintTime(int repeat)
{
    constexpr int kSide = 1000;
    std::string program = "T1M06\nG90G00X0Y0\nG43Z50.H1\nG99G81Z-5.R2.F100.K0\n";
    program.reserve(program.size() + std::size_t{kSide} * kSide * 20);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            std::array<char, 40> line{};
            const int length = std::snprintf(line.data(), line.size(), "X%.1fY%.1f\n",
                                             column * 1.5, row * 1.5);
            program.append(line.data(), static_cast<std::size_t>(length));
        }
    }
    program += "G80\nM30\n";
    std::size_t holes = 0;
    const Timing read = Measure(repeat, Nothing, [&] { holes = nc::ReadHoles(program).holes.size(); });
    std::size_t held = 0;
    const Timing timed = Measure(repeat, Nothing, [&] {
        const nc::TimedReading reading = nc::ReadTimedHoles(program, nc::MachiningTimeSettings{});
        held = reading.time.lineSeconds.capacity() * sizeof(double) +
               reading.time.tools.capacity() * sizeof(nc::ToolTime);
    });
    if (holes != std::size_t{kSide} * kSide)
        Fail(QStringLiteral("time: %1 holes read").arg(holes));
    std::printf("op=time holes=%zu ms=%.1f read_ms=%.1f time_ms=%.1f bytes_per_hole=%.1f\n", holes,
                timed.ms, read.ms, timed.ms - read.ms, static_cast<double>(held) / holes);
    std::fflush(stdout);
}

struct Options {
    std::vector<int> sizes{10'000, 100'000, 1'000'000};
    int repeat = 7;
    int loadMb = 0;         // with --load-mb, the one load of that many MiB and nothing else
    int lineKb = 0;         // with --line-kb, the one load of a single line of that many KiB
    int holeCheckLines = 0; // with --holecheck-lines, the check window over that many lines
    int orderRepeat = 0;    // with --order, the order figures alone, each the median of so many
    std::vector<int> dxfSizes{10'000, 100'000};
    int timeRepeat = 0; // with --time, the machining time figures alone
    int dxfPointsMb = 0; // with --dxf-points-mb, the one import of that many MiB of points
    int sendLines = 0;   // with --send-lines, the one sending of a program of that many lines
};

[[noreturn]] void Usage()
{
    std::fprintf(stderr, "usage: nc-bench [--sizes N[,N...]] [--dxf-sizes N[,N...]] [--repeat R] | "
                         "--send-lines L | --load-mb M | --line-kb K | --holecheck-lines L | --order R | --time R | --dxf-points-mb M\n");
    std::exit(2);
}

std::vector<int> ParseSizes(const QString& value)
{
    std::vector<int> sizes;
    for (const QString& size : value.split(u',')) {
        bool ok = false;
        sizes.push_back(size.toInt(&ok));
        if (!ok || sizes.back() < 1)
            Usage();
    }
    return sizes;
}

Options ParseOptions(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (i + 1 >= arguments.size())
            Usage();
        const QString& option = arguments[i];
        const QString& value = arguments[++i];
        bool ok = false;
        if (option == u"--repeat") {
            options.repeat = value.toInt(&ok);
            if (!ok || options.repeat < 1)
                Usage();
        } else if (option == u"--load-mb") {
            options.loadMb = value.toInt(&ok);
            if (!ok || options.loadMb < 1)
                Usage();
        } else if (option == u"--line-kb") {
            options.lineKb = value.toInt(&ok);
            if (!ok || options.lineKb < 1)
                Usage();
        } else if (option == u"--holecheck-lines") {
            options.holeCheckLines = value.toInt(&ok);
            if (!ok || options.holeCheckLines < 3)
                Usage();
        } else if (option == u"--dxf-points-mb") {
            options.dxfPointsMb = value.toInt(&ok);
            if (!ok || options.dxfPointsMb < 1)
                Usage();
        } else if (option == u"--order") {
            options.orderRepeat = value.toInt(&ok);
            if (!ok || options.orderRepeat < 1)
                Usage();
        } else if (option == u"--time") {
            options.timeRepeat = value.toInt(&ok);
            if (!ok || options.timeRepeat < 1)
                Usage();
        } else if (option == u"--send-lines") {
            options.sendLines = value.toInt(&ok);
            if (!ok || options.sendLines < 1)
                Usage();
        } else if (option == u"--dxf-sizes") {
            options.dxfSizes = ParseSizes(value);
        } else if (option == u"--sizes") {
            options.sizes.clear();
            for (const QString& size : value.split(u',')) {
                options.sizes.push_back(size.toInt(&ok));
                if (!ok || options.sizes.back() < 0)
                    Usage();
            }
        } else {
            Usage();
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QAccessible::installFactory(BareAccessible);
    shared::SetUpApplication(app, QStringLiteral("Tavrel"));
    // The windows measured keep their places in Qt's test folder, not the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    const Options options = ParseOptions(app.arguments());
    const QTemporaryDir folder;
    if (!folder.isValid())
        Fail(QStringLiteral("no temporary folder"));
    if (options.loadMb > 0) {
        MeasureLoadBytes("load-bytes", QStringLiteral("mb=%1").arg(options.loadMb),
                         qint64(options.loadMb) << 20, false, folder);
        return 0;
    }
    if (options.lineKb > 0) {
        MeasureLoadBytes("load-line", QStringLiteral("kb=%1").arg(options.lineKb),
                         qint64(options.lineKb) << 10, true, folder);
        return 0;
    }
    if (options.holeCheckLines > 0) {
        MeasureHoleCheckLines(options.holeCheckLines);
        return 0;
    }
    if (options.orderRepeat > 0) {
        PrintOrders(options.orderRepeat);
        return 0;
    }
    if (options.timeRepeat > 0) {
        PrintTime(options.timeRepeat);
        return 0;
    }
    if (options.sendLines > 0) {
        MeasureSend(options.sendLines);
        return 0;
    }
    if (options.dxfPointsMb > 0) {
        MeasureDxfPoints(options.dxfPointsMb, folder);
        return 0;
    }
    for (const int n : options.sizes)
        MeasureSize(n, options.repeat, folder);
    for (const int n : options.dxfSizes)
        PrintDxf(n, options.repeat, folder);
    PrintOrders(options.repeat);
    PrintPattern(options.repeat);
    PrintTime(options.repeat);
    return 0;
}
