#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace tess {

// The copy of a window's results that survives a crash: a file of its own in the recovery folder,
// rewritten whole and atomically after every change, locked for as long as its window runs and
// removed when the window closes normally. A file whose lock no running process holds was left by a
// window that ended without closing: an orphan, offered back at the next start.
class RecoveryFile {
public:
    // Claims a new file in folder (made when missing). Throws tess::Error when the folder cannot be
    // used.
    explicit RecoveryFile(const QString &folder);
    // Leaves the file: only a normal close removes it.
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile &) = delete;
    RecoveryFile &operator=(const RecoveryFile &) = delete;

    QString path() const { return filePath; }
    // Replaces the file's content atomically; throws tess::Error naming the file when it cannot.
    void write(const QByteArray &content);
    // The window closed normally: the copy is no longer needed.
    void remove();

    // The orphans in folder, newest first.
    static QStringList orphans(const QString &folder);
    // Removes an orphan once it has been restored or declined.
    static void discard(const QString &path);

private:
    QString filePath;
    std::unique_ptr<QLockFile> lock;
};

} // namespace tess
