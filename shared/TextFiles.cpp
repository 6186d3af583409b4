#include "shared/TextFiles.h"

#include "shared/CoordinateText.h"
#include "shared/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace shared {

namespace {

QString NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Qt's error strings are the system's, often in English; the Japanese sentence around them says
// what went wrong for the common cases.
QString ReadReason(const QFile& file)
{
    const QFileInfo info(file.fileName());
    QString reason;
    if (!info.exists())
        reason = QStringLiteral("ファイルが見つかりません。");
    else if (info.isDir())
        reason = QStringLiteral("ファイルではなくフォルダーです。");
    else if (!info.isReadable())
        reason = QStringLiteral("ファイルを読む権限がありません。");
    else if (file.error() == QFileDevice::ReadError)
        reason = QStringLiteral("読み込みの途中でエラーが起きました。");
    else
        reason = QStringLiteral("ファイルを開けませんでした。");
    return QStringLiteral("%1(%2)").arg(reason, file.errorString());
}

QString WriteReason(const QFileDevice& file, const QString& path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    QString reason;
    if (file.error() == QFileDevice::ResourceError)
        reason = QStringLiteral("ディスクの空き容量が足りないか、システムの資源が足りません。");
    else if (!folder.exists())
        reason = QStringLiteral("保存先のフォルダーがありません。");
    else if (info.isDir())
        reason = QStringLiteral("同じ名前のフォルダーがあります。");
    else if (info.exists() && !info.isWritable())
        reason = QStringLiteral("ファイルに書き込む権限がありません。");
    else if (!folder.isWritable())
        reason = QStringLiteral("保存先のフォルダーに書き込む権限がありません。");
    else
        reason = QStringLiteral("ファイルに書き込めませんでした。");
    return QStringLiteral("%1(%2)").arg(reason, file.errorString());
}

FileError WriteError(const QString& path, const QString& reason, bool existed)
{
    QString message = QStringLiteral("ファイル「%1」に保存できませんでした。\n理由: %2")
                          .arg(NativePath(path), reason);
    if (existed)
        message += QStringLiteral("\n元のファイルは変更されていません。");
    return {message};
}

// The bytes written, all of them unless a write failed.
qint64 WriteAll(QSaveFile& file, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0)
            break;
        written += step;
    }
    return written;
}

} // namespace

std::expected<QString, FileError> ReadCoordinateFile(const QString& path)
{
    QFile file(path);
    const auto failure = [&] {
        return std::unexpected(
            FileError{QStringLiteral("ファイル「%1」を読み込めませんでした。\n理由: %2")
                          .arg(NativePath(path), ReadReason(file))});
    };
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return failure();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure();
    file.close();
    return CoordinateTextFromBytes(bytes);
}

std::expected<void, FileError> WriteProgramFile(const QString& path, const QString& boxText)
{
    // Encoded in pieces of about a megabyte, all of them before anything is written: the check of
    // the encoding decodes each piece again, which for the whole text at once would hold a second
    // copy of a text of tens of megabytes.
    Cp932Pieces encoded = EncodeCp932InPieces(boxText, 1 << 20);
    if (encoded.unencodable) {
        const char32_t code = encoded.unencodable->codePoint;
        return std::unexpected(FileError{
            QStringLiteral("ファイル「%1」に保存できませんでした。\n"
                           "%2行目の文字「%3」(U+%4) はシフトJIS (コードページ932) で書けません。\n"
                           "ファイルには何も書き込んでいません。")
                .arg(NativePath(path))
                .arg(encoded.unencodable->line)
                .arg(QString::fromUcs4(&code, 1))
                .arg(QString::number(static_cast<uint>(code), 16)
                         .toUpper()
                         .rightJustified(4, u'0'))});
    }
    std::vector<QByteArray>& pieces = encoded.pieces;
    pieces.emplace_back("\r\n");
    qint64 total = 0;
    for (const QByteArray& piece : pieces)
        total += piece.size();

    // QSaveFile replaces the target of a symbolic link and keeps the permissions of the file, but
    // it would also replace a file that is write-protected.
    const QFileInfo info(path);
    const bool existed = info.isFile();
    QSaveFile file(path);
    if (existed && !info.isDir() && !info.isWritable())
        return std::unexpected(
            WriteError(path, QStringLiteral("ファイルに書き込む権限がありません。"), existed));
    // Unbuffered, so that a full disk shows in write() and not in a final flush whose failure
    // commit() may not report. A short write is retried, so that its cause is reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return std::unexpected(WriteError(path, WriteReason(file, path), existed));
    qint64 written = 0;
    for (const QByteArray& piece : pieces) {
        const qint64 pieceWritten = WriteAll(file, piece);
        written += pieceWritten;
        if (pieceWritten != piece.size())
            break;
    }
    if (written != total || file.error() != QFileDevice::NoError) {
        const QString reason = WriteReason(file, path);
        file.cancelWriting();
        return std::unexpected(WriteError(path, reason, existed));
    }
    if (!file.commit())
        return std::unexpected(WriteError(path, WriteReason(file, path), existed));
    return {};
}

} // namespace shared
