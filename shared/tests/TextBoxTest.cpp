// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/TextBox.h"

#include "shared/Appearance.h"
#include "shared/Translations.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using shared::TextBox;

// A box between two line edits in a shown window, so that focus moves and keys arrive as they
// would for the operator.
class TextBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textComesBackExactly_data();
    void textComesBackExactly();
    void typingKeepsTheRestExact();
    void typedCharactersAreUpperCased_data();
    void typedCharactersAreUpperCased();
    void enterInsertsCrLfAndBackspaceDeletes_data();
    void enterInsertsCrLfAndBackspaceDeletes();
    void shortcutsInsertNothing();
    void inputMethodCommitIsUpperCased_data();
    void inputMethodCommitIsUpperCased();
    void pasteKeepsCase_data();
    void pasteKeepsCase();
    void tabMovesTheFocus();
    void setTextCannotBeUndone_data();
    void setTextCannotBeUndone();
    void writtenTextIsOneUndoStep_data();
    void writtenTextIsOneUndoStep();
    void utf8TextComesBackExactly_data();
    void utf8TextComesBackExactly();
    void everyLineEndBreaksTheLine();
    void onlyTheVerticalScrollBarShows_data();
    void onlyTheVerticalScrollBarShows();
    void longLinesWrapAtTheBoxWidth();
    void shortLinesDoNotWrap_data();
    void shortLinesDoNotWrap();
    void aLineAtTheEdge_data();
    void aLineAtTheEdge();
    void wrapsOnceALineReachesTheEdge_data();
    void wrapsOnceALineReachesTheEdge();
    void wrapFollowsEditsAtTheNextPaint_data();
    void wrapFollowsEditsAtTheNextPaint();
    void caretAtTheEdgeDoesNotScrollSideways_data();
    void caretAtTheEdgeDoesNotScrollSideways();
    void ctrlEndShowsTheEndOfAWrappedText_data();
    void ctrlEndShowsTheEndOfAWrappedText();
    void caretKeysInALongTextMoveAsWrapped_data();
    void caretKeysInALongTextMoveAsWrapped();
    void linesOnScreenAreCountedThroughEdits_data();
    void linesOnScreenAreCountedThroughEdits();
    void scintillaDrawsInTheBoxFont_data();
    void scintillaDrawsInTheBoxFont();
    void accessibleKeepsNameAndRole_data();
    void accessibleKeepsNameAndRole();
    void editorCommandsChangeNothing_data();
    void editorCommandsChangeNothing();
    void contextMenuIsJapanese();
    void colorsPaintTheText();
    void everyLineInViewIsDrawn_data();
    void everyLineInViewIsDrawn();
    void typedTextTakesItsWidthBeforeThePaint_data();
    void typedTextTakesItsWidthBeforeThePaint();

private:
    std::unique_ptr<QWidget> m_window;
    // The three widgets belong to m_window, so cleanup() leaves these pointers dangling until the
    // next init() sets them.
    QLineEdit* m_before = nullptr;
    TextBox* m_box = nullptr;
    QLineEdit* m_after = nullptr;
};

namespace {

// Types each character as one key press; characters beyond Latin-1 come as a key press with that
// text, as a keyboard layout delivers them.
void Type(QWidget* widget, const QString& keys)
{
    // Goes through UTF-16 units, so a character outside the basic plane would come as two presses;
    // the tests pass none here.
    for (const QChar c : keys) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

bool Wraps(const TextBox& box)
{
    // The mode of the whole box, not of a line: it can be on while some lines take only one line
    // on screen.
    return box.SendScintilla(TextBox::SCI_GETWRAPMODE) != TextBox::SC_WRAP_NONE;
}

// The lines on screen that a line of the text takes.
long DisplayLines(const TextBox& box, int line)
{
    return box.SendScintilla(TextBox::SCI_WRAPCOUNT, static_cast<unsigned long>(line));
}

// The lines on screen that Scintilla counts for a line of the text so far: one until it wraps it.
long CountedLines(const TextBox& box, int line)
{
    // Where the next line starts minus where this one starts: starts at 5 and 8 give 3.
    return box.SendScintilla(TextBox::SCI_VISIBLEFROMDOCLINE,
                             static_cast<unsigned long>(line) + 1) -
           box.SendScintilla(TextBox::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
}

long TopLine(const TextBox& box)
{
    // A line of the text, not a line on screen, so two boxes can be compared even when they have
    // wrapped different parts of the text above the view.
    return box.SendScintilla(TextBox::SCI_DOCLINEFROMVISIBLE,
                             box.SendScintilla(TextBox::SCI_GETFIRSTVISIBLELINE));
}

// Where Scintilla draws the text, and wraps it.
int TextAreaWidth(const TextBox& box)
{
    return box.viewport()->width() -
           static_cast<int>(box.SendScintilla(TextBox::SCI_GETMARGINLEFT)) -
           static_cast<int>(box.SendScintilla(TextBox::SCI_GETMARGINRIGHT));
}

// The width of a line as Scintilla draws it unwrapped, tabs and control characters included: in a
// bare Scintilla widget with the box's font, too wide to wrap it.
int DrawnWidth(const TextBox& box, const QString& line)
{
    QsciScintilla twin;
    twin.setUtf8(true);
    // A family such as ＭＳ Ｐゴシック may be substituted; QFontInfo gives the one that is really used.
    QFont font = box.font();
    font.setFamily(QFontInfo(font).family());
    twin.setFont(font);
    twin.setTabWidth(box.tabWidth());
    twin.resize(100'000, box.height());
    const QByteArray bytes = line.toUtf8();
    // The byte count goes along, so NUL characters are measured too instead of ending the text.
    twin.SendScintilla(TextBox::SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()),
                       bytes.constData());
    // The end of the first line. Both x positions include the left margin, and the subtraction
    // removes it.
    const long end = twin.SendScintilla(TextBox::SCI_GETLINEENDPOSITION, 0UL);
    return static_cast<int>(twin.SendScintilla(TextBox::SCI_POINTXFROMPOSITION, 0UL, end) -
                            twin.SendScintilla(TextBox::SCI_POINTXFROMPOSITION, 0UL, 0L));
}

// The fewest copies of unit in a line that reach beyond the text area.
int CopiesOverTheEdge(TextBox& box, const QString& unit)
{
    // With a text area of 250 pixels and a unit of 10, 25 copies take 250 and still fit, so 26 is
    // returned. The cap of 10,000 ends the search for a unit that draws with no width.
    int copies = 1;
    while (copies < 10'000 && DrawnWidth(box, unit.repeated(copies)) <= TextAreaWidth(box))
        ++copies;
    return copies;
}

// The most copies of unit in a line that stay inside the text area with the two pixels that the
// box keeps to spare.
int CopiesInsideTheEdge(TextBox& box, const QString& unit)
{
    // With the same 250 and 10 pixels, 25 copies take 250, more than 248, so 24 is returned. The
    // result is 0 for a unit wider than the text area.
    int copies = CopiesOverTheEdge(box, unit) - 1;
    while (copies > 0 && DrawnWidth(box, unit.repeated(copies)) > TextAreaWidth(box) - 2)
        --copies;
    return copies;
}

} // namespace

void TextBoxTest::initTestCase()
{
    shared::InstallJapaneseTranslations(*QCoreApplication::instance());
    shared::ChooseDesignFont();
}

void TextBoxTest::init()
{
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_before = new QLineEdit;
    m_box = new TextBox;
    m_after = new QLineEdit;
    layout->addWidget(m_before);
    layout->addWidget(m_box);
    layout->addWidget(m_after);
    m_window->resize(300, 300);
    m_window->show();
    // Keys and focus behave as for the operator only in an active window, so a window that never
    // becomes active ends the test here.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_box->setFocus();
    QTRY_VERIFY(m_box->hasFocus());
}

void TextBoxTest::cleanup()
{
    m_window.reset();
}

void TextBoxTest::textComesBackExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF lines") << u"G90\r\nX1.Y1.\r\n"_qs;
    QTest::newRow("lone LF") << u"X1.\nX2."_qs;
    QTest::newRow("lone CR") << u"X1.\rX2."_qs;
    QTest::newRow("LF CR") << u"\n\r"_qs;
    QTest::newRow("mixed line ends") << u"A\r\nB\rC\nD\r\r\n\n"_qs;
    QTest::newRow("tab") << u"X1.\tY1."_qs;
    // The length is given because the NUL would otherwise end the string: four units, the last of
    // them a NUL.
    QTest::newRow("NUL") << QString::fromUtf16(u"A\0B\0", 4);
    QTest::newRow("no-break space") << u"X\u00A0Y"_qs;
    QTest::newRow("line and paragraph separators") << u"X\u2028Y\u2029Z"_qs;
    QTest::newRow("replacement character and controls") << u"\uFFFD\u001A\u007F\u0085"_qs;
    // One mark at the very start and one later: neither may be dropped as an encoding signature.
    QTest::newRow("byte-order mark at the start") << u"\uFEFFX1.\r\n\uFEFF"_qs;
    QTest::newRow("Japanese") << u"穴加工\uFF0D\uFF5E\uFF71"_qs;
    QTest::newRow("outside the basic plane") << u"\U0001F600"_qs;
    QTest::newRow("lower case") << u"x50.y-30."_qs;
    QTest::newRow("long line") << QString(5000, u'X');
}

void TextBoxTest::textComesBackExactly()
{
    QFETCH(QString, text);
    m_box->setText(text);
    QCOMPARE(m_box->text(), text);
}

void TextBoxTest::typingKeepsTheRestExact()
{
    // Nine units with a lone LF, a lone CR, a NUL, a no-break space and a CR LF; typing at the end
    // must leave each of them alone.
    const QString text = QString::fromUtf16(u"A\nB\rC\0\u00A0\r\n", 9);
    m_box->setText(text);
    // Ctrl+End comes first, since the caret stands at the start after setText.
    QTest::keyClick(m_box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m_box, u"x1."_qs);
    QCOMPARE(m_box->text(), text + u"X1."_qs);
}

void TextBoxTest::typedCharactersAreUpperCased_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");

    QTest::newRow("g90g00x0y0") << u"g90g00x0y0"_qs << u"G90G00X0Y0"_qs;
    QTest::newRow("x50.y-30.") << u"x50.y-30."_qs << u"X50.Y-30."_qs;
    // Full-width letters become half-width as well as upper case.
    QTest::newRow("full-width letters") << u"ａｂｚ"_qs << u"ABZ"_qs;
    // The full-width letters, digits and stops are narrowed, and the minus sign becomes the ASCII
    // hyphen.
    QTest::newRow("full-width position, minus sign") << u"ｘ５０．ｙ−３０．"_qs << u"X50.Y-30."_qs;
    QTest::newRow("upper case, digits, signs") << u"X+1 -2.5"_qs << u"X+1 -2.5"_qs;
    QTest::newRow("kana and kanji") << u"あア穴ｱ"_qs << u"あア穴ｱ"_qs;
    // No upper-casing here: é stays as typed and does not become É.
    QTest::newRow("not in the code page") << u"é€"_qs << u"é€"_qs;
}

void TextBoxTest::typedCharactersAreUpperCased()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    Type(m_box, keys);
    QCOMPARE(m_box->text(), text);
}

