#pragma once

#include <atomic>

namespace qorvel::shell {

// Which implementation of a platform seam the program uses: the Linux one, unless a test has put
// a fake in its place with ScopedFake. `Interface::platformDefault()` names the Linux one.
template <typename Interface>
class Seam {
public:
    static Interface& current()
    {
        Interface* fake = fake_.load(std::memory_order_acquire);
        return fake ? *fake : Interface::platformDefault();
    }

private:
    template <typename>
    friend class ScopedFake;
    static inline std::atomic<Interface*> fake_{nullptr};
};

// Puts `fake` in place of the seam's implementation for the object's lifetime; `fake` must
// outlive it. Scopes nest.
template <typename Interface>
class ScopedFake {
public:
    explicit ScopedFake(Interface& fake) : previous_(Seam<Interface>::fake_.exchange(&fake)) {}
    ~ScopedFake() { Seam<Interface>::fake_.store(previous_); }
    ScopedFake(const ScopedFake&) = delete;
    ScopedFake& operator=(const ScopedFake&) = delete;

private:
    Interface* previous_;
};

}  // namespace qorvel::shell
