// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/QtModal.h"
#include "shared/Operations.h"
#include "shared/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace shared;

// The real Qt dialogs, shown and driven as the operator would.
class QtModalTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void filterListShowsTheDescriptions_data();
    void filterListShowsTheDescriptions();
    void openReturnsTheConfirmedFile();
    void saveAddsTheDefaultExtension();
    void saveOverAnExistingFileAsksNothing();
    void cancelAfterAConfirmedUseReturnsNothing();
    void defaultExtensionStaysForOpening();
    void dialogSpeaksJapanese();
    void folderTypeAndSideBarNamesShowWhole();
    void messageBoxStyles_data();
    void messageBoxStyles();
    void questionDefaultsToNo_data();
    void questionDefaultsToNo();
    void linesBreakOnlyAtPunctuation_data();
    void linesBreakOnlyAtPunctuation();
    void longMessageIsNotCutInsideAWord();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
};

namespace {

// The filters of both windows, spelled out.
const QString kTavrelOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.txt|*.txt|*.dnc|*.dnc|*.nc|*.nc|*.csv|*.csv");
const QString kQuonixOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.dnc|*.dnc|*.txt|*.txt|*.csv|*.csv");
const QString kSaveFilter = QStringLiteral("テキストファイル(*.txt)|*.txt|*.dnc|*.dnc|*.nc|*.nc");

// Runs `act` on the first modal widget of type T that shows up, from inside its exec().
template <class T> void WhenShown(std::function<void(T*)> act)
{
    // Both objects are on the heap because WhenShown returns before the dialog exists; the lambda
    // frees them on its last run.
    auto* poll = new QTimer;
    auto* elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(poll, &QTimer::timeout, [=] {
        // Only a widget of type T counts, so a message box over a file dialog does not trigger an
        // action meant for the file dialog.
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, because act may enter an event loop of its own, where the
            // timer would fire again and act twice.
            poll->stop();
            act(widget);
        } else if (elapsed->elapsed() > 10000) {
            // After ten seconds, some 500 polls of 20 ms, the test fails, and whatever other modal
            // widget is up is closed so that its exec() returns and the run can go on.
            poll->stop();
            QTest::qFail("the dialog did not show", __FILE__, __LINE__);
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
        } else {
            return;
        }
        // Reached only once the dialog was handled or the wait gave up. deleteLater is used since
        // the timer is still emitting its signal here.
        poll->deleteLater();
        delete elapsed;
    });
    poll->start(20);
}

void TypeNameAndAccept(const QString& name)
{
    WhenShown<QFileDialog>([name](QFileDialog* dialog) {
        // fileNameEdit is the object name that Qt gives the name field of its own widget dialog; a
        // native dialog has no such child.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

} // namespace

void QtModalTest::initTestCase()
{
    // messageBoxStyles expects this name as the title of a box shown without one.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ModalTest"));
    InstallJapaneseTranslations(*QCoreApplication::instance());
}

void QtModalTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<QWidget>();
    m_window->show();
}

void QtModalTest::filterListShowsTheDescriptions_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QStringList>("nameFilters");

    // The description keeps its own (*.*) and the pattern follows in brackets: "すべてのファイル(*.*)|*.*"
    // becomes the name filter "すべてのファイル(*.*) (*)". The pattern turns from *.* into * because Qt
    // would match *.* only against names with a dot, such as a.txt but not README.
    QTest::newRow("Tavrel open") << kTavrelOpenFilter
                                 << QStringList{u"すべてのファイル(*.*)"_qs, u"*.txt"_qs,
                                                u"*.dnc"_qs, u"*.nc"_qs, u"*.csv"_qs}
                                 << QStringList{u"すべてのファイル(*.*) (*)"_qs,
                                                u"*.txt (*.txt)"_qs, u"*.dnc (*.dnc)"_qs,
                                                u"*.nc (*.nc)"_qs, u"*.csv (*.csv)"_qs};
    QTest::newRow("Quonix open") << kQuonixOpenFilter
                                 << QStringList{u"すべてのファイル(*.*)"_qs, u"*.dnc"_qs,
                                                u"*.txt"_qs, u"*.csv"_qs}
                                 << QStringList{u"すべてのファイル(*.*) (*)"_qs,
                                                u"*.dnc (*.dnc)"_qs, u"*.txt (*.txt)"_qs,
                                                u"*.csv (*.csv)"_qs};
    QTest::newRow("save") << kSaveFilter
                          << QStringList{u"テキストファイル(*.txt)"_qs, u"*.dnc"_qs, u"*.nc"_qs}
                          << QStringList{u"テキストファイル(*.txt) (*.txt)"_qs, u"*.dnc (*.dnc)"_qs,
                                         u"*.nc (*.nc)"_qs};
}