void TextBoxTest::enterInsertsCrLfAndBackspaceDeletes_data()
{
    QTest::addColumn<QString>("before");

    // A null string tells the test not to call setText at all, so that the box's first document is
    // used; an empty but non-null one would not.
    QTest::newRow("into the box as it starts") << QString();
    // A set text comes in a document of its own.
    QTest::newRow("in front of a set text") << u"M30\n"_qs;
}

void TextBoxTest::enterInsertsCrLfAndBackspaceDeletes()
{
    QFETCH(QString, before);
    if (!before.isNull())
        m_box->setText(before);
    QTest::keyClicks(m_box, u"x1."_qs);
    QTest::keyClick(m_box, Qt::Key_Return);
    QTest::keyClicks(m_box, u"y2"_qs);
    Type(m_box, u"穴"_qs);
    QTest::keyClick(m_box, Qt::Key_Enter, Qt::KeypadModifier);
    // The text is typed at the start, so what was set before follows it. Both Return and the
    // keypad's Enter give CR LF.
    QCOMPARE(m_box->text(), u"X1.\r\nY2穴\r\n"_qs + before);
    // The first Backspace takes the whole CR LF as one, the second takes 穴: Y2穴 with CR LF, then
    // Y2穴, then Y2.
    QTest::keyClick(m_box, Qt::Key_Backspace);
    QTest::keyClick(m_box, Qt::Key_Backspace);
    QCOMPARE(m_box->text(), u"X1.\r\nY2"_qs + before);
}

void TextBoxTest::shortcutsInsertNothing()
{
    m_box->setText(u"abc"_qs);
    // With all text selected, an inserted character would replace it, so a stray A or C would show
    // at once.
    QTest::keyClick(m_box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(m_box->text(), u"abc"_qs);
    QCOMPARE(m_box->selectedText(), u"abc"_qs);
}

void TextBoxTest::inputMethodCommitIsUpperCased_data()
{
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("text");

    QTest::newRow("letters and signs") << QString() << u"x50.y-30."_qs << u"X50.Y-30."_qs;
    QTest::newRow("full-width letters and kanji") << QString() << u"ａｂ穴"_qs << u"AB穴"_qs;
    QTest::newRow("after a pre-edit") << u"えっくす"_qs << u"x"_qs << u"X"_qs;
}

void TextBoxTest::inputMethodCommitIsUpperCased()
{
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(QString, text);
    // The pre-edit is what the input method shows while still composing. Only the commit may end
    // up in the text, so えっくす must vanish and x arrive as X.
    if (!preedit.isEmpty()) {
        QInputMethodEvent composing(preedit, {});
        QApplication::sendEvent(m_box, &composing);
    }
    QInputMethodEvent committing;
    committing.setCommitString(commit);
    QApplication::sendEvent(m_box, &committing);
    QCOMPARE(m_box->text(), text);
}

void TextBoxTest::pasteKeepsCase_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
}

void TextBoxTest::pasteKeepsCase()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // In lower case, because typing is upper-cased and pasting must not be.
    QGuiApplication::clipboard()->setText(u"x1.y1.\r\n(abc)"_qs);
    QTest::keyClick(m_box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_box->text(), u"x1.y1.\r\n(abc)"_qs);
}

