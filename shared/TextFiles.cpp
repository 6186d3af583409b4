// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/TextFiles.h"

#include "shared/Cp932Core.h"
#include "shared/TextFilesCore.h"

#include <QDir>
#include <QLocale>

#include <utility>

namespace shared {

namespace {

constexpr std::ptrdiff_t kEncodePieceChars = 1 << 20;

QString NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// UTF-8 names the same file on every system: the system's own wide names on Windows, the bytes
// that Qt makes of a name on Linux.
std::filesystem::path PathOf(const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    return std::u8string_view(reinterpret_cast<const char8_t*>(utf8.constData()),
                              std::size_t(utf8.size()));
}

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Sizes as people read them, "129 MB", "1.5 KB", "300 バイト"; counted in 1024s, as Windows
// Explorer shows them.
QString Size(std::int64_t bytes)
{
    constexpr double kKilo = 1024;
    if (bytes < kKilo)
        return QStringLiteral("%1 バイト").arg(bytes);
    double value = double(bytes) / kKilo;
    const char* unit = "KB";
    for (const char* larger : {"MB", "GB"}) {
        if (value < kKilo)
            break;
        value /= kKilo;
        unit = larger;
    }
    // One decimal below 10, where a whole number would say too little: "1.5 MB", but "3 MB".
    QString number = QString::number(value, 'f', value < 10 ? 1 : 0);
    if (number.endsWith(QStringLiteral(".0")))
        number.chop(2);
    return number + u' ' + QLatin1String(unit);
}

// Two sizes to compare, both in exact bytes where the rounded ones would look the same.
std::pair<QString, QString> Sizes(std::int64_t first, std::int64_t second)
{
    if (Size(first) != Size(second) || first == second)
        return {Size(first), Size(second)};
    const QLocale grouped(QLocale::English); // 134,217,728
    return {QStringLiteral("%1 バイト").arg(grouped.toString(qlonglong(first))),
            QStringLiteral("%1 バイト").arg(grouped.toString(qlonglong(second)))};
}

// Where the sentence says all that the system's words say ("No such file or directory"), they
// are left out.
bool SaysItAll(files::Problem problem)
{
    using files::Problem;
    switch (problem) {
    case Problem::NotFound:
    case Problem::NoRightToRead:
    case Problem::IsFolder:
    case Problem::SameNameFolder:
    case Problem::NoFolder:
    case Problem::NoRightToFolder:
    case Problem::NoRightToFile:
    case Problem::ReadOnlyMedium:
    case Problem::DiskFull:
        return true;
    default:
        return false;
    }
}

QString Sentence(const files::Failure& failure)
{
    using files::Problem;
    switch (failure.problem) {
    case Problem::NotFound:
        return QStringLiteral("ファイルが見つかりません。");
    case Problem::NoRightToRead:
        return QStringLiteral("ファイルを読み込む権限がありません。");
    case Problem::CannotOpen:
        return QStringLiteral("ファイルを開けませんでした。");
    case Problem::IsFolder:
        return QStringLiteral("ファイルではなくフォルダーです。");
    case Problem::IsPipe:
        return QStringLiteral("ファイルではなく名前付きパイプ（FIFO）です。");
    case Problem::IsDevice:
        return QStringLiteral("ファイルではなくデバイスです。");
    case Problem::IsSocket:
        return QStringLiteral("ファイルではなくソケットです。");
    case Problem::NotRegular:
        return QStringLiteral("通常のファイルではありません。");
    case Problem::SameNameFolder:
        return QStringLiteral("同じ名前のフォルダーがあります。");
    case Problem::TooLarge: {
        const auto [file, most] = Sizes(failure.tooLarge.fileBytes, failure.tooLarge.mostBytes);
        return QStringLiteral("ファイルが大きすぎます（%1）。読み込めるのは %2までです。")
            .arg(file, most);
    }
    case Problem::ReadBroken:
        return QStringLiteral("読み込みの途中でエラーが発生しました。");
    case Problem::EndedEarly: {
        const auto [file, read] = Sizes(failure.endedEarly.fileBytes, failure.endedEarly.readBytes);
        return QStringLiteral("読み込みの途中でファイルが短くなりました（%1のうち%2"
                              "までしか読み込めませんでした）。ほかのプログラムがファイルを変更して"
                              "いないか確認してください。")
            .arg(file, read);
    }
    case Problem::InUse:
        return QStringLiteral("ほかのプログラムが使用中です。そのプログラムで閉じてから、もう一度"
                              "お試しください。");
    case Problem::DiskFull:
        return QStringLiteral("ディスクの空き容量か、システムのリソースが不足しています。");
    case Problem::NoFolder:
        return QStringLiteral("保存先のフォルダーがありません。");
    case Problem::NoRightToFolder:
        return QStringLiteral("保存先のフォルダーに書き込む権限がありません。");
    case Problem::NoRightToFile:
        return QStringLiteral("ファイルに書き込む権限がありません。");
    case Problem::ReadOnlyMedium:
        return QStringLiteral("保存先は読み取り専用です。");
    case Problem::DiskBroken:
        return QStringLiteral("ディスクへの書き込みに失敗しました。");
    case Problem::WriteFailed:
        return QStringLiteral("ファイルに書き込めませんでした。");
    case Problem::NoRoom: {
        const auto [needed, room] = Sizes(failure.noRoom.writeBytes, failure.noRoom.roomBytes);
        return QStringLiteral("ディスクの空き容量が不足しています（書き込む大きさ %1、空き %2）。"
                              "空きを作るか、別の場所に保存してください。")
            .arg(needed, room);
    }
    }
    return QStringLiteral("ファイルを開けませんでした。");
}

// The Japanese sentence says what went wrong; the system's text, often in English, follows it
// where it adds something, and the folder that refused where a folder did.
QString Reason(const files::Failure& failure)
{
    const QString sentence = Sentence(failure);
    const QString system = SaysItAll(failure.problem) ? QString() : Utf8(failure.systemText);
    if (!failure.folder.empty())
        return system.isEmpty() ? QStringLiteral("%1（フォルダー「%2」）")
                                      .arg(sentence, NativePath(Utf8(failure.folder)))
                                : QStringLiteral("%1（フォルダー「%2」、詳細：%3）")
                                      .arg(sentence, NativePath(Utf8(failure.folder)), system);
    if (!system.isEmpty())
        return QStringLiteral("%1（詳細：%2）").arg(sentence, system);
    return sentence;
}

FileError ReadError(const QString& path, const files::Failure& failure)
{
    return {QStringLiteral("ファイル「%1」を読み込めませんでした。\n理由：%2")
                .arg(NativePath(path), Reason(failure))};
}

FileError WriteError(const QString& path, const files::Failure& failure)
{
    if (failure.midway)
        return {QStringLiteral(
                    "ファイル「%1」への書き込みが途中で失敗しました。\n理由：%2\n"
                    "ファイルは不完全なおそれがあります。ボックスの内容はそのまま残っているので、"
                    "別の場所に保存し直せます。")
                    .arg(NativePath(path), Reason(failure))};
    QString message = QStringLiteral("ファイル「%1」に保存できませんでした。\n理由：%2")
                          .arg(NativePath(path), Reason(failure));
    if (failure.oldFileKept)
        message += QStringLiteral("\n元のファイルは変更されていません。");
    if (failure.nameLeftEmpty)
        message += QStringLiteral("\n元のファイルは「%1」の名前ではもう見つかりません。")
                       .arg(NativePath(path));
    if (!failure.savedAs.empty())
        message += QStringLiteral("\n保存する内容はファイル「%1」に残してあります。")
                       .arg(NativePath(Utf8(failure.savedAs)));
    return {message};
}

} // namespace

std::expected<QString, FileError> ReadCoordinateFile(const QString& path)
{
    QString text;
    const auto read =
        ReadCoordinateFile(path, [&text](std::string_view utf8) { text += TextFromUtf8(utf8); });
    if (!read)
        return std::unexpected(read.error());
    return text;
}

std::expected<qsizetype, FileError> ReadCoordinateFile(const QString& path,
                                                       const CoordinateTextDecoder::Sink& addUtf8)
{
    CoordinateTextDecoder decoder(addUtf8);
    if (const auto failure = files::ReadWholeFile(
            PathOf(path), kMaxCoordinateFileBytes, [&](std::string_view bytes) {
                decoder.add(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
            }))
        return std::unexpected(ReadError(path, *failure));
    decoder.finish();
    return decoder.longestLine();
}

std::expected<std::string, FileError> ReadFileBytes(const QString& path, qint64 maxBytes)
{
    std::string bytes;
    if (const auto read = ReadFileInPieces(
            path, maxBytes, [&bytes](std::string_view piece) { bytes.append(piece); });
        !read)
        return std::unexpected(read.error());
    return bytes;
}

std::expected<void, FileError>
ReadFileInPieces(const QString& path, qint64 maxBytes,
                 const std::function<void(std::string_view)>& addBytes)
{
    if (const auto failure = files::ReadWholeFile(PathOf(path), maxBytes, addBytes))
        return std::unexpected(ReadError(path, *failure));
    return {};
}

std::expected<void, FileError> WriteProgramFile(const QString& path, const QString& boxText,
                                                const QString& boxName)
{
    // Encoded in pieces of about a megabyte, all of them before anything is written: the check of
    // the encoding decodes each piece again, which for the whole text at once would hold a second
    // copy of a text of tens of megabytes.
    cp932::Pieces encoded = cp932::EncodeInPieces(
        {QStringView(boxText).utf16(), std::size_t(boxText.size())}, kEncodePieceChars);
    if (encoded.unencodable) {
        const char32_t code = encoded.unencodable->codePoint;
        // One arg() for all, so that a % in the file name stays as it is.
        return std::unexpected(FileError{
            QStringLiteral("ファイル「%1」に保存できませんでした。\n"
                           "%5%2行目の文字「%3」（U+%4）はシフトJISで保存できません。"
                           "削除するか置き換えてから保存してください。\n"
                           "ファイルには何も書き込んでいません。")
                .arg(NativePath(path), QString::number(encoded.unencodable->line),
                     QString::fromUcs4(&code, 1),
                     QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, u'0'),
                     boxName.isEmpty() ? QString() : boxName + u'の')});
    }
    encoded.pieces.emplace_back("\r\n");
    if (const auto failure = files::WriteWholeFile(PathOf(path), encoded.pieces))
        return std::unexpected(WriteError(path, *failure));
    return {};
}

std::expected<void, FileError> WriteFileBytes(const QString& path, std::string bytes)
{
    if (const auto failure = files::WriteWholeFile(PathOf(path), {std::move(bytes)}))
        return std::unexpected(WriteError(path, *failure));
    return {};
}

} // namespace shared
