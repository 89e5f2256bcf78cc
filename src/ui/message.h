// Numbered window messages and their payloads. A worker thread posts (or sends) a
// Message to a window through the toolkit; the payload is owned by the message and
// freed when the receiver is done with it, unless the receiver takes it.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>

namespace velmora::ui {

// Window message numbers the toolkit itself knows (the Win32 values).
inline constexpr uint32_t kMsgClose = 0x0010;         // close the window; wParam = result code
inline constexpr uint32_t kMsgKeyDown = 0x0100;       // wParam = virtual key
inline constexpr uint32_t kMsgKeyUp = 0x0101;         // wParam = virtual key
inline constexpr uint32_t kMsgDeviceChange = 0x0219;  // 537
inline constexpr uint32_t kMsgUser = 0x0400;          // 1024: first private message number

// Virtual keys used by the program.
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12;  // Alt
inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkF9 = 0x78;
inline constexpr int kVkSpace = 0x20;
inline constexpr int kVkPageUp = 0x21;
inline constexpr int kVkPageDown = 0x22;
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkDown = 0x28;

// A type-checked pointer carried by a message: either owned (freed with the payload
// unless taken) or borrowed (the sender keeps it alive for the duration of a Send).
class Payload {
 public:
  Payload() = default;
  template <typename T>
  Payload(std::unique_ptr<T> owned)  // NOLINT: implicit, so Post(id, w, l, std::make_unique<R>()) reads well
      : ptr_(owned.release()), type_(&typeid(T)), deleter_(&Delete<T>) {}
  Payload(std::nullptr_t) {}  // NOLINT
  ~Payload() { Reset(); }
  Payload(Payload&& o) noexcept { Swap(o); }
  Payload& operator=(Payload&& o) noexcept {
    if (this != &o) {
      Reset();
      Swap(o);
    }
    return *this;
  }
  Payload(const Payload&) = delete;
  Payload& operator=(const Payload&) = delete;

  // A pointer the payload does not own: valid only while the sender waits.
  template <typename T>
  static Payload Borrow(T* p) {
    Payload out;
    out.ptr_ = const_cast<void*>(static_cast<const void*>(p));
    out.type_ = &typeid(T);
    return out;
  }

  bool empty() const { return ptr_ == nullptr; }
  bool owned() const { return deleter_ != nullptr; }
  template <typename T>
  bool Is() const {
    return ptr_ != nullptr && *type_ == typeid(T);
  }
  // The carried object when it is of type T, else null.
  template <typename T>
  T* Get() const {
    return Is<T>() ? static_cast<T*>(ptr_) : nullptr;
  }
  // Takes ownership of an owned payload of type T (null otherwise; a borrowed
  // pointer is never handed out as owned).
  template <typename T>
  std::unique_ptr<T> Take() {
    if (!Is<T>() || deleter_ == nullptr) return nullptr;
    T* p = static_cast<T*>(ptr_);
    ptr_ = nullptr;
    type_ = nullptr;
    deleter_ = nullptr;
    return std::unique_ptr<T>(p);
  }
  void Reset() {
    if (ptr_ != nullptr && deleter_ != nullptr) deleter_(ptr_);
    ptr_ = nullptr;
    type_ = nullptr;
    deleter_ = nullptr;
  }

 private:
  template <typename T>
  static void Delete(void* p) {
    delete static_cast<T*>(p);
  }
  void Swap(Payload& o) noexcept {
    std::swap(ptr_, o.ptr_);
    std::swap(type_, o.type_);
    std::swap(deleter_, o.deleter_);
  }

  void* ptr_ = nullptr;
  const std::type_info* type_ = nullptr;
  void (*deleter_)(void*) = nullptr;
};

struct Message {
  Message() = default;
  Message(uint32_t id_, uint64_t wParam_ = 0, int64_t lParam_ = 0, Payload payload_ = nullptr)
      : id(id_), wParam(wParam_), lParam(lParam_), payload(std::move(payload_)) {}
  Message(Message&&) = default;
  Message& operator=(Message&&) = default;

  uint32_t id = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  Payload payload;
  // What a Send returns to its caller; a handler sets it.
  int64_t result = 0;
};

}  // namespace velmora::ui