void QtModalTest::filterListShowsTheDescriptions()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, nameFilters);
    QtFileDialog dialog(m_window.get());
    dialog.setFilter(filter);
    QCOMPARE(dialog.dialog()->nameFilters(), nameFilters);
    auto* types = dialog.dialog()->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown.append(types->itemText(i));
    QCOMPARE(shown, descriptions);
}

void QtModalTest::openReturnsTheConfirmedFile()
{
    QFile file(path(u"README"_qs)); // no extension: "すべてのファイル(*.*)" lists it
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QtFileDialog dialog(m_window.get());
    dialog.setFilter(kTavrelOpenFilter);
    dialog.dialog()->setDirectory(m_dir->path());
    TypeNameAndAccept(u"README"_qs);
    QCOMPARE(dialog.showOpen(), path(u"README"_qs));
}

void QtModalTest::saveAddsTheDefaultExtension()
{
    QtFileDialog dialog(m_window.get());
    dialog.setFilter(kSaveFilter);
    dialog.setDefaultExt(u"txt"_qs);
    dialog.dialog()->setDirectory(m_dir->path());
    // No extension is typed: prog plus the default txt must come back as prog.txt.
    TypeNameAndAccept(u"prog"_qs);
    QCOMPARE(dialog.showSave(), path(u"prog.txt"_qs));
}

