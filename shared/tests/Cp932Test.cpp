// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Cp932.h"

#include <QTest>

using shared::DecodeCp932;
using shared::EncodeCp932;
using shared::EncodeCp932InPieces;

// Qt Test calls the private slots in the order declared here and pairs a slot with its rows by the
// suffix _data, so the two must be renamed together.
class Cp932Test : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void unencodable_data();
    void unencodable();
    void piecesEndAtLineEnds_data();
    void piecesEndAtLineEnds();
    void aLongLineIsCut_data();
    void aLongLineIsCut();
    void unencodableBeyondACutOfALongLine();
    void everyCharacterComesBack();
};

namespace {

// The size is passed because a QByteArray made from a literal alone ends at the first NUL: A 00 00
// B would be just A.
QByteArray Bytes(const char* bytes, qsizetype size)
{
    return QByteArray(bytes, size);
}

QByteArray Joined(const std::vector<QByteArray>& pieces)
{
    QByteArray bytes;
    for (const QByteArray& piece : pieces)
        bytes += piece;
    return bytes;
}

} // namespace

void Cp932Test::decode_data()
{
    // QFETCH must ask for these names with exactly these types, and a row streams its values in
    // this order.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("81 7C is the full-width hyphen-minus") << QByteArray("\x81\x7C") << u"\uFF0D"_qs;
    QTest::newRow("81 60 is the full-width tilde") << QByteArray("\x81\x60") << u"\uFF5E"_qs;
    QTest::newRow("81 5F is the full-width reverse solidus")
        << QByteArray("\x81\x5F") << u"\uFF3C"_qs;
    QTest::newRow("81 91 is the full-width cent sign") << QByteArray("\x81\x91") << u"\uFFE0"_qs;
    QTest::newRow("5C and 7E are backslash and tilde") << QByteArray("\x5C\x7E") << u"\\~"_qs;
    QTest::newRow("kanji") << QByteArray("\x8C\x8A\x89\xC1\x8D\x48") << u"穴加工"_qs;
    QTest::newRow("half-width katakana") << QByteArray("\xB1\xDF") << u"\uFF71\uFF9F"_qs;
    QTest::newRow("NEC special row") << QByteArray("\x87\x90\x87\x40") << u"\u2252\u2460"_qs;
    QTest::newRow("IBM extension") << QByteArray("\xFA\x40\xEE\xEF") << u"\u2170\u2170"_qs;
    QTest::newRow("user-defined area") << QByteArray("\xF0\x40") << u"\uE000"_qs;
    QTest::newRow("controls map to themselves")
        << QByteArray("\x1A\x1C\x7F\x09") << u"\u001A\u001C\u007F\t"_qs;
    QTest::newRow("NUL bytes") << Bytes("A\0\0B", 4) << QString::fromUtf16(u"A\0\0B", 4);
    QTest::newRow("undefined single bytes")
        << QByteArray("\x80\xA0\xFD\xFE\xFF") << u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"_qs;
    QTest::newRow("lead byte at the very end") << QByteArray("X1.\x82") << u"X1.\uFFFD"_qs;
    QTest::newRow("lead byte before CR LF") << QByteArray("\x82\r\nB") << u"\uFFFD\r\nB"_qs;
    // A space can't be the second byte of a pair, so 82 alone becomes U+FFFD and the space is
    // kept.
    QTest::newRow("lead byte before a space") << QByteArray("\x82 ") << u"\uFFFD "_qs;
    // Both bytes are in the ranges of a pair, so they give one U+FFFD together, not U+FFFD and an
    // @.
    QTest::newRow("well-formed pair without a character") << QByteArray("\x85\x40") << u"\uFFFD"_qs;
    QTest::newRow("text after a bad byte")
        << QByteArray("\x80\x8C\x8A\x1A") << u"\uFFFD穴\u001A"_qs;
}

void Cp932Test::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeCp932(bytes), text);
}

void Cp932Test::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("NC words") << u"G90G00X0Y0\r\n"_qs << QByteArray("G90G00X0Y0\r\n");
    QTest::newRow("full-width hyphen-minus, tilde, reverse solidus")
        << u"\uFF0D\uFF5E\uFF3C"_qs << QByteArray("\x81\x7C\x81\x60\x81\x5F");
    QTest::newRow("kanji and half-width katakana") << u"穴\uFF71"_qs << QByteArray("\x8C\x8A\xB1");
    QTest::newRow("controls map to themselves")
        << u"\u001A\u001C\u007F"_qs << QByteArray("\x1A\x1C\x7F");
    QTest::newRow("NUL") << QString::fromUtf16(u"A\0B", 3) << Bytes("A\0B", 3);
    QTest::newRow("lone LF and lone CR") << u"A\nB\rC"_qs << QByteArray("A\nB\rC");
}

