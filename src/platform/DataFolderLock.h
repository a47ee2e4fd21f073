#pragma once
// One copy of the game per data folder. Two copies would each keep their own copy of the player
// record and rewrite it whole, so one game's result would vanish. The lock is a file in the
// folder held for the whole run; a lock left by a process that was killed is taken over.

#include <memory>
#include <string>

class QLockFile;

namespace Platform {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "pawnwick.lock";

    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // True when this process now holds the folder (creating the folder if needed); false when
    // another running copy holds it (or the lock file cannot be made, which is logged).
    bool Acquire();
    // Process id of the copy that holds the folder, when known (0 otherwise).
    long long HolderPid() const;

private:
    std::string folder_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace Platform
