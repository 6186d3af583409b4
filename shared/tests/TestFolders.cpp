// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "TestFolders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace shared::tests {

namespace {

constexpr uid_t kNobody = 65534;

} // namespace

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file %s", qPrintable(path));
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // A marker text and not a stop, so the caller's comparison fails and shows it.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(cannot be read)");
    return file.readAll();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

AsUnprivilegedUser::AsUnprivilegedUser()
{
    // The real user changes too, since access() checks it; the saved one stays root for the way
    // back.
    if (::geteuid() == 0)
        m_switched = ::setresuid(kNobody, kNobody, 0) == 0;
}

AsUnprivilegedUser::~AsUnprivilegedUser()
{
    // Possible because the saved user id stayed 0. Going on without root would falsify later
    // tests, hence the stop.
    if (m_switched && ::setresuid(0, 0, 0) != 0)
        qFatal("cannot become root again");
}

bool AsUnprivilegedUser::active() const
{
    // Also true when the process never was root.
    return ::geteuid() != 0;
}

InjectedFileSystemCalls::InjectedFileSystemCalls(const FileSystemCalls& calls)
    : m_saved(FileSystemCallsInUse())
{
    FileSystemCallsInUse() = calls;
}

InjectedFileSystemCalls::~InjectedFileSystemCalls()
{
    FileSystemCallsInUse() = m_saved;
}

SmallDisk::SmallDisk(const QString& parent) : m_folder(parent + QStringLiteral("/small"))
{
    if (::geteuid() != 0) {
        m_error = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    if (!QDir().mkdir(m_folder)) {
        m_error = QStringLiteral("cannot make the folder %1").arg(m_folder);
        return;
    }
    if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, "size=64k") != 0) {
        m_error = QStringLiteral("cannot mount a tmpfs: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Set only after the mount worked, so the destructor does not unmount what was never mounted.
    m_mounted = true;
    WriteBytes(file(), oldText());
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts even while a file there is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

QString SmallDisk::makeReadOnly()
{
    // A remount ignores source and type, hence the null pointers. It fails while a file there is
    // open for writing.
    if (::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                nullptr) != 0)
        return QStringLiteral("cannot mount it read-only: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

} // namespace shared::tests
