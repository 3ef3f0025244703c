// The COM objects the shell hands to WebView2, without WRL (mingw-w64 ships only its ComPtr):
// ComObject<Interface, IID_Interface...> counts references and answers QueryInterface for IUnknown
// and the interfaces of the ids given (Interface and those of its bases that it stands for); a
// class derives from it and implements the interface's own methods. make_callback<Handler,
// IID_Handler>(function) is a completion or event handler whose Invoke calls `function` with
// Invoke's arguments and returns its HRESULT. Objects are made with a reference count of one, owned
// by the ComPtr they are returned in. The count is atomic; what the function touches decides which
// threads may call it (WebView2 calls on the window's thread).
#pragma once

#include <unknwn.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <utility>

namespace kelvo::win32 {

template <class Interface, const IID&... kIds>
class ComObject : public Interface {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (id == IID_IUnknown || ((id == kIds) || ...)) {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// A new object of type T, owned by the ComPtr (COM objects free themselves on their last Release).
template <class T, class... Args>
Microsoft::WRL::ComPtr<T> make_com(Args&&... args) {
  Microsoft::WRL::ComPtr<T> object;
  object.Attach(new T(std::forward<Args>(args)...));
  return object;
}

// `from` as the interface `to` holds (of id kId), or the failure of QueryInterface.
template <const IID& kId, class To, class From>
HRESULT query_interface(From* from, Microsoft::WRL::ComPtr<To>& to) {
  return from->QueryInterface(kId, reinterpret_cast<void**>(to.ReleaseAndGetAddressOf()));
}

namespace detail {

template <class Method>
struct InvokeOf;
template <class Interface, class... Args>
struct InvokeOf<HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> {
  using Function = std::function<HRESULT(Args...)>;

  template <const IID& kId>
  class Handler final : public ComObject<Interface, kId> {
   public:
    explicit Handler(Function function) : function_(std::move(function)) {}
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

   private:
    Function function_;
  };
};

}  // namespace detail

template <class Handler, const IID& kId, class Function>
Microsoft::WRL::ComPtr<Handler> make_callback(Function function) {
  using Invoke = detail::InvokeOf<decltype(&Handler::Invoke)>;
  using Object = typename Invoke::template Handler<kId>;
  Microsoft::WRL::ComPtr<Handler> handler;
  handler.Attach(new Object(typename Invoke::Function(std::move(function))));
  return handler;
}

}  // namespace kelvo::win32
