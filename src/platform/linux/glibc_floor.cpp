// The Linux release programs are built against this machine's C library but must start on
// any system whose C library is 2.31 or newer. Every symbol that a newer C library added, and
// that the program or its static C++ runtime would otherwise import, is defined here over the
// calls that 2.31 already has, so that the import table names no newer version.
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// The versions and the struct stat layout named here are x86-64's.
#ifndef __x86_64__
#error "the C library symbols of the Linux programs are defined for x86-64 only"
#endif

namespace {

using MainFunction = int (*)(int, char**, char**);
using InitFunction = void (*)(int, char**, char**);

}  // namespace

// The C library's calls under the versions that 2.31 has. 1 is the x86-64 layout of struct
// stat, which the stat calls took as their first argument before 2.33.
extern "C" {
int oldStartMain(MainFunction program, int argc, char** argv, InitFunction init, void (*fini)(),
                 void (*loaderFini)(), void* stackEnd);
__asm__(".symver oldStartMain,__libc_start_main@GLIBC_2.2.5");
int oldStat(int layout, const char* path, struct stat* status);
int oldFstat(int layout, int fd, struct stat* status);
int oldLstat(int layout, const char* path, struct stat* status);
__asm__(".symver oldStat,__xstat@GLIBC_2.2.5");
__asm__(".symver oldFstat,__fxstat@GLIBC_2.2.5");
__asm__(".symver oldLstat,__lxstat@GLIBC_2.2.5");
}

// Each definition stays the program's own: exported, it would be found in place of the C
// library's by the very calls that forward to it.
#pragma GCC visibility push(hidden)
extern "C" {

// Each part stands in for symbols that the C library building the programs has only from the
// version it names on; built against an older one, there is nothing to stand in for.
#if __GLIBC_PREREQ(2, 34)
// --- Start-up. Before 2.34 the program ran its own constructors: the C library's start is
// given a function that runs them, as start files linked against 2.31 did. A newer C library
// calls that function in place of running them itself, so they run once either way.
void _init();
extern InitFunction __init_array_start[];
extern InitFunction __init_array_end[];

static void runConstructors(int argc, char** argv, char** envp) {
  _init();
  for (InitFunction* constructor = __init_array_start; constructor != __init_array_end;
       ++constructor)
    (*constructor)(argc, argv, envp);
}

int __libc_start_main(MainFunction program, int argc, char** argv, InitFunction, void (*)(),
                      void (*loaderFini)(), void* stackEnd) {
  return oldStartMain(program, argc, argv, runConstructors, nullptr, loaderFini, stackEnd);
}
#endif

#if __GLIBC_PREREQ(2, 33)
// --- File status (2.33 made stat, fstat and lstat functions of their own): the versioned
// calls they stood for.
int stat(const char* __restrict path, struct stat* __restrict status) noexcept {
  return oldStat(1, path, status);
}
int fstat(int fd, struct stat* status) noexcept {
  return oldFstat(1, fd, status);
}
int lstat(const char* __restrict path, struct stat* __restrict status) noexcept {
  return oldLstat(1, path, status);
}
#endif

// --- Threads. The programs run one thread. The C++ runtime asks 2.32's flag whether it may
// skip atomic operations: here it never does. The unwinder takes the absence of
// __pthread_key_create as "no threads", as in a program built before 2.34 without the threads
// library; pthread_once, which it then does not call, runs its routine the first time.
#if __GLIBC_PREREQ(2, 32)
char __libc_single_threaded = 0;
#endif
#if __GLIBC_PREREQ(2, 34)
__asm__(".globl __pthread_key_create\n.hidden __pthread_key_create\n.set __pthread_key_create, 0");

int pthread_once(pthread_once_t* once, void (*routine)()) {
  if (*once == PTHREAD_ONCE_INIT) {
    *once = PTHREAD_ONCE_INIT + 1;
    routine();
  }
  return 0;
}
#endif

#if __GLIBC_PREREQ(2, 35)
// --- The unwinder's look-up of the loaded object holding an address (2.35), over
// dl_iterate_phdr: the object's bounds and its table of frame descriptions.
struct ObjectSearch {
  std::uintptr_t address;
  dl_find_object* result;
};

static int visitObject(dl_phdr_info* object, std::size_t, void* data) {
  auto& search = *static_cast<ObjectSearch*>(data);
  std::uintptr_t start = UINTPTR_MAX, end = 0;
  bool holds = false;
  const void* frames = nullptr;
  for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[i];
    const std::uintptr_t from = object->dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_GNU_EH_FRAME) frames = reinterpret_cast<const void*>(from);
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t to = from + segment.p_memsz;
    holds = holds || (search.address >= from && search.address < to);
    start = std::min(start, from);
    end = std::max(end, to);
  }
  if (!holds) return 0;
  *search.result = dl_find_object{};
  search.result->dlfo_map_start = reinterpret_cast<void*>(start);
  search.result->dlfo_map_end = reinterpret_cast<void*>(end);
  search.result->dlfo_eh_frame = const_cast<void*>(frames);
  return 1;
}

int _dl_find_object(void* address, dl_find_object* result) noexcept {
  ObjectSearch search{reinterpret_cast<std::uintptr_t>(address), result};
  return dl_iterate_phdr(visitObject, &search) != 0 ? 0 : -1;
}
#endif

#if __GLIBC_PREREQ(2, 36)
// --- Random numbers (2.36), which only std::random_device of the C++ runtime names.
std::uint32_t arc4random() noexcept {
  std::uint32_t value;
  if (getentropy(&value, sizeof value) != 0) std::abort();
  return value;
}
#endif

}  // extern "C"
#pragma GCC visibility pop
