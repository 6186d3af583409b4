// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "shared/TextFiles.h"
#include "shared/TextFilesPosix.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Real files and folders for the file tests, and the two things that root needs to be stopped
// like an operator: a user without privileges and a small filesystem.
namespace shared::tests {

// The message of a failed result, for QVERIFY2, which evaluates it also when the result is fine.
template <class T> QByteArray ErrorOf(const std::expected<T, FileError>& result)
{
    return result ? QByteArray("(no error)") : result.error().message.toLocal8Bit();
}

void WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);

// The names in a folder, so that a test sees left-over temporary files.
QStringList Entries(const QString& folder);

// While it lives, the process acts as the user "nobody" when it runs as root, so that permission
// bits stop it. active() is false when root cannot change its user.
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser();
    ~AsUnprivilegedUser();
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

    bool active() const;

private:
    bool m_switched = false;
};

// While it lives, reading, writing and flushing files go through the given calls, which a test
// makes fail as a faulty disk would.
class InjectedFileSystemCalls {
public:
    explicit InjectedFileSystemCalls(const FileSystemCalls& calls);
    ~InjectedFileSystemCalls();
    InjectedFileSystemCalls(const InjectedFileSystemCalls&) = delete;
    InjectedFileSystemCalls& operator=(const InjectedFileSystemCalls&) = delete;

private:
    FileSystemCalls m_saved;
};

// The folder "small" in parent on a tmpfs of 64 KB of its own while it lives (root only),
// holding prog.txt with oldText(), 5 KB of it: a disk to fill up or to make read-only. error()
// says why it could not be made, empty when it was.
class SmallDisk {
public:
    explicit SmallDisk(const QString& parent);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    QString error() const { return m_error; }
    QString folder() const { return m_folder; }
    QString file() const { return m_folder + QStringLiteral("/prog.txt"); }
    static QByteArray oldText() { return QByteArray("G90\r\n").repeated(1000); }
    // As a write-protected medium is; the error, empty when it worked.
    QString makeReadOnly();

private:
    QString m_folder;
    QString m_error;
    bool m_mounted = false;
};

} // namespace shared::tests
