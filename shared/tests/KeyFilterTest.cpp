#include "shared/KeyFilter.h"

#include <QTest>

using shared::UpperCaseKey;
using shared::UpperCaseTyped;

class KeyFilterTest : public QObject {
    Q_OBJECT
private slots:
    void upperCaseKey_data();
    void upperCaseKey();
    void upperCaseTyped_data();
    void upperCaseTyped();
};

namespace {

// A double-byte code as the key event carries it: lead * 256 + trail, taken as signed.
qint16 Code(quint16 bytes)
{
    return static_cast<qint16>(bytes);
}

} // namespace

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
    QTest::newRow("small roman numeral one (FA 40)") << Code(0xFA40) << Code(0x8754);
    QTest::newRow("hiragana a") << Code(0x82A0) << Code(0x82A0);
    QTest::newRow("katakana a") << Code(0x8341) << Code(0x8341);
    QTest::newRow("half-width katakana a") << Code(0xB1) << Code(0xB1);
    QTest::newRow("kanji") << Code(0x8C8A) << Code(0x8C8A);
    QTest::newRow("full-width hyphen-minus") << Code(0x817C) << Code(0x817C);
    QTest::newRow("undefined byte 80") << Code(0x80) << Code(0x80);
    QTest::newRow("lead byte alone") << Code(0x82) << Code(0x82);
    QTest::newRow("two single-byte characters") << Code(0x6162) << Code(0x6162);
}

void KeyFilterTest::upperCaseKey()
{
    QFETCH(qint16, code);
    QFETCH(qint16, expected);
    QCOMPARE(UpperCaseKey(code), expected);
}

void KeyFilterTest::upperCaseTyped_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("inserted");

    QTest::newRow("g") << QChar(u'g') << QChar(u'G');
    QTest::newRow("full-width a") << QChar(u'ａ') << QChar(u'Ａ');
    QTest::newRow("hiragana") << QChar(u'あ') << QChar(u'あ');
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

QTEST_GUILESS_MAIN(KeyFilterTest)
#include "KeyFilterTest.moc"