void TextBoxTest::tabMovesTheFocus()
{
    m_box->setText(u"X1."_qs);
    // Tab must leave the box without writing a tab character, which the last comparison confirms.
    QTest::keyClick(m_box, Qt::Key_Tab);
    QTRY_VERIFY(m_after->hasFocus());
    // Qt reports Shift+Tab as Key_Backtab. From the field after, it leads back into the box, and
    // from there to the field before.
    QTest::keyClick(m_after, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(m_box->hasFocus());
    QTest::keyClick(m_box, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(m_before->hasFocus());
    QCOMPARE(m_box->text(), u"X1."_qs);
}

void TextBoxTest::setTextCannotBeUndone_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("text");

    QTest::newRow("setText") << false << u"LOADED"_qs;
    QTest::newRow("appendUtf8Text") << true << u"TYPEDLOADED"_qs;
}

void TextBoxTest::setTextCannotBeUndone()
{
    QFETCH(bool, append);
    QFETCH(QString, text);
    // Gives the undo history something to undo. Ctrl+Z must then neither bring back the typed text
    // nor take away the loaded one; after an append, even the typing before it stays.
    QTest::keyClicks(m_box, u"typed"_qs);
    if (append)
        m_box->appendUtf8Text("LOADED");
    else
        m_box->setText(u"LOADED"_qs);
    QTest::keyClick(m_box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_box->text(), text);
}

void TextBoxTest::writtenTextIsOneUndoStep_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("written");

    // The box holds "X1.\r\nX2.\r\n"; from..to is the selection, from alone the caret.
    QTest::newRow("at the caret, the end") << false << 10 << 10 << u"X3.\r\nX4.\r\n"_qs;
    QTest::newRow("at the caret, mid-line") << false << 1 << 1 << u"9"_qs;
    QTest::newRow("over the selection") << false << 5 << 10 << u"Y5.\r\n"_qs;
    QTest::newRow("the whole text") << true << 3 << 3 << u"X0.Y0.\r\nX9.Y9.\r\n"_qs;
    QTest::newRow("the whole text, Japanese") << true << 0 << 0 << u"(穴)\r\nX1.\r\n"_qs;
}

// One Ctrl+Z takes the whole of it back, and nothing typed before it, so that an import or a
// pattern never costs the operator the text that was there.
void TextBoxTest::writtenTextIsOneUndoStep()
{
    QFETCH(bool, whole);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, written);
    QTest::keyClicks(m_box, u"x1."_qs);
    QTest::keyClick(m_box, Qt::Key_Return);
    QTest::keyClicks(m_box, u"x2."_qs);
    QTest::keyClick(m_box, Qt::Key_Return);
    const QString before = m_box->text();
    QCOMPARE(before, u"X1.\r\nX2.\r\n"_qs);
    m_box->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(from),
                         static_cast<long>(to));
    if (whole)
        m_box->replaceAllAsOneEdit(written);
    else
        m_box->replaceSelectionAsOneEdit(written);
    const QString expected = whole ? written : before.left(from) + written + before.mid(to);
    QCOMPARE(m_box->text(), expected);
    QTest::keyClick(m_box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_box->text(), before);
    QTest::keyClick(m_box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_box->text(), expected);
}

void TextBoxTest::utf8TextComesBackExactly_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QByteArray>("appended");

    // Explicit lengths, since the bytes hold NULs, one of them last.
    QTest::newRow("NUL") << QByteArray("A\0B", 3) << QByteArray("\0C\0", 3);
    QTest::newRow("lone CR and lone LF") << QByteArray("X1.\rX2.\n") << QByteArray("\nX3.\r");
    // CR ends one part and LF begins the next; the joined text must keep both bytes and gain none.
    QTest::newRow("CR and LF meeting at the join") << QByteArray("X1.\r") << QByteArray("\nX2.");
    QTest::newRow("Japanese") << QByteArray("穴加工") << QByteArray("－～＼ｱ\r\n");
    QTest::newRow("outside the basic plane")
        << QByteArray("\xF0\x9F\x98\x80") << QByteArray("X\xF0\x9F\x98\x81");
    QTest::newRow("into an empty box") << QByteArray() << QByteArray("G90\r\n");
    QTest::newRow("byte-order marks")
        << QByteArray("\xEF\xBB\xBFX1.") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("nothing appended") << QByteArray("M30\r\n") << QByteArray();
}

void TextBoxTest::utf8TextComesBackExactly()
{
    QFETCH(QByteArray, set);
    QFETCH(QByteArray, appended);
    // Built with the size, because a string_view made from the pointer alone would stop at the
    // first NUL.
    const auto view = [](const QByteArray& bytes) {
        return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    m_box->setUtf8Text(view(set));
    QCOMPARE(QByteArray::fromStdString(std::string(m_box->utf8Text())), set);
    m_box->appendUtf8Text(view(appended));
    const QByteArray whole = set + appended;
    QCOMPARE(QByteArray::fromStdString(std::string(m_box->utf8Text())), whole);
    QCOMPARE(m_box->text().toUtf8(), whole);
}

void TextBoxTest::everyLineEndBreaksTheLine()
{
    // CR LF counts as one break, so the three breaks make four lines.
    m_box->setText(u"A\r\nB\rC\nD"_qs);
    QCOMPARE(m_box->lines(), 4);
}

void TextBoxTest::onlyTheVerticalScrollBarShows_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("one short line") << u"X1.Y1."_qs;
    QTest::newRow("a line wrapped many times") << QString(2000, u'X');
    QTest::newRow("more lines than the box shows") << u"X1.\r\n"_qs.repeated(200);
}

// The vertical bar is there before any text overflows, as the operator sees the box at start.
void TextBoxTest::onlyTheVerticalScrollBarShows()
{
    QFETCH(QString, text);
    m_box->setText(text);
    // Gives the event loop time to show a bar. Its absence cannot be awaited with a retry, which
    // would succeed at once.
    QTest::qWait(50);
    QCOMPARE(m_box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(m_box->verticalScrollBar()->isVisible());
    QVERIFY(!m_box->horizontalScrollBar()->isVisible());
}

void TextBoxTest::longLinesWrapAtTheBoxWidth()
{
    m_box->setText(QString(2000, u'X') + u"\r\nX1."_qs);
    // Retried, since the wrapping may come only with a later paint or idle step. The short second
    // line must keep its single line on screen.
    QTRY_VERIFY(m_box->SendScintilla(TextBox::SCI_WRAPCOUNT, 0UL) > 10);
    QCOMPARE(m_box->SendScintilla(TextBox::SCI_WRAPCOUNT, 1UL), 1);
}

void TextBoxTest::shortLinesDoNotWrap_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("positions") << u"X123.456Y-78.9\r\n"_qs.repeated(1000);
    QTest::newRow("lines ended by a lone LF") << u"X123.456Y-78.9\n"_qs.repeated(100);
    QTest::newRow("lines ended by a lone CR") << u"X123.456Y-78.9\r"_qs.repeated(100);
    QTest::newRow("mixed line ends") << u"X1.\rX2.\nX3.\r\n"_qs.repeated(50);
    QTest::newRow("Japanese") << u"穴加工－Ｘ１\r\n"_qs.repeated(20);
    QTest::newRow("a tab in each line") << u"X1.\tY1.\r\n"_qs.repeated(50);
}

// Scintilla lays out every line of a wrapping box, some microseconds a line; a text whose lines
// all fit leaves it unwrapped.
void TextBoxTest::shortLinesDoNotWrap()
{
    QFETCH(QString, text);
    m_box->setText(text);
    // The box decides about wrapping at a paint, so the repaint comes before the check.
    m_box->viewport()->repaint();
    QVERIFY(!Wraps(*m_box));
    QCOMPARE(DisplayLines(*m_box, 0), 1);

    // A resize looks at the whole text again.
    const int width = m_box->width();
    m_window->resize(m_window->width() + 50, m_window->height());
    QTRY_VERIFY(m_box->width() > width);
    m_box->viewport()->repaint();
    QVERIFY(!Wraps(*m_box));
}

void TextBoxTest::aLineAtTheEdge_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("over");

    QTest::newRow("letters just inside") << u"X"_qs << false;
    QTest::newRow("letters just over") << u"X"_qs << true;
    QTest::newRow("kanji just over") << u"穴"_qs << true;
    QTest::newRow("tabs between letters just over") << u"\tX"_qs << true;
    // Scintilla draws control characters as small labels such as NUL and ESC, far wider than a
    // single byte suggests.
    QTest::newRow("NUL characters just over") << QString(QChar(u'\0')) << true;
    QTest::newRow("escape characters just over") << u"\x1B"_qs << true;
}

