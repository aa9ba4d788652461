// What an uncaught exception prints before the program aborts. The C++ runtime's own handler
// says the same with the type's name demangled, and brings the whole demangler into every
// statically linked runtime for it; here the type keeps its mangled name.
#include <cxxabi.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace {

void say(const char* text) {
  for (std::size_t left = std::strlen(text); left > 0;) {
    const ssize_t written = ::write(STDERR_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static bool terminating = false;
  if (terminating) {
    say("terminate called recursively\n");
    std::abort();
  }
  terminating = true;
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) {
    say("terminate called without an active exception\n");
    std::abort();
  }
  say("terminate called after throwing an instance of '");
  say(type->name());
  say("'\n");
  try {
    throw;
  } catch (const std::exception& error) {
    say("  what():  ");
    say(error.what());
    say("\n");
  } catch (...) {
  }
  std::abort();
}

}  // namespace __gnu_cxx