void Cp932Test::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const auto encoded = EncodeCp932(text);
    QVERIFY(!encoded.unencodable);
    QCOMPARE(encoded.bytes, bytes);
    // A line a piece, the most boundaries a text can have.
    const auto pieces = EncodeCp932InPieces(text, 1);
    QVERIFY(!pieces.unencodable);
    QCOMPARE(Joined(pieces.pieces), bytes);
}

void Cp932Test::unencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<qsizetype>("line");

    QTest::newRow("euro sign") << u"X1.€"_qs << 0x20ACu << qsizetype(1);
    QTest::newRow("on the second line") << u"G90\r\nX1.é"_qs << 0xE9u << qsizetype(2);
    QTest::newRow("lone CR and lone LF end lines")
        << u"A\rB\nC\r\nD€"_qs << 0x20ACu << qsizetype(4);
    QTest::newRow("first of two") << u"é€"_qs << 0xE9u << qsizetype(1);
    QTest::newRow("outside the basic plane") << u"X\r\n\U0001F600"_qs << 0x1F600u << qsizetype(2);
    // Decoding puts U+FFFD for a bad byte and the code page has no code for it, so a text damaged
    // that way is refused instead of being written back.
    QTest::newRow("replacement character from a bad byte")
        << u"A\r\nB\uFFFD"_qs << 0xFFFDu << qsizetype(2);
    QTest::newRow("wave dash, not the full-width tilde") << u"\u301C"_qs << 0x301Cu << qsizetype(1);
    QTest::newRow("minus sign, not the full-width hyphen-minus")
        << u"\u2212"_qs << 0x2212u << qsizetype(1);
    QTest::newRow("yen sign") << u"\u00A5"_qs << 0xA5u << qsizetype(1);
    QTest::newRow("no-break space") << u"X\u00A0Y"_qs << 0xA0u << qsizetype(1);
    QTest::newRow("private-use look-alike of the numero sign")
        << u"\uF86F"_qs << 0xF86Fu << qsizetype(1);
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 0xD800u << qsizetype(1);
}

void Cp932Test::unencodable()
{
    QFETCH(QString, text);
    QFETCH(uint, codePoint);
    QFETCH(qsizetype, line);
    const auto encoded = EncodeCp932(text);
    QVERIFY(encoded.unencodable);
    QCOMPARE(uint(encoded.unencodable->codePoint), codePoint);
    QCOMPARE(encoded.unencodable->line, line);
    QVERIFY(encoded.bytes.isEmpty());
    const auto pieces = EncodeCp932InPieces(text, 1);
    QVERIFY(pieces.unencodable);
    QCOMPARE(uint(pieces.unencodable->codePoint), codePoint);
    QCOMPARE(pieces.unencodable->line, line);
    QVERIFY(pieces.pieces.empty());
}

// pieceChars is how far a piece goes before it looks for its end, not its limit: it runs on to the
// next line end and keeps it. With 4, the fourth character of A CR LF B CR LF is the B, so the
// first piece takes all six. ABC has no line end and stays whole even with 1, and an empty text
// gives no piece.
void Cp932Test::piecesEndAtLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("pieceChars");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("empty") << QString() << qsizetype(1) << QStringList();
    QTest::newRow("a line a piece") << u"A\r\nB\rC\nD"_qs << qsizetype(1)
                                    << QStringList{u"A\r\n"_qs, u"B\r"_qs, u"C\n"_qs, u"D"_qs};
    // The third character is the CR. Ending there would split the pair, so the LF goes along and
    // the piece has four.
    QTest::newRow("CR of a CR LF at the size")
        << u"AB\r\nC"_qs << qsizetype(3) << QStringList{u"AB\r\n"_qs, u"C"_qs};
    QTest::newRow("LF of a CR LF at the size")
        << u"AB\r\nC"_qs << qsizetype(4) << QStringList{u"AB\r\n"_qs, u"C"_qs};
    QTest::newRow("several lines a piece") << u"A\r\nB\r\nC\r\nD\r\n"_qs << qsizetype(4)
                                           << QStringList{u"A\r\nB\r\n"_qs, u"C\r\nD\r\n"_qs};
    QTest::newRow("no line end") << u"ABC"_qs << qsizetype(1) << QStringList{u"ABC"_qs};
    // LF CR is not a pair but two line ends, so the last CR is a piece of its own.
    QTest::newRow("kanji") << u"穴\r\n加工\n\r"_qs << qsizetype(2)
                           << QStringList{u"穴\r\n"_qs, u"加工\n"_qs, u"\r"_qs};
    QTest::newRow("swapped controls in the second piece")
        << u"A\r\n\u001A\u001C\u007F"_qs << qsizetype(1)
        << QStringList{u"A\r\n"_qs, u"\u001A\u001C\u007F"_qs};
}