// The box estimates a line's width from its bytes; the estimate must never fall short of what
// Scintilla draws, and a line just inside the edge, where the estimate says too much, is measured.
void TextBoxTest::aLineAtTheEdge()
{
    QFETCH(QString, unit);
    QFETCH(bool, over);
    const int copies = over ? CopiesOverTheEdge(*m_box, unit) : CopiesInsideTheEdge(*m_box, unit);
    m_box->setText(u"X1.\r\n"_qs + unit.repeated(copies) + u"\r\nX2."_qs);
    m_box->viewport()->repaint();
    if (over) {
        QTRY_VERIFY(DisplayLines(*m_box, 1) > 1);
    } else {
        // Just inside the edge, the whole box must stay unwrapped, not only this line.
        QVERIFY(!Wraps(*m_box));
        QCOMPARE(DisplayLines(*m_box, 1), 1);
    }
}

namespace {

enum Change {
    Typed,
    Pasted,
    JoinedByBackspace,
    JoinedByDelete,
    Set,
    SetInUtf8,
    AppendedToTheLastLine,
    Narrowed,
    LargerFont
};

} // namespace

void TextBoxTest::wrapsOnceALineReachesTheEdge_data()
{
    // The enum goes through an int column, because a column of its own type would have to be
    // declared to Qt's meta type system.
    QTest::addColumn<int>("change");

    QTest::newRow("typed") << int(Typed);
    QTest::newRow("pasted") << int(Pasted);
    QTest::newRow("joined by Backspace") << int(JoinedByBackspace);
    QTest::newRow("joined by Delete") << int(JoinedByDelete);
    QTest::newRow("set") << int(Set);
    QTest::newRow("set in UTF-8") << int(SetInUtf8);
    QTest::newRow("appended to the last line") << int(AppendedToTheLastLine);
    QTest::newRow("box made narrower") << int(Narrowed);
    QTest::newRow("larger font") << int(LargerFont);
}

// Two lines of some three fifths of the box's width fit on their own and reach the edge together.
void TextBoxTest::wrapsOnceALineReachesTheEdge()
{
    QFETCH(int, change);
    // If 26 copies reach over the edge, half is 26 * 3 / 5 = 15 letters: 15 fit, 30 do not.
    const QString half = u"X"_qs.repeated(CopiesOverTheEdge(*m_box, u"X"_qs) * 3 / 5);
    const QString twoLines = half + u"\r\n"_qs + half;
    m_box->setText(twoLines);
    m_box->viewport()->repaint();
    // Proves the starting point: if the box wrapped from the outset, the check at the end would
    // say nothing about the change.
    QVERIFY(!Wraps(*m_box));

    QString text = twoLines;
    int longLine = 0;
    switch (change) {
    case Typed:
        // At the end of the first line, so the typed letters make it twice as long while the
        // second stays short.
        m_box->setCursorPosition(0, int(half.size()));
        QTest::keyClicks(m_box, half.toLower());
        text = half + twoLines;
        break;
    case Pasted:
        QGuiApplication::clipboard()->setText(half);
        m_box->setCursorPosition(0, int(half.size()));
        QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
        text = half + twoLines;
        break;
    case JoinedByBackspace:
        // At the start of the second line, Backspace removes the CR LF before it and joins the
        // two.
        m_box->setCursorPosition(1, 0);
        QTest::keyClick(m_box, Qt::Key_Backspace);
        text = half + half;
        break;
    case JoinedByDelete:
        // The same join from the other side, with the caret at the end of the first line.
        m_box->setCursorPosition(0, int(half.size()));
        QTest::keyClick(m_box, Qt::Key_Delete);
        text = half + half;
        break;
    case Set:
        text = half + half;
        m_box->setText(text);
        break;
    case SetInUtf8:
        text = half + half;
        m_box->setUtf8Text(text.toStdString());
        break;
    case AppendedToTheLastLine:
        m_box->appendUtf8Text(half.toStdString());
        text = twoLines + half;
        longLine = 1;
        break;
    // Three fifths of the old width do not fit into half of it, so the text itself can stay as it
    // was.
    case Narrowed:
        // The box, not the window: Windows keeps a framed window wider than a minimum.
        m_box->setFixedWidth(m_box->width() / 2);
        break;
    // Doubling the size turns three fifths of the width into some six fifths, so the unchanged
    // lines are too long.
    case LargerFont: {
        QFont font = m_box->font();
        font.setPointSizeF(font.pointSizeF() * 2);
        m_box->setBoxFont(font);
        break;
    }
    }
    QCOMPARE(m_box->text(), text);
    QTRY_VERIFY(DisplayLines(*m_box, longLine) > 1);
}

namespace {

enum EditCase {
    LongLineReplacedByShortOnes,
    LineBreakTypedIntoTheLongLine,
    ShortenedAfterAnInsertBefore,
    JoinedAfterAnInsertBefore,
    OneOfTwoLongLinesDeleted,
    LongLineTypedFarFromTheOther,
    BothLongLinesShortenedAfterLinesAbove,
};

// Inserts text at position, or deletes length characters from there; at kPaint the box paints.
constexpr long kPaint = -1;
struct Edit {
    long position;
    QString inserted;
    // Above zero it makes this a deletion, and inserted is then ignored.
    long length = 0;
};

void Apply(TextBox& box, const Edit& edit)
{
    // kPaint is tested first because its -1 is no position in the text.
    if (edit.position == kPaint) {
        box.viewport()->repaint();
    } else if (edit.length > 0) {
        // Scintilla counts bytes. The texts edited this way are ASCII, so characters and bytes
        // agree.
        box.SendScintilla(TextBox::SCI_DELETERANGE, static_cast<unsigned long>(edit.position),
                          edit.length);
    } else {
        const QByteArray utf8 = edit.inserted.toUtf8();
        // Sent straight to Scintilla, past the box's key handling. The text ends at its NUL
        // terminator, so it cannot hold a NUL of its own.
        box.SendScintilla(TextBox::SCI_INSERTTEXT, static_cast<uintptr_t>(edit.position),
                          utf8.constData());
    }
}

} // namespace

void TextBoxTest::wrapFollowsEditsAtTheNextPaint_data()
{
    QTest::addColumn<int>("edits");
    QTest::addColumn<bool>("wraps");

    QTest::newRow("long line replaced by two short ones")
        << int(LongLineReplacedByShortOnes) << false;
    QTest::newRow("line break typed into the long line")
        << int(LineBreakTypedIntoTheLongLine) << false;
    QTest::newRow("insert before the changes, delete across them: shortened")
        << int(ShortenedAfterAnInsertBefore) << false;
    QTest::newRow("insert before the changes, delete across them: joined")
        << int(JoinedAfterAnInsertBefore) << true;
    QTest::newRow("one of two long lines deleted") << int(OneOfTwoLongLinesDeleted) << true;
    QTest::newRow("long line typed far from the other, then the other shortened")
        << int(LongLineTypedFarFromTheOther) << true;
    QTest::newRow("lines inserted above two long lines, a paint, then both shortened")
        << int(BothLongLinesShortenedAfterLinesAbove) << false;
}

