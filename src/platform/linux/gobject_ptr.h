// RAII owners for GLib/GObject handles: copy deleted, move nulls the source.
#pragma once

#include <glib-object.h>

#include <utility>

namespace ledgora::platform::gtk {

// Free is part of the type, so a handle stores just the pointer. It is not called for null.
template <class T, void (*Free)(T*)>
class GHandle {
 public:
  GHandle() = default;
  explicit GHandle(T* owned) : ptr_(owned) {}
  ~GHandle() { reset(); }
  GHandle(const GHandle&) = delete;
  GHandle& operator=(const GHandle&) = delete;
  GHandle(GHandle&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  GHandle& operator=(GHandle&& other) noexcept {
    // Without this test a self-move would free the handle and leave it empty.
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }

  T* get() const { return ptr_; }
  // Gives up the pointer without calling Free; the caller has to free it from here on.
  T* release() { return std::exchange(ptr_, nullptr); }
  // The old pointer is freed before the new one is stored, so owned must not be the pointer
  // already held.
  void reset(T* owned = nullptr) {
    if (ptr_ != nullptr) Free(ptr_);
    ptr_ = owned;
  }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

inline void unref_object(GObject* object) { g_object_unref(object); }

// Owns one reference to a GObject of type T.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller owns (a "transfer full" result).
  static GObjectPtr adopt(T* owned) {
    GObjectPtr p;
    p.ptr_ = owned;
    return p;
  }
  // Adds a reference of its own.
  static GObjectPtr retain(T* borrowed) {
    // g_object_ref does not accept null, so null skips it. adopt() adds no reference, so the count
    // rises by exactly one.
    return adopt(borrowed != nullptr ? static_cast<T*>(g_object_ref(borrowed)) : nullptr);
  }
  ~GObjectPtr() { reset(); }
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  GObjectPtr(GObjectPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }

  T* get() const { return ptr_; }
  void reset() {
    // ptr_ is nulled before the unref runs, so code triggered by the object's disposal finds this
    // owner already empty.
    if (ptr_ != nullptr) g_object_unref(std::exchange(ptr_, nullptr));
  }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

// g_free takes a gpointer, which does not match the void (*)(gchar*) that GHandle expects; this
// wrapper does.
inline void free_gchar(gchar* text) { g_free(text); }
using OwnedString = GHandle<gchar, free_gchar>;
using OwnedError = GHandle<GError, g_error_free>;

}  // namespace ledgora::platform::gtk
