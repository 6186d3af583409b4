#include "tavrel/HoleMachiningWindow.h"

#include "shared/App.h"
#include "shared/TextBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The operator's typical use from start to end with the real window, the real file dialog and the
// real message boxes, on a real X server: open a CP932 position file, generate, link, save, and
// compare the saved file byte for byte.
class TavrelEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openGenerateLinkSave();
};

namespace {

QByteArray Golden(const QString& name)
{
    QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qUtf8Printable(name));
    return file.readAll();
}

// Runs act on the dialog of that class once it is up as the modal window. Should none come, or
// act not close it, whatever modal window is up is rejected after ten seconds, so that the test
// fails on its checks instead of hanging.
template <class Dialog> void WhenShown(std::function<void(Dialog&)> act)
{
    auto* timer = new QTimer(qApp);
    const QDeadlineTimer deadline(10'000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, act, acted = false]() mutable {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!acted && modal && modal->isVisible()) {
            if (auto* dialog = qobject_cast<Dialog*>(modal)) {
                acted = true;
                act(*dialog);
                return;
            }
        }
        if (acted && !modal) {
            timer->deleteLater();
            timer->stop();
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (modal)
                modal->reject();
        }
    });
    timer->start(20);
}

// Puts the name into the dialog's file name field and presses its accept button. The name goes
// in at once, as pasted: key by key, the dialog's folder listing, which runs in a thread, may
// answer a half-typed "/tmp/" by changing the field under the keys.
void ChooseFile(QFileDialog& dialog, const QString& fileName)
{
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(name && buttons);
    name->setText(fileName);
    QPushButton* accept =
        buttons->button(dialog.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                       : QDialogButtonBox::Open);
    QVERIFY(accept && accept->isEnabled());
    QTest::mouseClick(accept, Qt::LeftButton);
}

QStringList FileTypesShown(QFileDialog& dialog)
{
    QStringList shown;
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
    }
    return shown;
}

struct BoxSeen {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

void CloseWithOk(QMessageBox& box, BoxSeen& seen)
{
    seen = {box.text(), box.windowTitle(), box.icon()};
    QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
}

} // namespace

void TavrelEndToEndTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    shared::SetUpApplication(*qApp, QStringLiteral("Tavrel"));
}

void TavrelEndToEndTest::openGenerateLinkSave()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString positions = folder.filePath(QStringLiteral("holes.txt"));
    QVERIFY(QFile::copy(QStringLiteral(TAVREL_TEST_DATA "/positions-cp932.txt"), positions));

    tavrel::HoleMachiningWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto button = [&window](const char* name) {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    auto box = [&window](const char* name) {
        return window.findChild<shared::TextBox*>(QString::fromLatin1(name));
    };
    auto type = [&window](const char* name, const QString& keys) {
        QWidget* field = window.findChild<QWidget*>(QString::fromLatin1(name));
        if (auto* combo = qobject_cast<QComboBox*>(field))
            field = combo->lineEdit();
        qobject_cast<QLineEdit*>(field)->clear();
        QTest::keyClicks(field, keys);
    };

    QStringList openTypes;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        openTypes = FileTypesShown(dialog);
        ChooseFile(dialog, positions);
    });
    QTest::mouseClick(button("Command15"), Qt::LeftButton);
    QCOMPARE(openTypes, QStringList({"すべてのファイル(*.*)", "*.txt", "*.dnc", "*.nc", "*.csv"}));
    QCOMPARE(box("Text6")->text(), QStringLiteral("(下穴φ8.5)\r\nX50.Y-30.\r\nX80.Y-30.\r\n"));

    BoxSeen depthMessage;
    WhenShown<QMessageBox>([&](QMessageBox& shown) { CloseWithOk(shown, depthMessage); });
    QTest::mouseClick(button("Command6"), Qt::LeftButton);
    QCOMPARE(depthMessage.text, QStringLiteral("深さを入力して下さい"));
    QCOMPARE(depthMessage.title, QStringLiteral("穴加工"));
    QCOMPARE(depthMessage.icon, QMessageBox::Critical);
    QCOMPARE(box("Text1")->text(), QString());

    type("Combo2", QStringLiteral("3"));
    type("Combo6", QStringLiteral("G73"));
    type("Text14", QStringLiteral("1200"));
    type("Text15", QStringLiteral("2.5"));
    type("Text13", QStringLiteral("-20"));
    type("Text5", QStringLiteral("120"));
    type("Combo11", QStringLiteral("3"));
    QTest::mouseClick(button("Command6"), Qt::LeftButton);

    BoxSeen notice;
    WhenShown<QMessageBox>([&](QMessageBox& shown) { CloseWithOk(shown, notice); });
    QTest::mouseClick(button("Command3"), Qt::LeftButton);
    QCOMPARE(notice.text, QStringLiteral("デ－タ－を連結させます。次の加工工程を続けられます"));
    QCOMPARE(notice.title, QStringLiteral("Tavrel"));
    QCOMPARE(notice.icon, QMessageBox::NoIcon);
    QCOMPARE(box("Text29")->text(), box("Text1")->text());

    // A name typed without an extension gets ".txt" from the save dialog.
    QStringList saveTypes;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        saveTypes = FileTypesShown(dialog);
        ChooseFile(dialog, folder.filePath(QStringLiteral("program")));
    });
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QCOMPARE(saveTypes, QStringList({"テキストファイル(*.txt)", "*.dnc", "*.nc"}));

    QFile saved(folder.filePath(QStringLiteral("program.txt")));
    QVERIFY2(saved.open(QIODevice::ReadOnly), qUtf8Printable(saved.fileName()));
    QCOMPARE(saved.readAll(), Golden(QStringLiteral("end-to-end-saved.nc")));
}

QTEST_MAIN(TavrelEndToEndTest)
#include "EndToEndTest.moc"