// Several edits reach the box before it paints; at the paint it wraps exactly while some line
// reaches the edge. Lines of three fifths of the box's width fit on their own, two of them make a
// long line.
void TextBoxTest::wrapFollowsEditsAtTheNextPaint()
{
    QFETCH(int, edits);
    QFETCH(bool, wraps);
    const QString half = u"X"_qs.repeated(CopiesOverTheEdge(*m_box, u"X"_qs) * 3 / 5);
    const QString longLine = half + half;
    const auto size = [](const QString& text) { return long(text.size()); };

    QString text;
    QList<Edit> script;
    QString expected;
    switch (edits) {
    case LongLineReplacedByShortOnes:
        text = u"X1.\r\n"_qs + longLine + u"\r\nX2."_qs;
        // X1. and its CR LF are five characters, so the long line starts at 5. It is deleted
        // there, and the two short lines go in at the same place.
        script = {{5, {}, size(longLine)}, {5, u"X3.\r\nX4."_qs}};
        expected = u"X1.\r\nX3.\r\nX4.\r\nX2."_qs;
        break;
    case LineBreakTypedIntoTheLongLine:
        text = u"X1.\r\n"_qs + longLine;
        // Five characters for the first line, then half of the long one: the break leaves two
        // halves that fit.
        script = {{5 + size(half), u"\r\n"_qs}};
        expected = u"X1.\r\n"_qs + half + u"\r\n"_qs + half;
        break;
    case ShortenedAfterAnInsertBefore:
        // The typed Y is the recorded change; the lines above it move it, the delete takes it.
        text = u"X1.\r\n"_qs + longLine;
        // Y goes to the end of the long line, then five characters go in at the top, which moves
        // the long line from 5 to 10. The delete from 10 + half takes the second half and the Y,
        // half + 1 characters.
        script = {{5 + size(longLine), u"Y"_qs},
                  {0, u"X0.\r\n"_qs},
                  {10 + size(half), {}, size(half) + 1}};
        expected = u"X0.\r\nX1.\r\n"_qs + half;
        break;
    case JoinedAfterAnInsertBefore:
        text = u"X1.\r\n"_qs + half + u"\r\n"_qs + half;
        // Y stands at 5 + half and moves to 10 + half with the insert at the top. Deleting three
        // characters there takes Y, CR and LF and so joins the two halves.
        script = {{5 + size(half), u"Y"_qs}, {0, u"X0.\r\n"_qs}, {10 + size(half), {}, 3}};
        expected = u"X0.\r\nX1.\r\n"_qs + longLine;
        break;
    case OneOfTwoLongLinesDeleted:
        text = longLine + u"\r\nX1.\r\n"_qs + longLine;
        // Two more than the long line, for its CR LF. The other long line remains, so the box must
        // go on wrapping.
        script = {{0, {}, size(longLine) + 2}};
        expected = u"X1.\r\n"_qs + longLine;
        break;
    case LongLineTypedFarFromTheOther:
        text = longLine + u"\r\nX1.\r\nX2."_qs;
        // A long line goes in after X2., and then the first one loses half. Shortening the one
        // must not make the box forget the other.
        script = {{size(text), longLine}, {0, {}, size(half)}};
        expected = half + u"\r\nX1.\r\nX2."_qs + longLine;
        break;
    case BothLongLinesShortenedAfterLinesAbove: {
        // More lines than the long lines hold, so that both move past their old places.
        const QString above = u"X0.\r\n"_qs.repeated(size(longLine));
        text = u"X1.\r\n"_qs + longLine + u"\r\nX2.\r\n"_qs + longLine;
        const long first = size(above) + 5;
        // After the paint the first long line starts at first. Once it is cut to half, the second
        // starts behind that half, its CR LF and the five characters of the X2. line, hence first
        // + half + 7.
        script = {{0, above},
                  {kPaint, {}},
                  {first, {}, size(half)},
                  {first + size(half) + 7, {}, size(half)}};
        expected = above + u"X1.\r\n"_qs + half + u"\r\nX2.\r\n"_qs + half;
        break;
    }
    }
    m_box->setText(text);
    m_box->viewport()->repaint();
    // JoinedAfterAnInsertBefore alone starts without a long line; the others start wrapped.
    QCOMPARE(Wraps(*m_box), edits != JoinedAfterAnInsertBefore);

    for (const Edit& edit : script)
        Apply(*m_box, edit);
    // Apart from a kPaint in the script, nothing has painted since the first edit, so the box must
    // combine the changes of several edits here.
    m_box->viewport()->repaint();
    QCOMPARE(m_box->text(), expected);
    QCOMPARE(Wraps(*m_box), wraps);
    // Beyond the mode, the right lines must wrap: those at least as long as two halves and no
    // others.
    const QStringList lines = expected.split(u"\r\n"_qs);
    for (int line = 0; line < lines.size(); ++line)
        QCOMPARE(DisplayLines(*m_box, line) > 1, lines[line].size() >= longLine.size());
}

void TextBoxTest::caretAtTheEdgeDoesNotScrollSideways_data()
{
    QTest::addColumn<QString>("typed");

    QTest::newRow("end of a line just inside the edge") << QString();
    QTest::newRow("typed over the edge") << u"xx"_qs;
    QTest::newRow("spaces typed over the edge") << u" "_qs.repeated(80);
}

// There is no horizontal scroll bar: text scrolled sideways could not be scrolled back.
void TextBoxTest::caretAtTheEdgeDoesNotScrollSideways()
{
    QFETCH(QString, typed);
    m_box->setText(u"X"_qs.repeated(CopiesInsideTheEdge(*m_box, u"X"_qs)));
    QTest::keyClick(m_box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m_box, typed);
    m_box->viewport()->repaint();
    // An offset other than 0 means that Scintilla scrolled the view sideways to follow the caret.
    QCOMPARE(m_box->SendScintilla(TextBox::SCI_GETXOFFSET), 0);
    // The caret itself must still be within the view, since without scrolling it could otherwise
    // lie beyond the right edge.
    const long caretX = m_box->SendScintilla(TextBox::SCI_POINTXFROMPOSITION, 0UL,
                                             m_box->SendScintilla(TextBox::SCI_GETCURRENTPOS));
    QVERIFY2(caretX >= 0 && caretX <= m_box->viewport()->width(),
             qPrintable(QString::number(caretX)));
}

void TextBoxTest::ctrlEndShowsTheEndOfAWrappedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    // A long line far from the first page and from the last.
    QTest::addColumn<int>("farLine");

    const QString wide = QString(300, u'X') + u"\r\n"_qs;
    const QString shortLines = u"X1.Y1.\r\n"_qs.repeated(500);
    for (const auto& [name, modifiers] :
         {std::pair{"Ctrl+End", int(Qt::ControlModifier)},
          std::pair{"Ctrl+Shift+End", int(Qt::ControlModifier | Qt::ShiftModifier)}}) {
        QTest::addRow("%s, a long line at the top and one far down", name)
            << wide + shortLines + wide + shortLines << modifiers << 501;
        QTest::addRow("%s, long lines throughout", name)
            << (wide + u"X1.Y1.\r\n"_qs.repeated(20)).repeated(30) << modifiers << 15 * 21;
        // Wrapping the lines in view pushes the end below them.
        QTest::addRow("%s, long lines in the last page", name)
            << shortLines + wide + shortLines + wide.repeated(12) + QString(300, u'X') << modifiers
            << 500;
    }
}

