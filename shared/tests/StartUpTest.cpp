// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/App.h"

#include "shared/Form.h"
#include "shared/TextBox.h"
#include "shared/testing/FormDriver.h"
#include "shared/testing/ScriptedModal.h"

#include "TestFolders.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace shared;
using namespace shared::testing;
using namespace shared::tests;

namespace {

// The two controls of a window that start-up touches: the position box and its open button.
const FormDesign& OpenDesign()
{
    using namespace shared::design;
    static const FormDesign design{
        .title = u"Start"_qs,
        .clientTwips = {4000, 3000},
        .clientPlaceTwips = {0, 0},
        .controls = {{u"Text6"_qs, MultiLine, u"typed by hand"_qs, {0, 0, 3000, 2000}},
                     {u"Command15"_qs, Button, u"開く"_qs, {0, 2200, 1000, 400}}},
        .tabOrder = {u"Text6"_qs},
        .howTo = {},
        .description = {},
    };
    return design;
}

class OpenWindow : public Form {
public:
    OpenWindow(std::unique_ptr<FileDialog> dialog, std::unique_ptr<MessageBoxes> boxes)
        : Form(OpenDesign(), std::move(dialog), std::move(boxes))
    {
        // The controls exist only after the Form constructor has built them from the design, so
        // the button is wired up in the body.
        openOnClick(u"Command15"_qs, control<TextBox>(u"Text6"_qs), u"*.*|*.*"_qs);
    }
};

// A window not yet shown, with scripted stand-ins for its dialog and message boxes.
struct FreshWindow {
    FreshWindow()
    {
        auto scriptedDialog = std::make_unique<ScriptedFileDialog>();
        auto scriptedBoxes = std::make_unique<ScriptedMessageBoxes>();
        // The raw pointers are taken before the move, since the unique_ptrs are empty afterwards.
        // The window owns both objects from then on, so the pointers are good only while it lives.
        dialog = scriptedDialog.get();
        boxes = scriptedBoxes.get();
        window = std::make_unique<OpenWindow>(std::move(scriptedDialog), std::move(scriptedBoxes));
    }
    ScriptedFileDialog* dialog;
    ScriptedMessageBoxes* boxes;
    std::unique_ptr<OpenWindow> window;
};

struct Run {
    // -1 stands for a program that was killed or crashed; no test expects it.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run RunExecutable(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that opens its window instead of printing would not end by itself, so it is killed
    // after 30 seconds. The second wait lets the killed process be collected, and its abnormal end
    // then gives -1.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void withoutAFileTheWindowJustShows();
    void aNamedFileIsLoadedIntoThePositionBox();
    void aFileThatCannotBeReadGetsTheMessageOfTheOpenButton_data();
    void aFileThatCannotBeReadGetsTheMessageOfTheOpenButton();

    void versionIsPrintedWithoutAWindow_data();
    void versionIsPrintedWithoutAWindow();
    void helpIsPrintedWithoutAWindow_data();
    void helpIsPrintedWithoutAWindow();
    void wrongArgumentsEndTheProgramWithStatusOne_data();
    void wrongArgumentsEndTheProgramWithStatusOne();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void StartUpTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void StartUpTest::withoutAFileTheWindowJustShows()
{
    FreshWindow started;
    // An empty name means that no file was given: the box keeps its text, and neither a dialog nor
    // a message appears.
    StartWindow(*started.window, {});
    QVERIFY(started.window->isVisible());
    QCOMPARE(TextOf(*started.window, u"Text6"_qs), u"typed by hand"_qs);
    QVERIFY(started.dialog->calls().isEmpty());
    QVERIFY(started.boxes->shown().isEmpty());
}

void StartUpTest::aNamedFileIsLoadedIntoThePositionBox()
{
    const QString file = m_dir->filePath(u"holes.txt"_qs);
    // 8C 8A is 穴 in Shift_JIS. The last line has no line end, and the text in the box is expected
    // to have CR LF after it.
    WriteBytes(file, "X50.Y-30.\r\n(\x8c\x8a)");
    FreshWindow started;

    StartWindow(*started.window, file);

    QVERIFY(started.window->isVisible());
    QCOMPARE(TextOf(*started.window, u"Text6"_qs), u"X50.Y-30.\r\n(穴)\r\n"_qs);
    QVERIFY(started.dialog->calls().isEmpty());
    QVERIFY(started.boxes->shown().isEmpty());
}

void StartUpTest::aFileThatCannotBeReadGetsTheMessageOfTheOpenButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");

    QTest::newRow("missing file") << u"missing.txt"_qs << false;
    QTest::newRow("folder") << u"a folder.txt"_qs << true;
}

void StartUpTest::aFileThatCannotBeReadGetsTheMessageOfTheOpenButton()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    const QString path = m_dir->filePath(name);
    if (folder)
        QVERIFY(QDir().mkdir(path));

    FreshWindow byButton;
    // The scripted answer must be in place before the click that opens the dialog.
    byButton.dialog->answer(path);
    Click(*byButton.window, u"Command15"_qs);
    QCOMPARE(byButton.boxes->shown().size(), 1);

