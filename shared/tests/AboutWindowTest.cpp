// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/AboutWindow.h"

#include "shared/Form.h"
#include "shared/testing/ScriptedModal.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace shared;

class AboutWindowTest : public QObject {
    Q_OBJECT
private slots:
    void versionItemShowsTheWindow();
    void licenceLinkLeadsToTheLicence();
    void thirdPartyPartsHaveTheirLicences_data();
    void thirdPartyPartsHaveTheirLicences();
    void everyTextShowsWhole();
    void okClosesTheRealWindow();
};

namespace {

const FormDesign kDesign{
    .title = "Tavrel",
    .clientTwips = {3000, 1500},
    .clientPlaceTwips = {600, 600},
    .controls = {},
    .tabOrder = {},
    .howTo = {},
    .description = "穴加工のNCプログラムを作成します。",
};

QString TextOf(const QDialog& window, const char* name)
{
    const auto* label = window.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

// name → licence, as the window lists them.
QMap<QString, QString> PartsOf(const QDialog& window)
{
    const QList<QLabel*> names = window.findChildren<QLabel*>(QStringLiteral("lblPartName"));
    const QList<QLabel*> licences = window.findChildren<QLabel*>(QStringLiteral("lblPartLicence"));
    QMap<QString, QString> parts;
    for (qsizetype i = 0; i < std::min(names.size(), licences.size()); ++i)
        parts.insert(names[i]->text(), licences[i]->text());
    return parts;
}

} // namespace

// Through the window's modal layer, titled by the menu item, with the name and version that
// --version prints, the description and the licence.
void AboutWindowTest::versionItemShowsTheWindow()
{
    auto scripted = std::make_unique<testing::ScriptedMessageBoxes>();
    testing::ScriptedMessageBoxes& boxes = *scripted;
    QStringList seen;
    const QWidget* parent = nullptr;
    boxes.whileWindowShown = [&](QDialog& window) {
        seen << TextOf(window, "lblName") << TextOf(window, "lblDescription")
             << TextOf(window, "lblLicence").section(u'\n', 0, 0);
        parent = window.parentWidget();
    };
    Form form(kDesign, nullptr, std::move(scripted));

    form.findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();

    QCOMPARE(seen, QStringList({"Tavrel 1.0.0", "穴加工のNCプログラムを作成します。",
                                "ライセンス：GPL-3.0-or-later（GNU General Public License "
                                "バージョン3またはそれ以降）"}));
    QCOMPARE(parent, &form);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].title, QStringLiteral("バ－ジョン情報"));
    QVERIFY2(boxes.shown()[0].text.startsWith(QStringLiteral("Tavrel 1.0.0\n")),
             qUtf8Printable(boxes.shown()[0].text));
}

// The link opens the GPL's own text, which the system keeps (on Windows the installer, beside the
// program).
void AboutWindowTest::licenceLinkLeadsToTheLicence()
{
    const AboutWindow window(ProgramAbout(QStringLiteral("Quonix"), {}), QStringLiteral("t"));
    const QString html = TextOf(window, "lblLicenceText");
    const QRegularExpressionMatch href = QRegularExpression(R"re(href="([^"]+)")re").match(html);
    QVERIFY2(href.hasMatch(), qUtf8Printable(html));
    const QUrl url(href.captured(1));

    QVERIFY2(url.isLocalFile(), qUtf8Printable(url.toString()));
    QFile text(url.toLocalFile());
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QByteArray start = text.read(200);
    QVERIFY2(start.contains("GNU GENERAL PUBLIC LICENSE") && start.contains("Version 3"),
             start.constData());
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblLicenceText"))->openExternalLinks());
}

void AboutWindowTest::thirdPartyPartsHaveTheirLicences_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("licence");

    QTest::newRow("Qt, the running version")
        << QStringLiteral("Qt ") + QLatin1String(qVersion()) << "LGPL-3.0-only";
    QTest::newRow("QScintilla") << "QScintilla 2.13.3"
                                << "GPL-3.0-only";
    QTest::newRow("Scintilla") << "Scintilla"
                               << "Scintilla License (HPND)";
#ifdef Q_OS_WIN
    QTest::newRow("GCC runtime") << "GCC ランタイム（libstdc++, libgcc）"
                                 << "GPL-3.0-or-later WITH GCC-exception-3.1";
    QTest::newRow("winpthreads") << "mingw-w64 winpthreads"
                                 << "MIT";
#else
    QTest::newRow("IPA font") << "IPAフォント（fonts-ipafont-gothic）"
                              << "IPA Font License Agreement v1.0";
#endif
}

void AboutWindowTest::thirdPartyPartsHaveTheirLicences()
{
    QFETCH(QString, part);
    QFETCH(QString, licence);
    const AboutWindow window(ProgramAbout(QStringLiteral("Tavrel"), {}), QStringLiteral("t"));

    const QMap<QString, QString> parts = PartsOf(window);
    QVERIFY2(parts.contains(part), qUtf8Printable(parts.keys().join(u'|')));
    QCOMPARE(parts.value(part), licence);
}

// The window takes the size its texts need: none is cut.
void AboutWindowTest::everyTextShowsWhole()
{
    AboutWindow window(ProgramAbout(QStringLiteral("Tavrel"), kDesign.description),
                       QStringLiteral("バ－ジョン情報"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (const QLabel* label : window.findChildren<QLabel*>()) {
        QVERIFY2(!label->text().isEmpty(), qUtf8Printable(label->objectName()));
        QVERIFY2(label->width() >= label->sizeHint().width() &&
                     label->height() >= label->sizeHint().height(),
                 qUtf8Printable(label->text()));
        QVERIFY2(window.rect().contains(QRect(label->mapTo(&window, QPoint()), label->size())),
                 qUtf8Printable(label->text()));
    }
}

// The real modal layer runs the window until OK closes it.
void AboutWindowTest::okClosesTheRealWindow()
{
    Form form(kDesign);
    form.show();
    bool closedByOk = false;
    QTimer::singleShot(0, &form, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("バ－ジョン情報"));
        window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        closedByOk = true;
    });

    form.findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();

    QVERIFY(closedByOk);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
