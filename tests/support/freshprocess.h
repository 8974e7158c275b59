#pragma once
// Parts of a test that need a process of their own. The program keeps one SANE session for the
// life of its process, and SANE reads its configuration when that session starts, so a test that
// needs another scanner configuration runs that part in a new process of the test program:
//
//     for (const Case& c : cases) {
//         if (!testsupport::PartRunsHere(c.label, c.otherConfiguration)) continue;
//         ... configure, then the part itself ...
//     }
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// Whether the part runs in this process. In the test's own process: a part that needs a fresh
// process runs in a new process of this program (the current test once more, told to run only
// that part), which is expected to pass; the caller goes on without it (false). Any other part
// runs here (true). In that new process: only the part it was started for (true).
inline bool PartRunsHere(const QString& part, bool needsFreshProcess)
{
    static const char* const variable = "QUORBEL_FRESH_PROCESS_PART";
    if (qEnvironmentVariableIsSet(variable)) return needsFreshProcess && qEnvironmentVariable(variable) == part;
    if (!needsFreshProcess) return true;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, part);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    const bool ended = child.waitForFinished(180000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray output = child.readAll();
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "the part \"" << part.toStdString() << "\" in a process of its own:\n"
        << output.toStdString();
    return false;
}

} // namespace testsupport
