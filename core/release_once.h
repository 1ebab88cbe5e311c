#pragma once
// ReleaseOnce: a lock that two sides may release, of which only the first release
// counts. A flow that disables input and hands the release to a server operation
// (which releases it on its own paths) keeps it for the paths the operation never
// reaches, such as a refusal; whoever comes first enables input, exactly once.

#include <functional>
#include <utility>

namespace Tovu {

class ReleaseOnce {
 public:
  explicit ReleaseOnce(std::function<void()> release) : release_(std::move(release)) {}
  ReleaseOnce(const ReleaseOnce&) = delete;
  ReleaseOnce& operator=(const ReleaseOnce&) = delete;

  // Runs the release the first time; later calls do nothing.
  void release() {
    if (released_) return;
    released_ = true;
    if (release_) release_();
  }
  bool released() const { return released_; }

 private:
  std::function<void()> release_;
  bool released_ = false;
};

}  // namespace Tovu
