#include "platform/DataFolderLock.h"

#include <QDir>
#include <QLockFile>
#include <QString>

#include "platform/Log.h"

namespace Platform {

DataFolderLock::DataFolderLock(const std::string& folder) : folder_(folder) {}

DataFolderLock::~DataFolderLock() = default;

bool DataFolderLock::Acquire() {
    if (lock_ && lock_->isLocked()) return true;
    const QString dir = QString::fromStdString(folder_);
    if (!QDir().mkpath(dir)) {
        Log::Error(Log::Cat("data folder '", folder_, "' cannot be created"));
        return false;
    }
    lock_ = std::make_unique<QLockFile>(QDir(dir).filePath(QString::fromLatin1(kFileName)));
    // A game runs for hours: only a lock whose process is gone counts as stale, never an old one.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return true;
    if (lock_->error() != QLockFile::LockFailedError) {
        Log::Error(Log::Cat("data folder '", folder_, "' cannot be locked"));
    }
    return false;
}

long long DataFolderLock::HolderPid() const {
    qint64 pid = 0;
    QString host, app;
    if (lock_ && lock_->getLockInfo(&pid, &host, &app)) return pid;
    return 0;
}

}  // namespace Platform
