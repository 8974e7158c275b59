#pragma once
// The peak resident memory of this process, read from /proc, and its reset.
#include <QFile>
#include <QRegularExpression>

namespace testsupport {

// Resets the process's peak resident size to what it holds now.
inline bool resetPeakRss()
{
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The peak resident size in bytes since the start or the last reset; -1 when unknown.
inline qint64 peakRssBytes()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpressionMatch m = QRegularExpression(R"(VmHWM:\s+(\d+) kB)").match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

} // namespace testsupport
