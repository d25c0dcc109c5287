#pragma once

#include <utility>

namespace tinbrawl {

struct App;

// The window thread's one App, lent to a window message for the length of that message. A
// message that arrives while the App is lent (a modal loop pumping messages inside another
// message) finds the slot empty and must act as if there were no App: the App is never used
// by two messages at once.
class AppSlot {
 public:
  class Borrow {
   public:
    explicit Borrow(AppSlot* slot) : slot_(slot) {}
    Borrow(Borrow&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}
    Borrow& operator=(Borrow&&) = delete;
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
    ~Borrow() {
      if (slot_)
        slot_->lent_ = false;
    }

    explicit operator bool() const { return slot_ != nullptr; }
    App& operator*() const { return *slot_->app_; }
    App* operator->() const { return slot_->app_; }

   private:
    AppSlot* slot_;
  };

  void put(App* app) { app_ = app; }
  // The App until the Borrow goes away; an empty Borrow when there is none or it is lent.
  Borrow borrow() {
    if (!app_ || lent_)
      return Borrow(nullptr);
    lent_ = true;
    return Borrow(this);
  }
  bool lent() const { return lent_; }

 private:
  App* app_ = nullptr;
  bool lent_ = false;
};

}  // namespace tinbrawl
