#pragma once
// One game per store: the game holds an exclusive lock on "<store>.lock" (beside the file the
// store path leads to, so a symlink and its target share one lock) for as long as it runs. Two
// games on one store would each overwrite the other's level results; the prefs tool takes no
// lock and works beside a running game, as SQLite keeps their single writes apart.
//
// The lock is flock(2) on a file of its own: SQLite's locks on the store file itself are POSIX
// record locks, which closing any other descriptor of that file would silently drop. The lock
// file is left in place; an unlocked lock file means nothing. A lock dies with its process, so
// a crash never leaves the store locked.
#include <filesystem>
#include <string>

namespace hm {

class StoreLock {
public:
  // Tries to take the lock without waiting. Creates the store's folder when missing.
  explicit StoreLock(const std::filesystem::path& store);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // False only when another process holds the lock. When the lock file cannot be made at all
  // (read-only folder, no folder) the store cannot be written by anyone either, so that is not
  // a conflict: held() stays true and note() says why no lock was taken. Nor is a store path
  // that is not a file (a folder, a device): opening the store refuses it, and no lock file is
  // made beside it.
  bool held() const { return conflict_.empty(); }
  // The error naming the store and its lock when another process holds it.
  const std::string& conflict() const { return conflict_; }
  const std::string& note() const { return note_; }
  const std::filesystem::path& lock_path() const { return lock_path_; }

private:
  std::filesystem::path lock_path_;
  int fd_ = -1;
  std::string conflict_;
  std::string note_;
};

}  // namespace hm