void QtModalTest::saveOverAnExistingFileAsksNothing()
{
    QFile file(path(u"prog.txt"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QtFileDialog dialog(m_window.get());
    dialog.setFilter(kSaveFilter);
    dialog.dialog()->setDirectory(m_dir->path());
    TypeNameAndAccept(u"prog.txt"_qs);
    // A question would be a modal message box over the dialog, and showSave would not return.
    QCOMPARE(dialog.showSave(), path(u"prog.txt"_qs));
}

void QtModalTest::cancelAfterAConfirmedUseReturnsNothing()
{
    QtFileDialog dialog(m_window.get());
    dialog.setFilter(kSaveFilter);
    dialog.dialog()->setDirectory(m_dir->path());
    TypeNameAndAccept(u"first.txt"_qs);
    QCOMPARE(dialog.showSave(), path(u"first.txt"_qs));
    // The same dialog object again: the name confirmed in the first round must not come back after
    // a cancel.
    WhenShown<QFileDialog>([](QFileDialog* shown) { shown->reject(); });
    QCOMPARE(dialog.showSave(), QString());
}

void QtModalTest::defaultExtensionStaysForOpening()
{
    QtFileDialog dialog(m_window.get());
    dialog.setFilter(kSaveFilter);
    dialog.setDefaultExt(u"txt"_qs);
    dialog.dialog()->setDirectory(m_dir->path());
    TypeNameAndAccept(u"prog"_qs);
    QCOMPARE(dialog.showSave(), path(u"prog.txt"_qs));
    QFile file(path(u"prog.txt"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // setDefaultExt is not called again. The new filter lists *.dnc before *.txt, so a prog.txt
    // here points to the extension set earlier and not to the first pattern with an extension.
    dialog.setFilter(kQuonixOpenFilter);
    TypeNameAndAccept(u"prog"_qs);
    QCOMPARE(dialog.showOpen(), path(u"prog.txt"_qs));
}

void QtModalTest::dialogSpeaksJapanese()
{
    QtFileDialog dialog(m_window.get());
    QString acceptText;
    // The reference to acceptText stays valid because showOpen does not return before the dialog
    // is closed.
    WhenShown<QFileDialog>([&](QFileDialog* shown) {
        const auto* buttons = shown->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (buttons && !buttons->buttons().isEmpty())
            acceptText = buttons->buttons().constFirst()->text();
        shown->reject();
    });
    dialog.showOpen();
    QCOMPARE(acceptText, QCoreApplication::translate("QFileDialog", "&Open"));
    // Without a loaded translation, translate() returns its source text and the comparison above
    // would pass in English, so the English text is ruled out separately.
    QVERIFY2(acceptText != u"&Open"_qs, qPrintable(acceptText));
}

// The type column says フォルダー, which qtbase_ja leaves in English, and the side bar is wide
// enough for its longest name, "コンピューター" among them.
void QtModalTest::folderTypeAndSideBarNamesShowWhole()
{
    QVERIFY(QDir(m_dir->path()).mkdir(u"drawings"_qs));
    QtFileDialog dialog(m_window.get());
    dialog.dialog()->setDirectory(m_dir->path());
    QString type;
    QStringList cut;
    WhenShown<QFileDialog>([&](QFileDialog* shown) {
        auto* files = shown->findChild<QTreeView*>(u"treeView"_qs);
        QVERIFY(files);
        const auto* model = qobject_cast<QFileSystemModel*>(files->model());
        QVERIFY(model);
        const QModelIndex folder = model->index(m_dir->filePath(u"drawings"_qs));
        QTRY_VERIFY(folder.isValid());
        type = model->index(folder.row(), 2, folder.parent()).data().toString();
        auto* sideBar = shown->findChild<QListView*>(u"sidebar"_qs);
        QVERIFY(sideBar);
        for (int row = 0; row < sideBar->model()->rowCount(); ++row) {
            const QModelIndex item = sideBar->model()->index(row, 0);
            const QString name = item.data().toString();
            if (sideBar->viewport()->width() <
                sideBar->fontMetrics().horizontalAdvance(name) + sideBar->iconSize().width())
                cut << name;
        }
        shown->reject();
    });
    dialog.showOpen();
    // Windows names the type itself ("ファイル フォルダー"); elsewhere Qt's own word is translated.
    QVERIFY2(type.endsWith(u"フォルダー"_qs), qPrintable(type));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", ")));
}

void QtModalTest::messageBoxStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("shownTitle");

    // An empty title falls back to the application's display name set in initTestCase.
    QTest::newRow("0 without a title")
        << 0 << QString() << int(QMessageBox::NoIcon) << u"ModalTest"_qs;
    QTest::newRow("16 without a title")
        << 16 << QString() << int(QMessageBox::Critical) << u"ModalTest"_qs;
    QTest::newRow("0 with a title") << 0 << u"連結"_qs << int(QMessageBox::NoIcon) << u"連結"_qs;
}

void QtModalTest::messageBoxStyles()
{
    QFETCH(int, style);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QString, shownTitle);
    QtMessageBoxes boxes(m_window.get());
    // Starts as an icon that no row expects, so a box that never showed cannot pass.
    QMessageBox::Icon shownIcon = QMessageBox::Question;
    QString shownText;
    QString windowTitle;
    qsizetype buttonCount = 0;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        shownIcon = box->icon();
        shownText = box->text();
        windowTitle = box->windowTitle();
        buttonCount = box->buttons().size();
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The angle brackets, the ampersand and the line break must arrive as they are; the text read
    // from the box is compared with this same string.
    boxes.show(u"ファイル「<a&b>.txt」\n理由"_qs, static_cast<MessageStyle>(style), title);
    QCOMPARE(int(shownIcon), icon);
    QCOMPARE(windowTitle, shownTitle);
    QCOMPARE(shownText, u"ファイル「<a&b>.txt」\n理由"_qs);
    QCOMPARE(buttonCount, 1);
}

void QtModalTest::questionDefaultsToNo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("yes");

    QTest::newRow("Enter answers No") << int(Qt::Key_Return) << false;
    QTest::newRow("Escape answers No") << int(Qt::Key_Escape) << false;
    // Plain Y, without Alt, presses the button whose label carries &Y.
    QTest::newRow("Y answers Yes") << int(Qt::Key_Y) << true;
}

