// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/KeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using shared::NarrowTyped;
using shared::UpperCaseKey;
using shared::UpperCaseTyped;

class KeyFilterTest : public QObject {
    Q_OBJECT
private slots:
    void upperCaseKey_data();
    void upperCaseKey();
    void upperCaseTyped_data();
    void upperCaseTyped();
    void narrowTyped_data();
    void narrowTyped();
    void narrowTypedText();
    void narrowTypingKeyReachesParentOnce_data();
    void narrowTypingKeyReachesParentOnce();
};

namespace {

// A double-byte code as the key event carries it: lead * 256 + trail, taken as signed.
qint16 Code(quint16 bytes)
{
    // Codes from 0x8000 up come out negative: 0x8281 is 33409 and becomes -32127. A single byte
    // stays positive, so 0xB1 is 177.
    return static_cast<qint16>(bytes);
}

// A window that notes the text of every key its children leave to it.
class KeyNotingWindow : public QWidget {
public:
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys << event->text();
        event->ignore();
    }
};

} // namespace

// The distance from small to capital differs by script: 0x21 for the full-width letters (8281 to
// 8260), 0x20 for Greek (83BF to 839F) and 0x30 for Cyrillic (8470 to 8440). No single offset
// would pass all the rows.
void KeyFilterTest::upperCaseKey_data()
{
    QTest::addColumn<qint16>("code");
    QTest::addColumn<qint16>("expected");

    QTest::newRow("a") << Code('a') << Code('A');
    QTest::newRow("x") << Code('x') << Code('X');
    QTest::newRow("z") << Code('z') << Code('Z');
    QTest::newRow("upper-case X stays") << Code('X') << Code('X');
    for (const char c : QByteArrayView("0123456789.-+ "))
        QTest::addRow("sign or digit '%c'", c) << Code(c) << Code(c);
    QTest::newRow("Enter") << Code(13) << Code(13);
    QTest::newRow("Backspace") << Code(8) << Code(8);
    QTest::newRow("NUL") << Code(0) << Code(0);
    QTest::newRow("full-width a (82 81)") << Code(0x8281) << Code(0x8260);
    QTest::newRow("full-width z (82 9A)") << Code(0x829A) << Code(0x8279);
    QTest::newRow("full-width A stays") << Code(0x8260) << Code(0x8260);
    QTest::newRow("Greek alpha") << Code(0x83BF) << Code(0x839F);
    QTest::newRow("Cyrillic a") << Code(0x8470) << Code(0x8440);
    // Here the capital has another lead byte, so changing the trail byte alone is not enough.
    QTest::newRow("small roman numeral one (FA 40)") << Code(0xFA40) << Code(0x8754);
    QTest::newRow("hiragana a") << Code(0x82A0) << Code(0x82A0);
    QTest::newRow("katakana a") << Code(0x8341) << Code(0x8341);
    QTest::newRow("half-width katakana a") << Code(0xB1) << Code(0xB1);
    QTest::newRow("kanji") << Code(0x8C8A) << Code(0x8C8A);
    QTest::newRow("full-width hyphen-minus") << Code(0x817C) << Code(0x817C);
    QTest::newRow("undefined byte 80") << Code(0x80) << Code(0x80);
    // Half of a double-byte character is no character yet and passes unchanged.
    QTest::newRow("lead byte alone") << Code(0x82) << Code(0x82);
    // 0x61 is no lead byte, so this is not one character. Raising each byte by itself would give
    // 0x4142, which is not wanted.
    QTest::newRow("two single-byte characters") << Code(0x6162) << Code(0x6162);
}

void KeyFilterTest::upperCaseKey()
{
    QFETCH(qint16, code);
    QFETCH(qint16, expected);
    QCOMPARE(UpperCaseKey(code), expected);
}

// Unlike UpperCaseKey, the result for a full-width letter is ASCII: U+FF41 becomes a and then A,
// not the full-width capital U+FF21.
void KeyFilterTest::upperCaseTyped_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("inserted");

    QTest::newRow("g") << QChar(u'g') << QChar(u'G');
    QTest::newRow("full-width a, made narrow first") << QChar(u'\uFF41') << QChar(u'A');
    QTest::newRow("full-width X") << QChar(u'\uFF38') << QChar(u'X');
    QTest::newRow("full-width digit") << QChar(u'\uFF15') << QChar(u'5');
    QTest::newRow("minus sign U+2212") << QChar(u'\u2212') << QChar(u'-');
    // The result is the Greek capital U+0391, which only looks like a Latin A.
    QTest::newRow("Greek alpha") << QChar(u'α') << QChar(u'Α');
    QTest::newRow("prolonged sound mark") << QChar(u'ー') << QChar(u'ー');
    QTest::newRow("hiragana") << QChar(u'あ') << QChar(u'あ');
    // Unicode has a capital for this letter, so a plain QChar::toUpper() would change it and fail
    // this row.
    QTest::newRow("e acute, not in the code page") << QChar(u'é') << QChar(u'é');
    QTest::newRow("sharp s, not in the code page") << QChar(u'ß') << QChar(u'ß');
    QTest::newRow("DEL") << QChar(u'\x7F') << QChar(u'\x7F');
}

void KeyFilterTest::upperCaseTyped()
{
    QFETCH(QChar, typed);
    QFETCH(QChar, inserted);
    QCOMPARE(UpperCaseTyped(typed), inserted);
}

