/*
 * Take records the holder and thread under the mutex and hands back a lease that points at the
 * owner. The lease's destructor or Release frees the line, and MoveToThisThread rebinds the thread
 * so that HeldHere answers true on a worker.
 */
#include "serial/LineOwner.h"

#include <utility>

// Takes the other's owner and leaves it null, so the moved-from lease's destructor releases
// nothing.
TLineLease::TLineLease(TLineLease&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), refusal_(std::move(other.refusal_)) {}

TLineLease& TLineLease::operator=(TLineLease&& other) noexcept {
    if (this != &other) {
        // A line this lease holds is freed before the other's is taken.
        Release();
        owner_ = std::exchange(other.owner_, nullptr);
        refusal_ = std::move(other.refusal_);
    }
    return *this;
}

void TLineLease::MoveToThisThread() {
    if (owner_) owner_->Bind(std::this_thread::get_id());
}

void TLineLease::Release() {
    if (owner_) std::exchange(owner_, nullptr)->Release();
}

TLineLease TLineOwner::Take(const std::string& holder) {
    TLineLease lease;
    std::lock_guard lock(mutex_);
    if (held_) {
        lease.refusal_ = "the line is held by " + holder_;
        return lease;
    }
    held_ = true;
    holder_ = holder;
    thread_ = std::this_thread::get_id();
    lease.owner_ = this;
    return lease;
}

bool TLineOwner::HeldHere() const {
    std::lock_guard lock(mutex_);
    return held_ && thread_ == std::this_thread::get_id();
}

std::string TLineOwner::Holder() const {
    std::lock_guard lock(mutex_);
    return held_ ? holder_ : std::string();
}

void TLineOwner::Release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    holder_.clear();
    thread_ = {};
}

void TLineOwner::Bind(std::thread::id thread) {
    std::lock_guard lock(mutex_);
    thread_ = thread;
}