void QtModalTest::questionDefaultsToNo()
{
    QFETCH(int, key);
    QFETCH(bool, yes);
    QtMessageBoxes boxes(m_window.get());
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QStringList buttons;
    QString shownText;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        shownIcon = box->icon();
        shownText = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons.append(button->text());
        // Sorted because the order of the buttons depends on the platform's style; い comes before
        // は, so No stands first in the expected list.
        buttons.sort();
        QTest::keyClick(box, Qt::Key(key));
    });
    QCOMPARE(boxes.ask(u"ファイル「<a&b>.txt」\n読み込みますか?"_qs), yes);
    QCOMPARE(int(shownIcon), int(QMessageBox::Question));
    QCOMPARE(shownText, u"ファイル「<a&b>.txt」\n読み込みますか?"_qs);
    QCOMPARE(buttons, (QStringList{u"いいえ(&N)"_qs, u"はい(&Y)"_qs}));
}

void QtModalTest::linesBreakOnlyAtPunctuation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters"); // the width, in full-width characters

    QTest::newRow("short, unchanged") << u"ファイルを保存できませんでした。"_qs << 34;
    QTest::newRow("sentences")
        << u"ファイル「/home/operator/programs/plate.txt」を保存できませんでした。ディスクの空きを"
           "確かめてから、もう一度保存してください。（詳細：デバイスに空き領域がありません）"_qs
        << 20;
    QTest::newRow("blanks and lines of their own")
        << u"1行が 2000000 文字の行があります。\n\nこのまま読み込みますか？ 表示に時間がかかります。"_qs
        << 12;
    QTest::newRow("a path without a place to break")
        << u"ファイル「/home/operator/programs/plate/very/long/folder/name/holes.txt」"_qs << 10;
}

// The lines are the text again, blanks at a break aside; each break that the function made
// lies where the text allows one, and only a line without such a place inside is wider than asked.
void QtModalTest::linesBreakOnlyAtPunctuation()
{
    QFETCH(QString, text);
    QFETCH(int, characters);
    const QString breaks = u"。、，．）」』：？！ 　"_qs;
    const QFontMetrics metrics{QFont()};
    const int width = metrics.horizontalAdvance(u'あ') * characters;
    const QStringList lines = BreakAtPunctuation(text, metrics, width).split(u'\n');

    qsizetype at = 0;
    for (const QString& line : lines) {
        QVERIFY2(QStringView(text).sliced(at).startsWith(line), qPrintable(line));
        at += line.size();
        const QStringView inside = QStringView(line).first(std::max<qsizetype>(line.size() - 1, 0));
        const bool breakInside =
            std::any_of(inside.begin(), inside.end(), [&](QChar c) { return breaks.contains(c); });
        QVERIFY2(metrics.horizontalAdvance(line) <= width || !breakInside, qPrintable(line));
        if (at == text.size())
            break;
        if (text[at] == u'\n') {
            ++at;
            continue;
        }
        QVERIFY2(breaks.contains(line.back()) || breaks.contains(text[at]), qPrintable(line));
        while (at < text.size() && (text[at] == u' ' || text[at] == u'　'))
            ++at;
    }
    QCOMPARE(at, text.size());
}

// The label is as wide as the widest of the lines, so that Qt's own wrapping breaks none of them.
void QtModalTest::longMessageIsNotCutInsideAWord()
{
    const QString text =
        u"ファイル「plate.txt」を読み込めませんでした。ほかのプログラムが使っていないか"
        "確かめてから、もう一度読み込んでください。"_qs;
    QtMessageBoxes boxes(m_window.get());
    QString shown;
    int labelWidth = 0;
    int widest = 0;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_qs);
        labelWidth = label ? label->contentsRect().width() : 0;
        for (const QString& line : shown.split(u'\n'))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        QTest::keyClick(box, Qt::Key_Return);
    });
    boxes.show(text, kMessageStop);
    QVERIFY2(shown.contains(u'\n'), qPrintable(shown));
    QCOMPARE(QString(shown).remove(u'\n'), text);
    QVERIFY2(labelWidth >= widest, qPrintable(u"%1 < %2"_qs.arg(labelWidth).arg(widest)));
}

QTEST_MAIN(QtModalTest)
#include "QtModalTest.moc"
