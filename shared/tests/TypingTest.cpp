// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Form.h"

#include "shared/Appearance.h"
#include "shared/TextBox.h"
#include "shared/testing/FormDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

using namespace shared;
using namespace shared::testing;

// What an input method left on writes into the three kinds of box, committed or typed key by key.
class TypingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void committedTextIsMadeNarrow_data();
    void committedTextIsMadeNarrow();
    void typedKeysAreMadeNarrow_data();
    void typedKeysAreMadeNarrow();
    void pasteAndSetTextStayAsTheyAre_data();
    void pasteAndSetTextStayAsTheyAre();

private:
    std::unique_ptr<Form> m_window;
};

namespace {

// A position box, a one-line box and a combo box, as both windows have them.
const FormDesign& Design()
{
    using namespace shared::design;
    static const FormDesign design{
        .title = "TypingTest",
        .clientTwips = {6000, 3000},
        .clientPlaceTwips = {600, 600},
        .controls = {{.name = "Text6", .kind = MultiLine, .place = {0, 0, 3000, 2000}},
                     {.name = "Text13", .kind = Text, .place = {3200, 0, 735, 390}},
                     {.name = "Combo12",
                      .kind = Combo,
                      .caption = "50.0",
                      .place = {3200, 600, 975, 300},
                      .items = {"100.0", "50.0"}}},
        .tabOrder = {"Text6", "Text13", "Combo12"},
        .howTo = {},
        .description = {},
    };
    return design;
}

// Sends the two steps of an input method: an event with unconfirmed preedit text, then one whose
// commit string replaces it. sendEvent returns only after delivery, so the caller can compare the
// box's text at once.
void Commit(QWidget* receiver, const QString& preedit, const QString& commit)
{
    receiver->setFocus(Qt::OtherFocusReason);
    QInputMethodEvent composing(preedit, {});
    QApplication::sendEvent(receiver, &composing);
    QInputMethodEvent committing;
    committing.setCommitString(commit);
    QApplication::sendEvent(receiver, &committing);
}

// The text set by the program, as loading or generating sets it.
void SetText(const Form& window, const QString& name, const QString& text)
{
    // The casts pick the setter; a widget of none of the three kinds is left as it is, without a
    // failure.
    auto& widget = window.control<QWidget>(name);
    if (auto* box = qobject_cast<TextBox*>(&widget))
        box->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(&widget))
        combo->setEditText(text);
}

// x50.y-30. as Mozc writes it in hiragana mode: full-width forms and the minus sign U+2212.
const QString kFullWidthPosition = u"ｘ５０．ｙ\u2212３０．"_qs;

} // namespace

void TypingTest::initTestCase()
{
    ChooseDesignFont();
}

void TypingTest::init()
{
    // Runs before each data row, so no text or focus carries over from one row to the next.
    m_window = std::make_unique<Form>(Design());
}

void TypingTest::cleanup()
{
    m_window.reset();
}

void TypingTest::committedTextIsMadeNarrow_data()
{
    // The column names must match the variable names in QFETCH, which looks the values up by them.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("text");

    // Text6 also turns letters to upper case: ｘ５０．ｙ, U+2212 and ３０． come out as X50.Y-30., with an
    // ASCII hyphen for the minus sign. Text13 and Combo12 below keep the case.
    QTest::newRow("Text6, a position") << "Text6" << kFullWidthPosition << "X50.Y-30.";
    QTest::newRow("Text6, a comment keeps kana, 。 and ー")
        << "Text6" << u"（穴あけ。ドリルー）"_qs << u"(穴あけ。ドリルー)"_qs;
    // U+3000 has to become an ordinary space, so that the two words stay apart.
    QTest::newRow("Text6, ideographic space") << "Text6" << u"ｇ９０\u3000ｇ００"_qs << "G90 G00";
    QTest::newRow("Text6, kanji from a conversion") << "Text6" << u"加工"_qs << u"加工"_qs;
    QTest::newRow("Text13, case kept") << "Text13" << kFullWidthPosition << "x50.y-30.";
    QTest::newRow("Text13, a depth") << "Text13" << u"\u2212１５"_qs << "-15";
    QTest::newRow("Text13, kanji") << "Text13" << u"加工"_qs << u"加工"_qs;
    QTest::newRow("Combo12, a height") << "Combo12" << u"２５．０"_qs << "25.0";
    QTest::newRow("Combo12, case kept") << "Combo12" << u"ｇ８５"_qs << "g85";
}

void TypingTest::committedTextIsMadeNarrow()
{
    QFETCH(QString, box);
    QFETCH(QString, commit);
    QFETCH(QString, text);
    // Emptied first because Combo12 starts with "50.0", which would otherwise mix with the commit.
    SetText(*m_window, box, {});
    // A combo box gets the commit itself, as it has the focus, and hands it to its field.
    Commit(&m_window->control<QWidget>(box), u"ぷれ"_qs, commit);
    QCOMPARE(TextOf(*m_window, box), text);
}

void TypingTest::typedKeysAreMadeNarrow_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");

    // The expected texts match those for committed text: the result must not depend on whether a
    // character comes as a key or as a commit.
    QTest::newRow("Text6, full-width keys") << "Text6" << kFullWidthPosition << "X50.Y-30.";
    QTest::newRow("Text6, ASCII keys") << "Text6"
                                       << "x50.y-30."
                                       << "X50.Y-30.";
    QTest::newRow("Text6, kana") << "Text6" << u"あー。"_qs << u"あー。"_qs;
    QTest::newRow("Text13, full-width keys") << "Text13" << kFullWidthPosition << "x50.y-30.";
    QTest::newRow("Text13, ASCII keys") << "Text13"
                                        << "-15"
                                        << "-15";
    QTest::newRow("Text13, kana") << "Text13" << u"あー。"_qs << u"あー。"_qs;
    QTest::newRow("Combo12, full-width keys") << "Combo12" << u"\u2212２５．０"_qs << "-25.0";
    QTest::newRow("Combo12, ASCII keys") << "Combo12"
                                         << "g85"
                                         << "g85";
}

void TypingTest::typedKeysAreMadeNarrow()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    Type(*m_window, box, keys);
    QCOMPARE(TextOf(*m_window, box), text);
}

void TypingTest::pasteAndSetTextStayAsTheyAre_data()
{
    QTest::addColumn<QString>("box");

    QTest::newRow("Text6") << "Text6";
    QTest::newRow("Text13") << "Text13";
    QTest::newRow("Combo12") << "Combo12";
}

void TypingTest::pasteAndSetTextStayAsTheyAre()
{
    QFETCH(QString, box);
    SetText(*m_window, box, {});
    // The clipboard text has full-width forms and lower-case letters, so a box that narrowed or
    // upper-cased a paste would fail the comparison. Text6 is the telling case, as it does both to
    // typed keys.
    QGuiApplication::clipboard()->setText(kFullWidthPosition);
    QWidget& receiver = m_window->control<QWidget>(box);
    receiver.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&receiver, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(TextOf(*m_window, box), kFullWidthPosition);

    // The same rule for the program's own setter, over the pasted text: ｇ００ must replace it and
    // stay both full-width and lower case.
    SetText(*m_window, box, u"ｇ００"_qs);
    QCOMPARE(TextOf(*m_window, box), u"ｇ００"_qs);
}

QTEST_MAIN(TypingTest)
#include "TypingTest.moc"
