#include "runtime/thread_with_stack.hpp"

#include <pthread.h>

namespace mirthwick {

namespace {

struct ThreadJob {
  const char* name;
  const std::function<void()>* body;
};

void* thread_main(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  if (job->name) pthread_setname_np(pthread_self(), job->name);
  (*job->body)();
  return nullptr;
}

}  // namespace

int run_on_thread_with_stack(std::size_t stack_bytes, const char* name, const std::function<void()>& body) {
  ThreadJob job{name, &body};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int err = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  if (err == 0) err = pthread_create(&thread, &attr, thread_main, &job);
  pthread_attr_destroy(&attr);
  if (err == 0) pthread_join(thread, nullptr);
  return err;
}

}  // namespace mirthwick
