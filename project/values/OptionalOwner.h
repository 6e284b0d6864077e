#pragma once
// A one-word reference that either owns its object (deletes it when reset) or
// only borrows it. Bit 0 of the word marks a borrowed object; the referenced
// classes are at least 2-byte aligned, so that bit is always free.

#include <boost/move/unique_ptr.hpp>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace KPN {
namespace Utility {

template <class T>
class OptionalOwner {
public:
    OptionalOwner() noexcept : word_(0) {}

    OptionalOwner(T* object, bool borrowed) noexcept
        : word_(reinterpret_cast<std::uintptr_t>(object) | ((borrowed && object) ? 1u : 0u))
    {
    }

    static OptionalOwner Own(T* object) noexcept { return OptionalOwner(object, false); }
    static OptionalOwner Borrow(T* object) noexcept { return OptionalOwner(object, true); }

    OptionalOwner(boost::movelib::unique_ptr<T>&& object) noexcept
        : word_(reinterpret_cast<std::uintptr_t>(object.release()))
    {
    }

    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    OptionalOwner(boost::movelib::unique_ptr<U>&& object) noexcept
        : word_(reinterpret_cast<std::uintptr_t>(static_cast<T*>(object.release())))
    {
    }

    OptionalOwner(OptionalOwner&& other) noexcept : word_(other.word_) { other.word_ = 0; }

    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    OptionalOwner(OptionalOwner<U>&& other) noexcept
    {
        const bool borrowed = !other.IsOwned();
        T* object = other.Release();
        word_ = reinterpret_cast<std::uintptr_t>(object) | ((borrowed && object) ? 1u : 0u);
    }

    OptionalOwner& operator=(OptionalOwner&& other) noexcept
    {
        if (this != &other) {
            const std::uintptr_t word = other.word_;
            other.word_ = 0;
            Replace(word);
        }
        return *this;
    }

    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    OptionalOwner& operator=(boost::movelib::unique_ptr<U>&& object) noexcept
    {
        // Release what we hold before taking the new object over.
        Reset();
        word_ = reinterpret_cast<std::uintptr_t>(static_cast<T*>(object.release()));
        return *this;
    }

    OptionalOwner(const OptionalOwner&) = delete;
    OptionalOwner& operator=(const OptionalOwner&) = delete;

    ~OptionalOwner() { Reset(); }

    void Reset() noexcept
    {
        if (IsOwned())
            delete Get();
        word_ = 0;
    }

    T* Get() const noexcept { return reinterpret_cast<T*>(word_ & ~std::uintptr_t(1)); }
    T* operator->() const noexcept { return Get(); }
    T& operator*() const noexcept { return *Get(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }

    bool IsOwned() const noexcept { return Get() != nullptr && (word_ & 1u) == 0; }
    bool IsBorrowed() const noexcept { return Get() != nullptr && (word_ & 1u) != 0; }

    // Gives up the object without deleting it; the reference becomes empty.
    T* Release() noexcept
    {
        T* object = Get();
        word_ = 0;
        return object;
    }

private:
    template <class U>
    friend class OptionalOwner;

    void Replace(std::uintptr_t word) noexcept
    {
        Reset();
        word_ = word;
    }

    std::uintptr_t word_;
};

}  // namespace Utility
}  // namespace KPN