// The caret lands at the end of the text, with the selection from where it was if Shift is held,
// and the end is in view once the box has painted, also when the lines in view wrap only then.
// The lines between are left to the box's idle work: Scintilla would wrap every one of them before
// moving the caret, seconds for a text of a million lines.
void TextBoxTest::ctrlEndShowsTheEndOfAWrappedText()
{
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(int, farLine);
    // Before the first paint: in a box this small, Scintilla wraps every line at the first one.
    m_box->setText(text);
    QVERIFY(Wraps(*m_box));
    // Column 1 and not 0, so that an anchor kept by Shift can be told from one reset to the start.
    m_box->setCursorPosition(0, 1);

    QTest::keyClick(m_box, Qt::Key_End, Qt::KeyboardModifiers(modifiers));
    // Still one line on screen right after the key: the lines in between were not wrapped to move
    // the caret.
    QCOMPARE(DisplayLines(*m_box, farLine), 1);
    const long end = m_box->SendScintilla(TextBox::SCI_GETLENGTH);
    QCOMPARE(m_box->SendScintilla(TextBox::SCI_GETCURRENTPOS), end);
    QCOMPARE(m_box->SendScintilla(TextBox::SCI_GETANCHOR), modifiers & Qt::ShiftModifier ? 1 : end);
    QCOMPARE(m_box->text(), text);
    // The whole height of the last line must lie inside the view, not only its top.
    const auto endInView = [&] {
        const long top = m_box->SendScintilla(TextBox::SCI_POINTYFROMPOSITION, 0UL, end);
        return top >= 0 && top + m_box->SendScintilla(TextBox::SCI_TEXTHEIGHT, 0UL) <=
                               m_box->viewport()->height();
    };
    QTRY_VERIFY(endInView());
    // The end stays in view once the lines above it are wrapped too.
    QTRY_VERIFY(DisplayLines(*m_box, farLine) > 1);
    QVERIFY(endInView());
}

namespace {

// A long line at the top and one in the middle of many short lines.
constexpr int kMiddleLongLine = 60'001;
// 29,999 lines below the middle long line, out of reach of a single key press.
constexpr int kFarFromLongLines = 90'000;
// In place of a key: showLineStart(line) from the top of the text.
constexpr int kShowLine = 0;
// The edit goes at the end of the text.
constexpr int kAtTheEnd = -1;

} // namespace

void TextBoxTest::caretKeysInALongTextMoveAsWrapped_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    // A long line lies within the key's reach.
    QTest::addColumn<bool>("nearALongLine");

    const int far = kFarFromLongLines;
    // The short line right under the middle long one, so a step up meets it.
    const int below = kMiddleLongLine + 1;
    constexpr int kNone = Qt::NoModifier;
    constexpr int kShift = Qt::ShiftModifier;
    constexpr int kCtrl = Qt::ControlModifier;
    QTest::newRow("Down") << int(Qt::Key_Down) << kNone << far << 2 << false;
    QTest::newRow("Up") << int(Qt::Key_Up) << kNone << far << 2 << false;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << kNone << far << 2 << false;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << kNone << far << 2 << false;
    QTest::newRow("Shift+Down") << int(Qt::Key_Down) << kShift << far << 2 << false;
    QTest::newRow("Shift+PageUp") << int(Qt::Key_PageUp) << kShift << far << 2 << false;
    QTest::newRow("Left at a line's start") << int(Qt::Key_Left) << kNone << far << 0 << false;
    // X12.Y34. has eight characters, so column 8 is the line's end.
    QTest::newRow("Right at a line's end") << int(Qt::Key_Right) << kNone << far << 8 << false;
    QTest::newRow("Home") << int(Qt::Key_Home) << kNone << far << 3 << false;
    QTest::newRow("End") << int(Qt::Key_End) << kNone << far << 3 << false;
    QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << kCtrl << far << 0 << false;
    QTest::newRow("Ctrl+Down scrolls") << int(Qt::Key_Down) << kCtrl << far << 0 << false;
    QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << kCtrl << far << 3 << false;
    QTest::newRow("Ctrl+Delete at a line's end")
        << int(Qt::Key_Delete) << kCtrl << far << 8 << false;
    QTest::newRow("Up onto a long line") << int(Qt::Key_Up) << kNone << below << 0 << true;
    QTest::newRow("PageUp over a long line")
        << int(Qt::Key_PageUp) << kNone << below + 2 << 0 << true;
    QTest::newRow("Ctrl+Backspace joining a long line")
        << int(Qt::Key_Backspace) << kCtrl << below << 0 << true;
    // From the top, with a long line in view, as the check window moves the caret.
    QTest::newRow("a line shown far from the view") << kShowLine << kNone << far << 0 << false;
    QTest::newRow("a long line shown") << kShowLine << kNone << kMiddleLongLine << 0 << true;
}

// In a text of many lines just shown, a caret key far from every long line does not wait for
// Scintilla to wrap every line before it: the caret, the selection, the text and the view come out
// as in a box whose every line is wrapped, which Scintilla's own command moves. Near a long line
// in view Scintilla wraps every line first, as it always has. The same for a line that the check
// window shows.
void TextBoxTest::caretKeysInALongTextMoveAsWrapped()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(bool, nearALongLine);
    const QString longLine(300, u'X');
    const QString shortLines = u"X12.Y34.\r\n"_qs.repeated(kMiddleLongLine - 1);
    const QString text = longLine + u"\r\n"_qs + shortLines + longLine + u"\r\n"_qs + shortLines;
    const auto place = [&](TextBox& box, int at) {
        // Puts the line three below the top of the view; for kShowLine the test passes 3, which
        // gives the top of the text.
        box.SendScintilla(
            TextBox::SCI_SETFIRSTVISIBLELINE,
            box.SendScintilla(TextBox::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(at - 3)));
        box.SendScintilla(TextBox::SCI_SETEMPTYSELECTION,
                          static_cast<unsigned long>(box.SendScintilla(
                              TextBox::SCI_POSITIONFROMLINE, static_cast<unsigned long>(at))) +
                              static_cast<unsigned long>(column));
        // Stores the caret's x as the one that Up, Down and the page keys aim for; without it they
        // would go by an earlier place.
        box.SendScintilla(TextBox::SCI_CHOOSECARETX);
    };

    // The box to compare with: same size and same text, but with every line wrapped before the
    // caret moves.
    TextBox wrapped;
    wrapped.resize(m_box->size());
    wrapped.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wrapped));
    wrapped.setText(text);
    wrapped.viewport()->repaint();
    // Asking for the end of the text makes Scintilla wrap everything above it, and the next line
    // confirms that for the middle long line.
    wrapped.SendScintilla(TextBox::SCI_ENSUREVISIBLE, static_cast<unsigned long>(wrapped.lines()));
    QCOMPARE(CountedLines(wrapped, kMiddleLongLine), DisplayLines(wrapped, kMiddleLongLine));
    const int from = key == kShowLine ? 3 : line;
    place(wrapped, from);
    wrapped.viewport()->repaint();
    if (key == kShowLine) {
        wrapped.setCursorPosition(line, 0);
        wrapped.ensureLineVisible(line);
    } else {
        // Runs Scintilla's own command directly, so the box's handling of the key plays no part in
        // the expected result.
        QsciCommand* command = wrapped.standardCommands()->boundTo(key | modifiers);
        QVERIFY(command);
        command->execute();
    }

    // Scintilla wraps the lines in view only at the first paint.
    m_box->setText(text);
    place(*m_box, from);
    m_box->viewport()->repaint();
    if (key == kShowLine)
        m_box->showLineStart(line);
    else
        QTest::keyClick(m_box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Tells the two ways apart: a middle long line still counted as one line means that Scintilla
    // did not wrap the whole text for this key.
    QCOMPARE(CountedLines(*m_box, kMiddleLongLine) > 1, nearALongLine);
    for (const int sci : {TextBox::SCI_GETCURRENTPOS, TextBox::SCI_GETANCHOR})
        QCOMPARE(m_box->SendScintilla(sci), wrapped.SendScintilla(sci));
    // Compared as lines of the text, because at this point the two boxes may count different
    // numbers of lines on screen above the view.
    QCOMPARE(TopLine(*m_box), TopLine(wrapped));
    QCOMPARE(m_box->text(), wrapped.text());
    // The view stays on the same lines while the lines above it are wrapped.
    QTRY_COMPARE(CountedLines(*m_box, kMiddleLongLine), CountedLines(wrapped, kMiddleLongLine));
    QCOMPARE(TopLine(*m_box), TopLine(wrapped));
    QCOMPARE(m_box->SendScintilla(TextBox::SCI_GETCURRENTPOS),
             wrapped.SendScintilla(TextBox::SCI_GETCURRENTPOS));
}