// Inside the block the narrow character lies 0xFEE0 lower: U+FF01 gives 0x21 and U+FF5E gives
// 0x7E.
void KeyFilterTest::narrowTyped_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("narrow");

    // The edges of the full-width block, and what lies just outside it.
    QTest::newRow("U+FF01 full-width !") << QChar(u'\uFF01') << QChar(u'!');
    QTest::newRow("U+FF5E full-width ~") << QChar(u'\uFF5E') << QChar(u'~');
    // One step too far at either end would show: by the same subtraction U+FF00 would turn into a
    // space and U+FF5F into DEL.
    QTest::newRow("U+FF00, below the block") << QChar(u'\uFF00') << QChar(u'\uFF00');
    QTest::newRow("U+FF5F full-width white parenthesis") << QChar(u'\uFF5F') << QChar(u'\uFF5F');
    QTest::newRow("U+FF61 half-width ideographic full stop")
        << QChar(u'\uFF61') << QChar(u'\uFF61');
    QTest::newRow("U+FFE5 full-width yen") << QChar(u'\uFFE5') << QChar(u'\uFFE5');
    // What an input method writes for x50.y-30. and for a comment.
    QTest::newRow("U+FF38 full-width X") << QChar(u'\uFF38') << QChar(u'X');
    QTest::newRow("U+FF58 full-width x keeps its case") << QChar(u'\uFF58') << QChar(u'x');
    QTest::newRow("U+FF10 full-width 0") << QChar(u'\uFF10') << QChar(u'0');
    QTest::newRow("U+FF0E full-width full stop") << QChar(u'\uFF0E') << QChar(u'.');
    QTest::newRow("U+FF0D full-width hyphen-minus") << QChar(u'\uFF0D') << QChar(u'-');
    // The minus sign and the ideographic space lie outside the block, so the subtraction does not
    // cover them and each needs a mapping of its own.
    QTest::newRow("U+2212 minus sign") << QChar(u'\u2212') << QChar(u'-');
    QTest::newRow("U+3000 ideographic space") << QChar(u'\u3000') << QChar(u' ');
    QTest::newRow("U+FF08 full-width (") << QChar(u'\uFF08') << QChar(u'(');
    QTest::newRow("U+FF3B full-width [") << QChar(u'\uFF3B') << QChar(u'[');
    // Left for a comment.
    QTest::newRow("U+3002 ideographic full stop") << QChar(u'\u3002') << QChar(u'\u3002');
    // Looks like a minus sign but is part of Japanese words, so it must not become one; the same
    // goes for the hyphen U+2010 below.
    QTest::newRow("U+30FC prolonged sound mark") << QChar(u'\u30FC') << QChar(u'\u30FC');
    QTest::newRow("U+3001 ideographic comma") << QChar(u'\u3001') << QChar(u'\u3001');
    QTest::newRow("U+2010 hyphen") << QChar(u'\u2010') << QChar(u'\u2010');
    QTest::newRow("hiragana") << QChar(u'あ') << QChar(u'あ');
    QTest::newRow("katakana") << QChar(u'ア') << QChar(u'ア');
    QTest::newRow("half-width katakana") << QChar(u'\uFF71') << QChar(u'\uFF71');
    QTest::newRow("kanji") << QChar(u'穴') << QChar(u'穴');
    QTest::newRow("ASCII x") << QChar(u'x') << QChar(u'x');
    QTest::newRow("ASCII -") << QChar(u'-') << QChar(u'-');
    QTest::newRow("Enter") << QChar(u'\r') << QChar(u'\r');
}

void KeyFilterTest::narrowTyped()
{
    QFETCH(QChar, typed);
    QFETCH(QChar, narrow);
    QCOMPARE(NarrowTyped(typed), narrow);
}

// The overload for a whole text applies the same rules to each character: nine typed characters
// give nine narrow ones. In the mixed text the parentheses and the space change, while the kana,
// the kanji and the full stop stay.
void KeyFilterTest::narrowTypedText()
{
    QCOMPARE(NarrowTyped(u"\uFF58\uFF15\uFF10\uFF0E\uFF59\u2212\uFF13\uFF10\uFF0E"),
             u"x50.y-30."_qs);
    QCOMPARE(NarrowTyped(u"（穴\u3000あけ。ー）"), u"(穴 あけ。ー)"_qs);
    QCOMPARE(NarrowTyped(u""), QString());
}

void KeyFilterTest::narrowTypingKeyReachesParentOnce_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QStringList>("parentKeys");
    QTest::newRow("full-width key the field takes") << false << u"Ｘ"_qs << u"X"_qs << QStringList();
    QTest::newRow("full-width key a read-only field leaves")
        << true << u"Ｘ"_qs << QString() << QStringList{u"X"_qs};
    QTest::newRow("narrow key a read-only field leaves")
        << true << u"X"_qs << QString() << QStringList{u"X"_qs};
}

// A key that the field does not take goes on to the window once, narrowed, and never also as it
// was typed.
void KeyFilterTest::narrowTypingKeyReachesParentOnce()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, typed);
    QFETCH(QString, fieldText);
    QFETCH(QStringList, parentKeys);
    KeyNotingWindow window;
    auto* field = new QLineEdit(&window);
    field->setReadOnly(readOnly);
    shared::NarrowTyping::install(*field);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(field, &key);
    QCOMPARE(field->text(), fieldText);
    QCOMPARE(window.keys, parentKeys);
}

QTEST_MAIN(KeyFilterTest)
#include "KeyFilterTest.moc"
