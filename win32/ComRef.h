// SPDX-License-Identifier: MIT
// One reference to a COM object, released at the end of its scope.
#pragma once

namespace vrin {

template <class T> class ComRef {
  public:
    ComRef() = default;
    ~ComRef() {
        if (p_ != nullptr) {
            p_->Release();
        }
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** Out() { return &p_; }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }

  private:
    T* p_ = nullptr;
};

} // namespace vrin
