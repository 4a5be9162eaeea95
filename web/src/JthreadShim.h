#pragma once
// This emscripten's C++ library predates std::jthread, which BackgroundRun
// (a run on a thread of the window's) holds. The page never starts that
// thread: its long runs go to a worker of its own. So a thread joined on
// destruction is all the type needs to be.

#include <thread>
#include <utility>

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_jthread)
namespace std {
class jthread {
 public:
  jthread() noexcept = default;
  template <typename F>
  explicit jthread(F &&Function) : Thread(std::forward<F>(Function)) {}
  jthread(jthread &&) noexcept = default;
  jthread &operator=(jthread &&Other) noexcept {
    if (Thread.joinable()) Thread.join();
    Thread = std::move(Other.Thread);
    return *this;
  }
  ~jthread() {
    if (Thread.joinable()) Thread.join();
  }
  [[nodiscard]] bool joinable() const noexcept { return Thread.joinable(); }
  void join() { Thread.join(); }
  void detach() { Thread.detach(); }

 private:
  std::thread Thread;
};
}  // namespace std
#endif
