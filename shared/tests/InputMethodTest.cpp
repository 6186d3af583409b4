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
    void typedWithTheInputMethodOn_data();
    void typedWithTheInputMethodOn();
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
        remote.waitForFinished();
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

void InputMethodTest::typedWithTheInputMethodOn_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("convert");
    QTest::addColumn<QString>("text");

    const QStringList none;
    const QStringList space{QStringLiteral("space")};
    for (const QString& program : {u"Tavrel"_qs, u"Quonix"_qs}) {
        const QString oneLine = program == u"Tavrel" ? u"Text13"_qs : u"Text11"_qs;
        QTest::addRow("%s Text6, a position", qPrintable(program))
            << program << "Text6"
            << "x50.y-30." << none << "X50.Y-30.";
        QTest::addRow("%s %s, a depth", qPrintable(program), qPrintable(oneLine))
            << program << oneLine << "-15" << none << "-15";
        QTest::addRow("%s Combo2, a tool", qPrintable(program)) << program << "Combo2"
                                                                << "12" << none << "12";
        QTest::addRow("%s Text6, kakou converted", qPrintable(program))
            << program << "Text6"
            << "kakou" << space << u"加工"_qs;
    }
}

void InputMethodTest::typedWithTheInputMethodOn()
{
    QFETCH(QString, program);
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QStringList, convert);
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
    QVERIFY(Press({"key", "--clearmodifiers", "ctrl+space"}));
    QVERIFY(InputMethodIs("2"));
    QVERIFY(Press({"type", "--delay", "50", "--", keys}));
    WaitForTheInputMethod(recorder);
    for (const QString& key : convert) {
        QVERIFY(Press({"key", key}));
        WaitForTheInputMethod(recorder);
    }
    const QString preedit = recorder.lastPreedit;
    QVERIFY(Press({"key", "Return"}));
    WaitForTheInputMethod(recorder);

    qInfo().noquote() << program << box << "pre-edit" << preedit << "committed"
                      << recorder.committed << CodePoints(recorder.committed) << "box"
                      << TextOf(*window, box) << CodePoints(TextOf(*window, box));
    // A commit beyond ASCII shows that the input method was on, and the keys went through it.
    QVERIFY2(std::any_of(recorder.committed.begin(), recorder.committed.end(),
                         [](QChar c) { return c.unicode() >= 0x80; }),
             qPrintable(u"the input method committed "_qs + recorder.committed));
    QCOMPARE(TextOf(*window, box), text);
}

QTEST_MAIN(InputMethodTest)
#include "InputMethodTest.moc"