void TextBoxTest::linesOnScreenAreCountedThroughEdits_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("deletedLines");
    QTest::addColumn<QString>("inserted");

    const QString shortLines = u"X1.Y2.\r\n"_qs.repeated(500);
    const QString longLines = (QString(300, u'X') + u"\r\nX1.\r\n"_qs).repeated(5);
    // No edit at all: only the table after setText is checked.
    QTest::newRow("text set whole") << 0 << 0 << 0 << QString();
    QTest::newRow("appended") << kAtTheEnd << 0 << 0 << shortLines + QString(300, u'X');
    QTest::newRow("inserted at the start") << 0 << 0 << 0 << shortLines;
    QTest::newRow("inserted in the middle") << 500 << 0 << 0 << shortLines;
    QTest::newRow("inserted before a long line") << 1000 << 0 << 0 << u"Y1.\r\nY2.\r\n"_qs;
    QTest::newRow("inserted after a long line") << 1001 << 0 << 0 << u"Y1.\r\nY2.\r\n"_qs;
    QTest::newRow("long lines inserted") << 700 << 0 << 0 << longLines;
    QTest::newRow("a line split") << 10 << 3 << 0 << u"\r\nY5.\r\nY6."_qs;
    // Leaves two pieces of 150 letters, whose height the test does not fix.
    QTest::newRow("a long line split") << 1000 << 150 << 0 << u"\r\n"_qs;
    QTest::newRow("lines deleted across a long line") << 990 << 0 << 20 << QString();
    QTest::newRow("lines replaced") << 400 << 0 << 300 << longLines + shortLines;
}

// Scintilla keeps, once a line wraps, a table of where each line of the text starts on screen
// and how many lines on screen it takes; every edit must leave the two agreeing with the text.
void TextBoxTest::linesOnScreenAreCountedThroughEdits()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, deletedLines);
    QFETCH(QString, inserted);
    const QString longLine(300, u'X');
    m_box->setText((longLine + u"\r\n"_qs + u"X12.Y34.\r\n"_qs.repeated(999)).repeated(2));
    // The box finds the lines that reach the edge at its next paint.
    const auto wrapAll = [&] {
        m_box->viewport()->repaint();
        // Asking for the last line makes Scintilla wrap everything that is still pending.
        m_box->SendScintilla(TextBox::SCI_ENSUREVISIBLE,
                             static_cast<unsigned long>(m_box->lines() - 1));
    };
    wrapAll();
    // The height of an untouched long line, against which those in the edited text are measured.
    const long longHeight = DisplayLines(*m_box, 0);
    QVERIFY(longHeight > 1);

    const auto lineStart = [&](int at) {
        return static_cast<unsigned long>(
            m_box->SendScintilla(TextBox::SCI_POSITIONFROMLINE, static_cast<unsigned long>(at)));
    };
    const unsigned long at = line == kAtTheEnd
                                 ? static_cast<unsigned long>(m_box->SendScintilla(
                                       TextBox::SCI_GETLENGTH))
                                 : lineStart(line) + static_cast<unsigned long>(column);
    // From the insertion point to the start of the first line that is kept. The deletion comes
    // first, so the insertion lands at the same position.
    if (deletedLines > 0)
        Apply(*m_box, {long(at), {}, long(lineStart(line + deletedLines) - at)});
    if (!inserted.isEmpty())
        Apply(*m_box, {long(at), inserted});
    wrapAll();

    const QStringList lines = m_box->text().split(u"\r\n"_qs);
    QCOMPARE(lines.size(), m_box->lines());
    long onScreen = 0;
    for (int l = 0; l < lines.size(); ++l) {
        const long height = DisplayLines(*m_box, l);
        // Lines of up to eight characters take one line and those of 300 take longHeight. Lengths
        // in between, such as the pieces of a split long line, are checked only against the table.
        if (lines[l].size() <= 8 || lines[l].size() == longLine.size())
            QCOMPARE(height, lines[l].size() <= 8 ? 1 : longHeight);
        // onScreen sums the heights so far: lines of height 3, 1 and 1 start at 0, 3 and 4.
        QCOMPARE(m_box->SendScintilla(TextBox::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(l)),
                 onScreen);
        // And back: each line on screen that this line takes must lead to it again.
        for (long sub = 0; sub < height; ++sub)
            QCOMPARE(m_box->SendScintilla(TextBox::SCI_DOCLINEFROMVISIBLE,
                                          static_cast<unsigned long>(onScreen + sub)),
                     long(l));
        onScreen += height;
    }
    QCOMPARE(m_box->SendScintilla(TextBox::SCI_VISIBLEFROMDOCLINE,
                                  static_cast<unsigned long>(lines.size())),
             onScreen);
}

void TextBoxTest::scintillaDrawsInTheBoxFont_data()
{
    QTest::addColumn<QString>("family");

    QTest::newRow("ＭＳ Ｐゴシック, substituted") << u"ＭＳ Ｐゴシック"_qs;
    QTest::newRow("Japanese name without a font") << u"無い書体"_qs;
    QTest::newRow("ASCII name") << u"IPAGothic"_qs;
}

void TextBoxTest::scintillaDrawsInTheBoxFont()
{
    QFETCH(QString, family);
    m_box->setBoxFont(QFont(family, 12));
    // Scintilla takes Latin-1 names only: the family the box draws with, by its Latin name.
    const QString resolved = shared::LatinFamilyName(m_box->font());
    QVERIFY2(std::ranges::all_of(resolved, [](QChar c) { return c.unicode() < 0x100; }),
             qPrintable(resolved));
    // The box still answers with the family it was given, though Scintilla draws with the resolved
    // one.
    QCOMPARE(m_box->font().family(), family);
    // Both style 0 and the default style are asked, since a style left out would draw its text in
    // another font.
    for (const unsigned long style : {0UL, static_cast<unsigned long>(TextBox::STYLE_DEFAULT)}) {
        char name[256] = {};
        // With a null pointer Scintilla only returns the length of the name, which must leave room
        // in the buffer for the terminator.
        QVERIFY(m_box->SendScintilla(TextBox::SCI_STYLEGETFONT, style,
                                     static_cast<void*>(nullptr)) < long(sizeof name));
        m_box->SendScintilla(TextBox::SCI_STYLEGETFONT, style, static_cast<void*>(name));
        QCOMPARE(QString::fromUtf8(name), resolved);
    }
}

void TextBoxTest::accessibleKeepsNameAndRole_data()
{
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");

    QTest::newRow("accessible name") << u"Text6"_qs << QString() << u"Text6"_qs;
    // The & that marks the shortcut is not part of the name: 座標(&Z) is reported as 座標(Z).
    QTest::newRow("naming label") << QString() << u"座標(&Z)"_qs << u"座標(Z)"_qs;
    QTest::newRow("accessible name beside a label") << u"Text6"_qs << u"座標"_qs << u"Text6"_qs;
}

