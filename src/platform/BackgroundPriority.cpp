#include "platform/BackgroundPriority.hpp"

#ifdef _WIN32
#include <windows.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#else
#include <pthread.h>
#endif

bool BackgroundPriority::lowerThisThread() {
#ifdef _WIN32
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST) != 0;
#elif defined(__linux__)
    // On Linux each thread has a nice value of its own, set through its thread id.
    constexpr int kNice = 15;
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, thread, kNice) == 0;
#else
    // Elsewhere the thread asks to be scheduled as background work.
    sched_param lowest{};
    lowest.sched_priority = sched_get_priority_min(SCHED_OTHER);
    return pthread_setschedparam(pthread_self(), SCHED_OTHER, &lowest) == 0;
#endif
}
