#pragma once
// The one owner of the serial line: it hands the line out as a lease, to one holder at a time
// (a command, or a whole monitor run). A lease is bound to the thread that uses it, and the
// protocol driver exchanges only while the calling thread holds one, so a caller that forgot
// to take the line is refused instead of racing the holder. Safe to use from any thread.

#include <mutex>
#include <string>
#include <thread>

class TLineOwner;

// The line while it is held; released when it goes out of scope. Move-only.
class TLineLease {
public:
    TLineLease() = default;
    ~TLineLease() { Release(); }
    TLineLease(TLineLease&& other) noexcept;
    TLineLease& operator=(TLineLease&& other) noexcept;
    TLineLease(const TLineLease&) = delete;
    TLineLease& operator=(const TLineLease&) = delete;

    bool Held() const { return owner_ != nullptr; }
    explicit operator bool() const { return Held(); }
    // Why the lease was refused: who holds the line. Empty for a held lease.
    const std::string& Refusal() const { return refusal_; }
    // The calling thread becomes the one that uses the line (a run handed to a worker).
    void MoveToThisThread();
    void Release();

private:
    friend class TLineOwner;
    TLineOwner* owner_ = nullptr;
    std::string refusal_;
};

class TLineOwner {
public:
    TLineOwner() = default;
    TLineOwner(const TLineOwner&) = delete;
    TLineOwner& operator=(const TLineOwner&) = delete;

    // The line for holder (a short name of who uses it), used on the calling thread; refused
    // while another lease is out, with the refusal naming that holder.
    TLineLease Take(const std::string& holder);
    // The calling thread holds the line.
    bool HeldHere() const;
    // Who holds the line; empty while it is free.
    std::string Holder() const;

private:
    friend class TLineLease;
    void Release();
    void Bind(std::thread::id thread);

    mutable std::mutex mutex_;
    bool held_ = false;
    std::string holder_;
    std::thread::id thread_;
};