    FreshWindow started;
    bool windowUpWhileShown = false;
    // Set before StartWindow, because the box comes up during that call. It records whether the
    // window was already visible at that moment, so that a message shown ahead of its window fails
    // the test.
    started.boxes->whileShown = [&](const ScriptedMessageBoxes::Shown&) {
        windowUpWhileShown = started.window->isVisible();
    };
    StartWindow(*started.window, path);

    QCOMPARE(TextOf(*started.window, u"Text6"_qs), u"typed by hand"_qs);
    QCOMPARE(started.boxes->shown().size(), 1);
    const ScriptedMessageBoxes::Shown shown = started.boxes->shown().constFirst();
    const ScriptedMessageBoxes::Shown expected = byButton.boxes->shown().constFirst();
    // The wording is not spelled out here; it has to equal what the button's load reported for the
    // same path.
    QCOMPARE(shown.text, expected.text);
    QCOMPARE(shown.style, 16);
    QCOMPARE(shown.title, expected.title);
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(path)), qPrintable(shown.text));
    QVERIFY(windowUpWhileShown);
}

void StartUpTest::versionIsPrintedWithoutAWindow_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("expected");

    // The second line names the licence.
    const QByteArray licence =
        "ライセンス：GPL-3.0-or-later（GNU General Public License バージョン3またはそれ以降）\n";
    QTest::newRow("tavrel --version")
        << QStringLiteral(NC_TAVREL) << u"--version"_qs << "Tavrel 1.0.0\n" + licence;
    QTest::newRow("quonix --version")
        << QStringLiteral(NC_QUONIX) << u"--version"_qs << "Quonix 1.0.0\n" + licence;
    QTest::newRow("tavrel -v") << QStringLiteral(NC_TAVREL) << u"-v"_qs << "Tavrel 1.0.0\n" + licence;
}

void StartUpTest::versionIsPrintedWithoutAWindow()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QByteArray, expected);

    const Run run = RunExecutable(program, {option});

    QCOMPARE(run.exitCode, 0);
    // Compared whole, so any extra line on standard output fails the test.
    QCOMPARE(run.out, expected);
}

void StartUpTest::helpIsPrintedWithoutAWindow_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");

    QTest::newRow("tavrel --help") << QStringLiteral(NC_TAVREL) << u"--help"_qs;
    QTest::newRow("quonix -h") << QStringLiteral(NC_QUONIX) << u"-h"_qs;
}

void StartUpTest::helpIsPrintedWithoutAWindow()
{
    QFETCH(QString, program);
    QFETCH(QString, option);

    const Run run = RunExecutable(program, {option});

    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(" [ファイル]\n"), run.out.constData());
    QVERIFY2(run.out.contains("--version"), run.out.constData());
    QVERIFY2(run.out.contains("穴位置のファイルです。"), run.out.constData());
    for (const char* transferOption : {"--send <ファイル>", "--receive <ファイル>", "--machine <機械>"})
        QVERIFY2(run.out.contains(transferOption), run.out.constData());
    // Japanese throughout: none of Qt's own lines.
    QVERIFY2(!run.out.contains("Displays"), run.out.constData());
    QVERIFY2(run.out.contains("使い方："), run.out.constData());
    // Every description starts in one column of the console, "[ファイル]" as wide as 10 letters.
    QSet<int> columns;
    for (const QString& line : QString::fromUtf8(run.out).split(u'\n')) {
        const qsizetype gap = line.indexOf(QStringLiteral("  "), 2);
        if (line.startsWith(QStringLiteral("  ")) && gap > 0) {
            qsizetype start = gap;
            while (line[start] == u' ')
                ++start;
            columns << shared::ColumnWidth(QStringView(line).first(start));
        }
    }
    QCOMPARE(columns.size(), 1);
}

void StartUpTest::wrongArgumentsEndTheProgramWithStatusOne_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("two files") << QStringLiteral(NC_TAVREL) << QStringList{u"a.txt"_qs, u"b.txt"_qs}
                               << QByteArray("ファイルは一つだけ指定できます。");
    QTest::newRow("unknown option") << QStringLiteral(NC_QUONIX) << QStringList{u"--drill"_qs}
                                    << QByteArray("オプション「--drill」はありません。");
    QTest::newRow("send without a machine")
        << QStringLiteral(NC_TAVREL) << QStringList{u"--send"_qs, u"a.nc"_qs}
        << QByteArray("--send と --receive には --machine で機械を指定してください。");
    QTest::newRow("send and receive at once")
        << QStringLiteral(NC_QUONIX)
        << QStringList{u"--send"_qs, u"a.nc"_qs, u"--receive"_qs, u"b.nc"_qs, u"--machine"_qs,
                       u"MC1"_qs}
        << QByteArray("どちらか一つだけ");
    QTest::newRow("a machine alone") << QStringLiteral(NC_TAVREL)
                                     << QStringList{u"--machine"_qs, u"MC1"_qs}
                                     << QByteArray("--machine は --send か --receive と一緒に");
}

void StartUpTest::wrongArgumentsEndTheProgramWithStatusOne()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reason);

    const Run run = RunExecutable(program, arguments);

    QCOMPARE(run.exitCode, 1);
    // The reason must go to standard error alone.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(reason), run.err.constData());
}

// QTEST_MAIN makes the QApplication that the windows in this process need; the moc file is
// included because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
