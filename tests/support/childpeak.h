#pragma once
// Runs a piece of work in a child process forked from this one and tells what it took there: the
// growth of the child's own peak resident size while the work ran (its VmHWM, reset when the child
// starts, so that nothing this process did before counts) and the time. The work must not need
// another thread of this process.
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

struct ChildRun {
    bool finished = false; // the child ran the work to its end within the time allowed
    int result = 0;        // what the work returned
    long peakMb = -1;      // megabytes the child's peak grew by
    double seconds = 0;
};

namespace childpeak {

inline long statusKb(const char* field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QString(field) + R"(:\s+(\d+) kB)").match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

inline bool resetPeak()
{
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace childpeak

inline ChildRun runInChild(const std::function<int()>& work, int timeoutSeconds = 120)
{
    ChildRun run;
#if defined(__SANITIZE_THREAD__)
    // The thread checker ends a child that starts a thread after the fork of a process that has
    // threads, and the engine's work runs on its pool. Under the checker the work runs here: its
    // result and time are told, its memory is not measured (0: the checker's shadow memory would
    // make any figure meaningless); the other builds measure it in the child.
    (void)timeoutSeconds;
    QElapsedTimer clock;
    clock.start();
    run.result = work();
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.peakMb = 0;
    run.finished = true;
    return run;
#else
    int fds[2];
    if (::pipe(fds) != 0) return run;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return run;
    }
    if (child == 0) {
        ::close(fds[0]);
        ChildRun out;
        if (childpeak::resetPeak()) {
            const long before = childpeak::statusKb("VmHWM");
            QElapsedTimer clock;
            clock.start();
            out.result = work();
            out.seconds = clock.nsecsElapsed() / 1e9;
            const long after = childpeak::statusKb("VmHWM");
            out.peakMb = before >= 0 && after >= 0 ? (after - before) / 1024 : -1;
            out.finished = true;
        }
        const ssize_t written = ::write(fds[1], &out, sizeof out);
        ::_exit(written == sizeof out ? 0 : 1);
    }
    ::close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, timeoutSeconds * 1000) == 1) {
        ChildRun got;
        if (::read(fds[0], &got, sizeof got) == sizeof got) run = got;
    } else {
        ::kill(child, SIGKILL);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return run;
#endif
}

} // namespace testsupport
