// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "quonix/CenterDrillWindow.h"
#include "shared/App.h"
#include "shared/testing/FormDriver.h"
#include "tavrel/HoleMachiningWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>

using shared::testing::TextOf;

// Typing with a real input method on, fcitx5 with Mozc, into the boxes of both windows, through
// key presses of the X server. Run by input_method_test.sh, which starts the X server, a D-Bus
// session, fcitx5 and this program as a user without privileges (mozc_server will not run as
// root) and skips the test where the input method is not installed.
class InputMethodTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typedWithTheInputMethod_data();
    void typedWithTheInputMethod();
};

namespace {

// What the input method gives a widget: each pre-edit shown and each text committed.
class InputRecorder : public QObject {
public:
    explicit InputRecorder(QWidget& widget) : QObject(&widget) { widget.installEventFilter(this); }
    ~InputRecorder() override { qobject_cast<QWidget*>(parent())->removeEventFilter(this); }

    QString committed;
    QString lastPreedit;
    int events = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod) {
            const auto* input = static_cast<QInputMethodEvent*>(event);
            committed += input->commitString();
            lastPreedit = input->preeditString();
            ++events;
        }
        return false;
    }
};

// Key presses through the X server, where the input method sees them as the operator's.
bool Press(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Waits a few seconds at most for the input method of the focused window to be in the state, as
// fcitx5-remote prints it: 1 off, 2 on (0 while the window has no input context yet).
bool InputMethodIs(const QByteArray& state)
{
    for (int tries = 0; tries < 100; ++tries) {
        QProcess remote;
        remote.start(QStringLiteral("fcitx5-remote"));
        if (!remote.waitForFinished(2000))
            remote.kill();
        if (remote.readAllStandardOutput().trimmed() == state)
            return true;
        QTest::qWait(100);
    }
    return false;
}

// The input method answers each key over D-Bus a little later; it is done when nothing more has
// come for a while.
void WaitForTheInputMethod(const InputRecorder& recorder)
{
    constexpr int kQuietMs = 400;
    constexpr int kAtMostMs = 10000;
    QElapsedTimer total;
    total.start();
    int seen = -1;
    QElapsedTimer quiet;
    while (total.elapsed() < kAtMostMs) {
        if (recorder.events != seen) {
            seen = recorder.events;
            quiet.start();
        } else if (quiet.elapsed() >= kQuietMs) {
            return;
        }
        QTest::qWait(20);
    }
}

std::unique_ptr<shared::Form> Window(const QString& program)
{
    if (program == u"Tavrel")
        return std::make_unique<tavrel::HoleMachiningWindow>();
    return std::make_unique<quonix::CenterDrillWindow>();
}

QString CodePoints(const QString& text)
{
    QStringList points;
    for (const QChar c : text)
        points.append(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper());
    return points.join(u' ');
}

} // namespace

void InputMethodTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(qgetenv("QT_IM_MODULE"), QByteArray("fcitx"));
    shared::SetUpApplication(*qApp, QStringLiteral("Tavrel"));
}

void InputMethodTest::typedWithTheInputMethod_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("then"); // keys pressed one by one after the typing
    QTest::addColumn<QString>("text");

    const QStringList commit{QStringLiteral("Return")};
    const QStringList convertAndCommit{QStringLiteral("space"), QStringLiteral("Return")};
    for (const QString& program : {u"Tavrel"_qs, u"Quonix"_qs}) {
        const QString oneLine = program == u"Tavrel" ? u"Text13"_qs : u"Text11"_qs;
        const QByteArray name = program.toLatin1();
        QTest::addRow("%s Text6, input method off", name.data())
            << program << "Text6" << false << "x50.y-30." << QStringList() << "X50.Y-30.";
        QTest::addRow("%s Text6, a position", name.data())
            << program << "Text6" << true << "x50.y-30." << commit << "X50.Y-30.";
        QTest::addRow("%s %s, a depth", name.data(), qPrintable(oneLine))
            << program << oneLine << true << "-15" << commit << "-15";
        QTest::addRow("%s %s, a position keeps its case", name.data(), qPrintable(oneLine))
            << program << oneLine << true << "x50.y-30." << commit << "x50.y-30.";
        QTest::addRow("%s Combo2, a tool", name.data())
            << program << "Combo2" << true << "12" << commit << "12";
        QTest::addRow("%s Text6, kakou converted", name.data())
            << program << "Text6" << true << "kakou" << convertAndCommit << u"加工"_qs;
    }
}

void InputMethodTest::typedWithTheInputMethod()
{
    QFETCH(QString, program);
    QFETCH(QString, box);
    QFETCH(bool, on);
    QFETCH(QString, keys);
    QFETCH(QStringList, then);
    QFETCH(QString, text);

    const std::unique_ptr<shared::Form> window = Window(program);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto& target = window->control<QWidget>(box);
    target.setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(target.hasFocus() || target.isAncestorOf(QApplication::focusWidget()));
    if (auto* combo = qobject_cast<QComboBox*>(&target))
        combo->setEditText({});
    const InputRecorder recorder(target);

    // Each window starts with the input method off; Ctrl+Space turns Mozc on.
    QVERIFY(InputMethodIs("1"));
    if (on) {
        QVERIFY(Press({"key", "--clearmodifiers", "ctrl+space"}));
        QVERIFY(InputMethodIs("2"));
    }
    QVERIFY(Press({"type", "--delay", "50", "--", keys}));
    WaitForTheInputMethod(recorder);
    QString preedit = recorder.lastPreedit; // as it stood before the last key
    for (const QString& key : then) {
        preedit = recorder.lastPreedit;
        QVERIFY(Press({"key", key}));
        WaitForTheInputMethod(recorder);
    }

    // The keys reach the input method in order, and its last answer may still be on the way.
    QTRY_COMPARE_WITH_TIMEOUT(TextOf(*window, box), text, 10000);
    qInfo().noquote() << program << box << "pre-edit" << preedit << "committed"
                      << recorder.committed << CodePoints(recorder.committed) << "box"
                      << TextOf(*window, box) << CodePoints(TextOf(*window, box));
    // With the input method on, a commit beyond ASCII shows that the keys went through it.
    const bool beyondAscii = std::any_of(recorder.committed.begin(), recorder.committed.end(),
                                         [](QChar c) { return c.unicode() >= 0x80; });
    QVERIFY2(beyondAscii == on, qPrintable(u"the input method committed "_qs + recorder.committed));
}

QTEST_MAIN(InputMethodTest)
#include "InputMethodTest.moc"
