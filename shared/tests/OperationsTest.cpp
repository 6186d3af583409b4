// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Operations.h"

#include "shared/TextBox.h"
#include "shared/testing/ScriptedModal.h"

#include "TestFolders.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <new>

using namespace shared;
using namespace shared::testing;
using namespace shared::tests;
using CallKind = ScriptedFileDialog::CallKind;

namespace {

// The filters of both windows, spelled out.
const QString kTavrelOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.txt|*.txt|*.dnc|*.dnc|*.nc|*.nc|*.csv|*.csv");
// Unlike the other window's filter, this one lists dnc before txt and has no nc.
const QString kQuonixOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.dnc|*.dnc|*.txt|*.txt|*.csv|*.csv");
// SaveProgramText takes no filter argument and sets this one itself, the same for both windows.
const QString kSaveFilter = QStringLiteral("テキストファイル(*.txt)|*.txt|*.dnc|*.dnc|*.nc|*.nc");

// The pointer at each moment the box is set.
class RecordingTextBox : public TextBox {
public:
    // The pointer is noted before the base class sets the text. With no override cursor an arrow
    // is recorded, so a set without the hourglass shows as a wrong shape and not as a missing
    // entry.
    void setText(const QString& text) override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorsWhileSet.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        TextBox::setText(text);
    }
    // The second way to fill the box. Both are overridden so that a load is recorded whichever of
    // them it uses.
    void takeText(OffscreenText& text) override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorsWhileSet.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        TextBox::takeText(text);
    }
    // One entry for each set, so comparing the list with a single WaitCursor also proves that the
    // box was set only once.
    QList<Qt::CursorShape> cursorsWhileSet;
};

} // namespace

class OperationsTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void loadReplacesTheBoxUnderTheHourglass_data();
    void loadReplacesTheBoxUnderTheHourglass();
    void loadCancelledChangesNothing();
    void loadFailureShowsAMessageAndKeepsTheBox();
    void loadCoordinateFileLoadsWithoutTheDialog();
    void longLineIsLoadedOnlyWhenTheOperatorSaysSo_data();
    void longLineIsLoadedOnlyWhenTheOperatorSaysSo();
    void outOfMemoryWhileLoadingKeepsTheBox();
    void saveWritesTheTextAndOneCrLf();
    void saveCancelledWritesNothing();
    void saveFailureShowsAMessageAndKeepsTheFile_data();
    void saveFailureShowsAMessageAndKeepsTheFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingTextBox> m_box;
    std::unique_ptr<ScriptedFileDialog> m_dialog;
    std::unique_ptr<ScriptedMessageBoxes> m_boxes;
};

void OperationsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_box = std::make_unique<RecordingTextBox>();
    m_box->setText(u"typed by hand"_qs);
    m_box->setAccessibleName(u"X,Y座標入力BOX"_qs); // as the window's label names it
    m_box->cursorsWhileSet.clear();
    m_dialog = std::make_unique<ScriptedFileDialog>();
    m_boxes = std::make_unique<ScriptedMessageBoxes>();
}

void OperationsTest::loadReplacesTheBoxUnderTheHourglass_data()
{
    QTest::addColumn<QString>("filter");

    QTest::newRow("Tavrel") << kTavrelOpenFilter;
    QTest::newRow("Quonix") << kQuonixOpenFilter;
}

// The text comes through with its case unchanged, and the last line, which has no line end in the
// file, gets a CR LF.
void OperationsTest::loadReplacesTheBoxUnderTheHourglass()
{
    QFETCH(QString, filter);
    const QString file = m_dir->filePath(u"list.txt"_qs);
    WriteBytes(file, "x1.y1.\r\nX2.Y2.");
    m_dialog->answer(file);

    LoadCoordinateList(*m_dialog, *m_boxes, *m_box, filter);

    QCOMPARE(m_box->text(), u"x1.y1.\r\nX2.Y2.\r\n"_qs);
    QCOMPARE(m_box->cursorsWhileSet, QList<Qt::CursorShape>{Qt::WaitCursor});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // Exactly two calls, with the filter set before the dialog is shown; set afterwards it would
    // have no effect on that dialog.
    QCOMPARE(m_dialog->calls().size(), 2);
    QCOMPARE(m_dialog->calls()[0].kind, CallKind::SetFilter);
    QCOMPARE(m_dialog->calls()[0].value, filter);
    QCOMPARE(m_dialog->calls()[1].kind, CallKind::ShowOpen);
    QVERIFY(m_boxes->shown().isEmpty());
}