void Cp932Test::piecesEndAtLineEnds()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, pieceChars);
    QFETCH(QStringList, pieces);
    const auto encoded = EncodeCp932InPieces(text, pieceChars);
    QVERIFY(!encoded.unencodable);
    QStringList decoded;
    // Each piece is decoded alone, which goes wrong if a cut went through a two-byte character.
    for (const QByteArray& piece : encoded.pieces)
        decoded.append(DecodeCp932(piece));
    QCOMPARE(decoded, pieces);
    QCOMPARE(Joined(encoded.pieces), EncodeCp932(text).bytes);
}

void Cp932Test::aLongLineIsCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("pieceSizes");

    // Where a line without an end is cut: 2^24 = 16,777,216 characters. The texts are ASCII, so
    // the sizes in bytes are also counts of characters.
    constexpr qsizetype kCut = qsizetype(1) << 24;
    QTest::newRow("one line longer than the cut")
        << QString(kCut + 3, u'X') << QList<qsizetype>{kCut, 3};
    QTest::newRow("two cuts") << QString(2 * kCut + 1, u'X') << QList<qsizetype>{kCut, kCut, 1};
    // The CR is character number kCut and the LF the one after, so the first piece is one longer
    // than the cut.
    QTest::newRow("CR LF at the cut stays whole")
        << QString(kCut - 1, u'X') + u"\r\nY"_qs << QList<qsizetype>{kCut + 1, 1};
}

// ICU refuses one call of 2^29 bytes or more; no piece comes near it, however long the line.
void Cp932Test::aLongLineIsCut()
{
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, pieceSizes);
    // The size asked for, 2^20, is far below the cut, and still the pieces come out about 2^24
    // long: with no line end in reach, the cut decides.
    const auto encoded = EncodeCp932InPieces(text, 1 << 20);
    QVERIFY(!encoded.unencodable);
    QList<qsizetype> sizes;
    for (const QByteArray& piece : encoded.pieces)
        sizes.append(piece.size());
    QCOMPARE(sizes, pieceSizes);
    QVERIFY(Joined(encoded.pieces) == text.toLatin1());
}

void Cp932Test::unencodableBeyondACutOfALongLine()
{
    // The euro sign stands at index 2^24 + 5, beyond the first piece. A cut is not a line end, so
    // the line is still 1.
    const QString text = QString((1 << 24) + 5, u'X') + u"€\r\nY"_qs;
    const auto encoded = EncodeCp932InPieces(text, 1 << 20);
    QVERIFY(encoded.unencodable);
    QCOMPARE(uint(encoded.unencodable->codePoint), 0x20ACu);
    QCOMPARE(encoded.unencodable->line, qsizetype(1));
}

// Every character the code page has encodes to a code that reads back as that character.
void Cp932Test::everyCharacterComesBack()
{
    QStringList failures;
    for (int first = 0; first < 0x100; ++first) {
        for (int second = -1; second < 0x100; ++second) {
            QByteArray bytes(1, char(first));
            if (second >= 0)
                bytes.append(char(second));
            const QString text = DecodeCp932(bytes);
            if (text.contains(QChar(u'\uFFFD')))
                continue;
            const auto encoded = EncodeCp932(text);
            // EE EF and FA 40 both give U+2170, so the bytes may come back changed; the decoded
            // texts are what must agree.
            if (encoded.unencodable || DecodeCp932(encoded.bytes) != text)
                failures.append(QString::fromLatin1(bytes.toHex()));
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u' ')));
}

// Runs under a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(Cp932Test)
#include "Cp932Test.moc"
