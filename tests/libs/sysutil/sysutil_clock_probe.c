/* Loads sysutil.so by file name and runs AutoSetTime with every system call
 * that sets the clock refused, as for a process without the privilege. The
 * refused calls are caught on their way to the kernel, so the clock is never
 * touched even when the probe runs as root; the probe reports the time each
 * call asked for:
 *
 *   sysutil_clock_probe LIBRARY
 *
 * prints "set SECONDS" for every attempt (seconds since the epoch) and then
 * "done". Exit status 3 when the calls cannot be caught on this system; the
 * export is then not run at all.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include "sysutil/sysutil.h"

#if defined(__x86_64__)
#define PROBE_ARCH AUDIT_ARCH_X86_64
#define ARG(uc, n) ((n) == 0 ? (uc)->uc_mcontext.gregs[REG_RDI] : (uc)->uc_mcontext.gregs[REG_RSI])
#define SET_RESULT(uc, v) ((uc)->uc_mcontext.gregs[REG_RAX] = (v))
#elif defined(__aarch64__)
#define PROBE_ARCH AUDIT_ARCH_AARCH64
#define ARG(uc, n) ((uc)->uc_mcontext.regs[(n)])
#define SET_RESULT(uc, v) ((uc)->uc_mcontext.regs[0] = (unsigned long long)(v))
#endif

#define MAX_ATTEMPTS 16
static volatile long long attempts[MAX_ATTEMPTS];
static volatile int attemptCount;

#ifdef PROBE_ARCH
static void onRefusedCall(int sig, siginfo_t* info, void* context) {
    (void)sig;
    ucontext_t* uc = (ucontext_t*)context;
    long long seconds = -1;
    if (info->si_syscall == __NR_clock_settime) {
        const struct timespec* ts = (const struct timespec*)ARG(uc, 1);
        seconds = ts ? (long long)ts->tv_sec : -1;
    } else if (info->si_syscall == __NR_settimeofday) {
        const struct timeval* tv = (const struct timeval*)ARG(uc, 0);
        seconds = tv ? (long long)tv->tv_sec : -1;
    }
    if (attemptCount < MAX_ATTEMPTS) {
        attempts[attemptCount] = seconds;
        attemptCount = attemptCount + 1;
    }
    SET_RESULT(uc, -EPERM);
}

static int refuseClockCalls(void) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = onRefusedCall;
    action.sa_flags = SA_SIGINFO;
    if (sigaction(SIGSYS, &action, NULL) != 0) {
        return -1;
    }
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, PROBE_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clock_settime, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_settimeofday, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clock_adjtime, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_adjtimex, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
    };
    struct sock_fprog program = {(unsigned short)(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return -1;
    }
    /* Every thread of the process, present and future, is covered. */
    return (int)syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program);
}
#else
static int refuseClockCalls(void) {
    return -1;
}
#endif

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: sysutil_clock_probe LIBRARY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    __typeof__(&AutoSetTime) autoSetTime;
    void* symbol = dlsym(library, "AutoSetTime");
    memcpy(&autoSetTime, &symbol, sizeof autoSetTime);
    if (!autoSetTime) {
        fprintf(stderr, "no export AutoSetTime\n");
        return 1;
    }
    if (refuseClockCalls() != 0) {
        fprintf(stderr, "cannot refuse clock calls here: %s\n", strerror(errno));
        return 3;
    }
    autoSetTime();
    for (int i = 0; i < attemptCount; ++i) {
        printf("set %lld\n", attempts[i]);
    }
    printf("done\n");
    return 0;
}
