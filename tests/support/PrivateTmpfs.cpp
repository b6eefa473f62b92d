/*
 * Gives the process a tmpfs over a folder that no other process sees, by entering a new mount
 * namespace and mounting inside it. mountPrivateTmpfs tries directly as root first, then inside a
 * fresh user namespace, and mountHere does the mounting for both ways. Each failure adds its errno
 * text to a list, so the returned message says why every attempted way failed.
 */
#include "support/PrivateTmpfs.h"

#include <QByteArray>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Reads errno when called, so it must follow the failing call directly, before anything else can
// change errno.
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// The whole text must go in one write, and a short write counts as failure; the uid and gid map
// files accept a single write only.
bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// Mounts in the namespace just entered; private first, so that nothing
// propagates back to the system's mounts.
QString mountHere(const QByteArray &folder, std::size_t bytes)
{
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("making the mounts private");
    // The tmpfs size option in bytes, for example "size=1048576".
    const QByteArray size = "size=" + QByteArray::number(qulonglong(bytes));
    if (::mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, size.constData()) != 0)
        return systemError("mount tmpfs");
    return QString();
}

} // namespace

QString mountPrivateTmpfs(const QString &folder, std::size_t bytes)
{
    const QByteArray path = folder.toLocal8Bit();
    QStringList reasons;
    // Root (a CI container) needs no user namespace, and may not be allowed one.
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            reasons << systemError("as root, unshare(CLONE_NEWNS)");
        } else {
            const QString reason = mountHere(path, bytes);
            if (reason.isEmpty())
                return reason;
            reasons << QStringLiteral("as root, ") + reason;
        }
    }
    // The real ids are read before unshare, because inside the new user namespace they show as
    // unmapped until the maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        reasons << systemError("unshare(CLONE_NEWUSER | CLONE_NEWNS), user namespaces may be disabled");
        return reasons.join(QStringLiteral("; "));
    }
    // An unprivileged process must deny setgroups before it may write gid_map. Each map makes the
    // outer id root inside, for one id only.
    if (!writeProcFile("/proc/self/setgroups", "deny")
        || !writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
        || !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")) {
        reasons << systemError("mapping the user into its namespace");
        return reasons.join(QStringLiteral("; "));
    }
    const QString reason = mountHere(path, bytes);
    if (reason.isEmpty())
        return reason;
    reasons << QStringLiteral("in a user namespace, ") + reason;
    return reasons.join(QStringLiteral("; "));
}