void TextBoxTest::accessibleKeepsNameAndRole()
{
    QFETCH(QString, accessibleName);
    QFETCH(QString, label);
    QFETCH(QString, name);
    m_box->setAccessibleName(accessibleName);
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label);
        // A buddy label names the box only when the box has no accessible name of its own.
        caption->setBuddy(m_box);
        m_window->layout()->addWidget(caption);
    }
    // Qt keeps and owns the interface, so it is not deleted here.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(m_box);
    QVERIFY(face);
    QCOMPARE(face->object(), m_box);
    QCOMPARE(face->role(), QAccessible::EditableText);
    QCOMPARE(face->text(QAccessible::Name), name);
    QVERIFY(face->state().focusable);
    QVERIFY(face->state().focused);
}

void TextBoxTest::editorCommandsChangeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    const int control = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl+U, lower case") << int(Qt::Key_U) << control;
    QTest::newRow("Ctrl+Shift+U, upper case") << int(Qt::Key_U) << (control | shift);
    QTest::newRow("Ctrl+D, duplicate") << int(Qt::Key_D) << control;
    QTest::newRow("Ctrl+L, cut line") << int(Qt::Key_L) << control;
    QTest::newRow("Ctrl+Shift+L, delete line") << int(Qt::Key_L) << (control | shift);
    QTest::newRow("Ctrl+T, transpose lines") << int(Qt::Key_T) << control;
}

void TextBoxTest::editorCommandsChangeNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    m_box->setText(u"G90\r\nx1.\r\nM30"_qs);
    // Selects x1. on the middle line, so commands that work on a selection have something to act
    // on.
    m_box->setSelection(1, 0, 1, 3);
    QTest::keyClick(m_box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_box->text(), u"G90\r\nx1.\r\nM30"_qs);
}

void TextBoxTest::contextMenuIsJapanese()
{
    QStringList entries;
    // Armed first, because the menu may block in its own event loop until it is closed. The timer
    // then runs inside that loop, reads the entries and closes the menu.
    QTimer::singleShot(100, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    entries.append(action->text());
            }
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            m_box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(m_box->viewport(), &event);
    QVERIFY(entries.contains(QCoreApplication::translate("QWidgetTextControl", "&Paste")));
    // An untranslated program would pass the check above, since translate() then returns its
    // source text; this rules it out.
    QVERIFY2(!entries.contains(u"&Paste"_qs), qPrintable(entries.join(u", ")));
}

namespace {

// The pixels of the box's view in colour, as it paints.
int PixelsIn(TextBox& box, const QColor& colour)
{
    // grab() makes the box paint now, so callers need no repaint. Only pixels of exactly this
    // colour count, not the blended ones at the edges of letters.
    const QImage image = box.viewport()->grab().toImage();
    int pixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            pixels += image.pixelColor(x, y) == colour;
    }
    return pixels;
}

} // namespace

void TextBoxTest::colorsPaintTheText()
{
    const QColor back(0x80, 0x40, 0x40);
    const QColor fore(0xFF, 0xFF, 0xFF);
    m_box->setColors(back, fore);
    QFont font = m_box->font();
    // Large letters have strokes with pixels in the full text colour, which PixelsIn needs.
    font.setPointSize(20);
    m_box->setBoxFont(font);
    m_box->setText(u"XXXXXXXX\r\nXXXXXXXX"_qs);
    const int backPixels = PixelsIn(*m_box, back);
    const int forePixels = PixelsIn(*m_box, fore);
    // Bounds and not exact counts, since the number of pixels depends on the font.
    QVERIFY2(backPixels > m_box->viewport()->width() * m_box->viewport()->height() / 2,
             qPrintable(QString::number(backPixels)));
    QVERIFY2(forePixels > 100, qPrintable(QString::number(forePixels)));
}

enum Shown { SetAtTheTop, SetScrolledHalfway, SetScrolledToTheEnd, Appended, TypedIn, PastedIn };

void TextBoxTest::everyLineInViewIsDrawn_data()
{
    QTest::addColumn<int>("how");

    QTest::newRow("set, at the top") << int(SetAtTheTop);
    QTest::newRow("set, scrolled halfway") << int(SetScrolledHalfway);
    QTest::newRow("set, the scroll bar dragged to the end") << int(SetScrolledToTheEnd);
    QTest::newRow("appended") << int(Appended);
    QTest::newRow("typed") << int(TypedIn);
    QTest::newRow("pasted") << int(PastedIn);
}

// Lines that the box has not yet shown are laid out as if they had no width, and so must be
// shown before they are drawn, wherever the view is and however the text came.
void TextBoxTest::everyLineInViewIsDrawn()
{
    QFETCH(int, how);
    const QColor fore(0xFF, 0xFF, 0xFF);
    m_box->setColors(QColor(0x40, 0x40, 0x80), fore);
    QFont font = m_box->font();
    font.setPointSize(20);
    m_box->setBoxFont(font);
    const QString lines = u"XXXXXXXX\r\n"_qs.repeated(2000);
    switch (how) {
    case SetAtTheTop:
        m_box->setText(lines);
        break;
    case SetScrolledHalfway:
        m_box->setText(lines);
        // Scrolls before the first paint, so the lines drawn are ones that were never in view.
        m_box->SendScintilla(TextBox::SCI_SETFIRSTVISIBLELINE, 1000UL);
        break;
    case SetScrolledToTheEnd:
        m_box->setText(lines);
        m_box->verticalScrollBar()->setValue(m_box->verticalScrollBar()->maximum());
        break;
    case Appended: {
        m_box->setText(lines);
        // Paints the first 2000 lines, so the appended ones are new to a box that has already
        // shown its text.
        m_box->viewport()->repaint();
        const QByteArray more = u"XXXXXXXX\r\n"_qs.repeated(2000).toUtf8();
        m_box->appendUtf8Text({more.constData(), static_cast<std::size_t>(more.size())});
        m_box->SendScintilla(TextBox::SCI_SETFIRSTVISIBLELINE, 3000UL);
        break;
    }
    case TypedIn:
        // The \r arrives as a press of Return.
        Type(m_box, u"xxxxxxxx\rxxxxxxxx"_qs);
        break;
    case PastedIn:
        QGuiApplication::clipboard()->setText(lines);
        QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
        break;
    }
    // Text laid out without width would leave few or no letters to count here.
    const int forePixels = PixelsIn(*m_box, fore);
    QVERIFY2(forePixels > 100, qPrintable(QString::number(forePixels)));
}

void TextBoxTest::typedTextTakesItsWidthBeforeThePaint_data()
{
    QTest::addColumn<bool>("pasted");

    QTest::newRow("typed") << false;
    QTest::newRow("pasted") << true;
}

// The input method asks where the caret is as soon as a character is in, before the box paints.
void TextBoxTest::typedTextTakesItsWidthBeforeThePaint()
{
    QFETCH(bool, pasted);
    m_box->setText(u"X1.\r\n"_qs.repeated(3000));
    // With this paint done, the edit below is what the box has not yet drawn.
    m_box->viewport()->repaint();
    const auto caretX = [&] {
        return m_box->SendScintilla(TextBox::SCI_POINTXFROMPOSITION, 0UL,
                                    m_box->SendScintilla(TextBox::SCI_GETCURRENTPOS));
    };
    const long before = caretX();
    // No repaint follows the edit, so the caret's new place must be known before the box paints.
    if (pasted) {
        QGuiApplication::clipboard()->setText(u"XXXX"_qs);
        QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(m_box, u"xxxx"_qs);
    }
    // Any growth will do: new letters without a width would leave the caret where it was.
    QVERIFY2(caretX() > before, qPrintable(QStringLiteral("%1 %2").arg(before).arg(caretX())));
    QCOMPARE(m_box->text(), u"XXXX"_qs + u"X1.\r\n"_qs.repeated(3000));
}

QTEST_MAIN(TextBoxTest)
#include "TextBoxTest.moc"