// An empty record shows that the box was not touched at all, which comparing the text alone would
// not prove.
void OperationsTest::loadCancelledChangesNothing()
{
    m_dialog->cancel();
    LoadCoordinateList(*m_dialog, *m_boxes, *m_box, kTavrelOpenFilter);
    QCOMPARE(m_box->text(), u"typed by hand"_qs);
    QVERIFY(m_box->cursorsWhileSet.isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(m_boxes->shown().isEmpty());
}

void OperationsTest::loadFailureShowsAMessageAndKeepsTheBox()
{
    const QString file = m_dir->filePath(u"missing.txt"_qs);
    m_dialog->answer(file);
    // Starts as false, so the check below also fails if no message is ever shown.
    bool pointerRestoredWhileShown = false;
    // Looks at the pointer while the message is up. After the load has returned it would be too
    // late to tell whether the operator saw the message under an hourglass.
    m_boxes->whileShown = [&](const ScriptedMessageBoxes::Shown&) {
        pointerRestoredWhileShown = QGuiApplication::overrideCursor() == nullptr;
    };

    LoadCoordinateList(*m_dialog, *m_boxes, *m_box, kQuonixOpenFilter);

    QCOMPARE(m_box->text(), u"typed by hand"_qs);
    QCOMPARE(m_boxes->shown().size(), 1);
    const ScriptedMessageBoxes::Shown shown = m_boxes->shown().constFirst();
    QCOMPARE(shown.style, 16);
    QCOMPARE(shown.title, QString());
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(file)), qPrintable(shown.text));
    QVERIFY(pointerRestoredWhileShown);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void OperationsTest::loadCoordinateFileLoadsWithoutTheDialog()
{
    // The name contains a place marker of QString::arg(). A message that put the name in first and
    // then replaced further markers would damage it; the failing name further down checks this.
    const QString file = m_dir->filePath(u"list%2.txt"_qs);
    WriteBytes(file, "X1.Y1.\rX2.Y2.");
    m_box->resize(200, 100);
    m_box->setText(u"X\r\n"_qs.repeated(1000));
    m_box->SendScintilla(TextBox::SCI_DOCUMENTEND);
    QVERIFY(m_box->SendScintilla(TextBox::SCI_GETFIRSTVISIBLELINE) > 0);
    // Drops the entry made by filling the box above, so that only the load is counted.
    m_box->cursorsWhileSet.clear();

    LoadCoordinateFile(*m_boxes, *m_box, file);

    QCOMPARE(m_box->text(), u"X1.Y1.\r\nX2.Y2.\r\n"_qs);
    // As setting the text: the caret and the view at the start, nothing to undo.
    QCOMPARE(m_box->SendScintilla(TextBox::SCI_GETCURRENTPOS), 0L);
    QCOMPARE(m_box->SendScintilla(TextBox::SCI_GETFIRSTVISIBLELINE), 0L);
    QVERIFY(!m_box->isUndoAvailable());
    QCOMPARE(m_box->cursorsWhileSet, QList<Qt::CursorShape>{Qt::WaitCursor});
    QVERIFY(m_dialog->calls().isEmpty());
    QVERIFY(m_boxes->shown().isEmpty());

    // A second load, of a file that is not there, must leave the text of the first one in the box.
    // The first load showed no message, so the count below is that of the failure.
    LoadCoordinateFile(*m_boxes, *m_box, m_dir->filePath(u"missing%2.txt"_qs));

    QCOMPARE(m_box->text(), u"X1.Y1.\r\nX2.Y2.\r\n"_qs);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().constFirst().style, 16);
    QVERIFY(m_boxes->shown().constFirst().text.contains(
        QDir::toNativeSeparators(m_dir->filePath(u"missing%2.txt"_qs))));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The limit itself is still loaded without a question; one character more brings it up. In the row
