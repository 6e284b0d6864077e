#pragma once
// A one-word reference that either owns its object (deletes it when reset),
// owns an object placed in memory it does not own (destroys it in place, the
// memory going with its arena), or only borrows it. Bit 0 of the word marks
// a borrowed object, bit 1 an object in place; the referenced classes are at
// least 4-byte aligned, so both bits are always free.

#include <boost/move/unique_ptr.hpp>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace KPN {
namespace Utility {

template <class T>
class OptionalOwner {
 public:
  OptionalOwner() noexcept : m_word(0) {}

  OptionalOwner(T* object, bool borrowed) noexcept
      : m_word(reinterpret_cast<std::uintptr_t>(object) | ((borrowed && object) ? BorrowedBit : 0u)) {}

  static OptionalOwner Own(T* object) noexcept { return OptionalOwner(object, false); }
  static OptionalOwner Borrow(T* object) noexcept { return OptionalOwner(object, true); }
  // An object made in memory of an arena: a reset runs its destructor and
  // leaves the memory to the arena.
  static OptionalOwner InPlace(T* object) noexcept {
    static_assert(alignof(T) >= 4, "the two low bits of the word mark how the object is held");
    OptionalOwner owner;
    owner.m_word = reinterpret_cast<std::uintptr_t>(object) | (object ? InPlaceBit : 0u);
    return owner;
  }

  OptionalOwner(boost::movelib::unique_ptr<T>&& object) noexcept
      : m_word(reinterpret_cast<std::uintptr_t>(object.release())) {}

  template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
  OptionalOwner(boost::movelib::unique_ptr<U>&& object) noexcept
      : m_word(reinterpret_cast<std::uintptr_t>(static_cast<T*>(object.release()))) {}

  OptionalOwner(OptionalOwner&& other) noexcept : m_word(other.m_word) { other.m_word = 0; }

  template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
  OptionalOwner(OptionalOwner<U>&& other) noexcept {
    const std::uintptr_t kind = other.m_word & KindBits;
    T* object = static_cast<T*>(other.Get());
    other.m_word = 0;
    m_word = reinterpret_cast<std::uintptr_t>(object) | (object ? kind : 0u);
  }

  OptionalOwner& operator=(OptionalOwner&& other) noexcept {
    if (this != &other) {
      const std::uintptr_t word = other.m_word;
      other.m_word = 0;
      Replace(word);
    }
    return *this;
  }

  template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
  OptionalOwner& operator=(boost::movelib::unique_ptr<U>&& object) noexcept {
    // Release what we hold before taking the new object over.
    Reset();
    m_word = reinterpret_cast<std::uintptr_t>(static_cast<T*>(object.release()));
    return *this;
  }

  OptionalOwner(const OptionalOwner&) = delete;
  OptionalOwner& operator=(const OptionalOwner&) = delete;

  ~OptionalOwner() { Reset(); }

  void Reset() noexcept {
    static_assert(alignof(T) >= 4, "the two low bits of the word mark how the object is held");
    T* object = Get();
    const std::uintptr_t kind = m_word & KindBits;
    m_word = 0;
    if (!object || kind == BorrowedBit) return;
    if (kind == InPlaceBit)
      object->~T();
    else
      delete object;
  }

  T* Get() const noexcept { return reinterpret_cast<T*>(m_word & ~KindBits); }
  T* operator->() const noexcept { return Get(); }
  T& operator*() const noexcept { return *Get(); }
  explicit operator bool() const noexcept { return Get() != nullptr; }

  // Owned: deleted or destroyed in place when reset.
  bool IsOwned() const noexcept { return Get() != nullptr && (m_word & BorrowedBit) == 0; }
  bool IsBorrowed() const noexcept { return Get() != nullptr && (m_word & BorrowedBit) != 0; }
  bool IsInPlace() const noexcept { return Get() != nullptr && (m_word & InPlaceBit) != 0; }

  // Gives up the object without deleting it; the reference becomes empty.
  // An object in place must then be destroyed by the caller, not deleted.
  T* Release() noexcept {
    T* object = Get();
    m_word = 0;
    return object;
  }

 private:
  template <class U>
  friend class OptionalOwner;

  static constexpr std::uintptr_t BorrowedBit = 1u;
  static constexpr std::uintptr_t InPlaceBit = 2u;
  static constexpr std::uintptr_t KindBits = BorrowedBit | InPlaceBit;

  void Replace(std::uintptr_t word) noexcept {
    Reset();
    m_word = word;
  }

  std::uintptr_t m_word;
};

}  // namespace Utility
}  // namespace KPN