// without a question the yes column has no effect.
void OperationsTest::longLineIsLoadedOnlyWhenTheOperatorSaysSo_data()
{
    QTest::addColumn<qsizetype>("lineLength");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");

    QTest::newRow("500,000 characters: loaded without a question")
        << qsizetype(500'000) << false << false;
    QTest::newRow("500,001 characters, Yes: loaded") << qsizetype(500'001) << true << true;
    QTest::newRow("500,001 characters, No: the box keeps its text")
        << qsizetype(500'001) << true << false;
}

// Scintilla lays a line out whole before it draws it; a line too long for that to be quick is
// loaded only after a question, whose default is No.
void OperationsTest::longLineIsLoadedOnlyWhenTheOperatorSaysSo()
{
    QFETCH(qsizetype, lineLength);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    const QString file = m_dir->filePath(u"line.txt"_qs);
    // Short lines before and after; the longest one counts.
    WriteBytes(file, "X1.\r\n" + QByteArray(lineLength, 'X') + "\r\nY2.");
    m_dialog->answer(file);
    if (asked)
        m_boxes->answer(yes);
    bool hourglassWhileAsked = true;
    m_boxes->whileShown = [&](const ScriptedMessageBoxes::Shown&) {
        hourglassWhileAsked = QGuiApplication::overrideCursor() != nullptr;
    };

    LoadCoordinateList(*m_dialog, *m_boxes, *m_box, kTavrelOpenFilter);

    const bool loaded = !asked || yes;
    const QString list = u"X1.\r\n"_qs + QString(lineLength, u'X') + u"\r\nY2.\r\n"_qs;
    QVERIFY(m_box->text() == (loaded ? list : u"typed by hand"_qs)); // QCOMPARE would print it
    QCOMPARE(m_boxes->shown().size(), asked ? 1 : 0);
    if (asked) {
        const ScriptedMessageBoxes::Shown shown = m_boxes->shown().constFirst();
        QCOMPARE(shown.style, ScriptedMessageBoxes::kQuestionStyle);
        QCOMPARE(shown.text,
                 u"ファイル「%1」には1行が500001文字の行があります。\n"
                 "読み込むと、表示のためにウィンドウがしばらく応答しなくなることがあります。\n"
                 "読み込みますか？"_qs.arg(QDir::toNativeSeparators(file)));
        QVERIFY(!hourglassWhileAsked);
    }
    QCOMPARE(m_box->cursorsWhileSet,
             loaded ? QList<Qt::CursorShape>{Qt::WaitCursor} : QList<Qt::CursorShape>{});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

namespace {

// Stands in for read() and throws at the first call, as a failed allocation during the load would.
ssize_t ReadOutOfMemory(int /*fd*/, void* /*buffer*/, size_t /*size*/)
{
    throw std::bad_alloc();
}

} // namespace

void OperationsTest::outOfMemoryWhileLoadingKeepsTheBox()
{
    const QString file = m_dir->filePath(u"list%2.txt"_qs);
    WriteBytes(file, "X1.Y1.\r\n");
    m_dialog->answer(file);
    {
        const InjectedFileSystemCalls injected(FileSystemCalls{ReadOutOfMemory, ::fdatasync});
        LoadCoordinateList(*m_dialog, *m_boxes, *m_box, kTavrelOpenFilter);
    }

    QCOMPARE(m_box->text(), u"typed by hand"_qs);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().constFirst().style, 16);
    QCOMPARE(m_boxes->shown().constFirst().text,
             u"メモリが不足しているため、ファイル「%1」を読み込めませんでした。"
             "X,Y座標入力BOXの内容は変わっていません。\n"
             "ほかのプログラムを閉じてから、もう一度読み込んでください。"_qs.arg(
                 QDir::toNativeSeparators(file)));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The text has no line end of its own, and the file gets exactly one CR LF after it.
void OperationsTest::saveWritesTheTextAndOneCrLf()
{
    const QString file = m_dir->filePath(u"prog.txt"_qs);
    m_dialog->answer(file);

    SaveProgramText(*m_dialog, *m_boxes, u"O1\r\nM30"_qs);

    QCOMPARE(ReadBytes(file), QByteArray("O1\r\nM30\r\n"));
    QCOMPARE(m_dialog->filter(), kSaveFilter);
    QCOMPARE(m_dialog->defaultExt(), u"txt"_qs);
    // Showing the dialog is the last call, so the filter and the default extension were set before
    // it.
    QCOMPARE(m_dialog->calls().constLast().kind, CallKind::ShowSave);
    QVERIFY(m_boxes->shown().isEmpty());
}

// The folder starts empty, so any entry in it would come from the save.
void OperationsTest::saveCancelledWritesNothing()
{
    m_dialog->cancel();
    SaveProgramText(*m_dialog, *m_boxes, u"O1\r\nM30"_qs);
    QVERIFY(Entries(m_dir->path()).isEmpty());
    QVERIFY(m_boxes->shown().isEmpty());
}

void OperationsTest::saveFailureShowsAMessageAndKeepsTheFile_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("told");

    QTest::newRow("a box's text") << u"簡易BOX"_qs << u"\n簡易BOXの1行目の文字「€」（U+20AC）"_qs;
    QTest::newRow("a text of no box") << QString() << u"\n1行目の文字「€」（U+20AC）"_qs;
}

void OperationsTest::saveFailureShowsAMessageAndKeepsTheFile()
{
    QFETCH(QString, boxName);
    QFETCH(QString, told);
    const QString file = m_dir->filePath(u"prog.txt"_qs);
    WriteBytes(file, "OLD\r\n");
    m_dialog->answer(file);

    QVERIFY(!SaveProgramText(*m_dialog, *m_boxes, u"(€)\r\nM30"_qs, {}, boxName));

    QCOMPARE(ReadBytes(file), QByteArray("OLD\r\n"));
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().constFirst().style, 16);
    QVERIFY2(m_boxes->shown().constFirst().text.contains(told),
             qPrintable(m_boxes->shown().constFirst().text));
}

QTEST_MAIN(OperationsTest)
#include "OperationsTest.moc"
