// Asks the scanner engine for its sources again and again in one process, with whatever SANE
// configuration the host has (/etc/sane.d as the distribution ships it, every backend named), the
// way a user chooses the source and scans several times in one run. Each answer is printed; the
// program ends with status 0 when every call gave an answer (sources or none), whether or not a
// scanner is attached.
//   twain_sources [count]     (10 when not given)
#include "sdk/twain.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // SANE's own search: /etc/sane.d with its dll.d, never a test configuration.
    qunsetenv("SANE_CONFIG_DIR");
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10;
    for (int i = 1; i <= count; ++i) {
        int result = 0;
        const QList<sdk::TwainSource> sources = sdk::TwainSources(&result);
        std::printf("call %d: result %d, %d sources\n", i, result, static_cast<int>(sources.size()));
        for (const sdk::TwainSource& s : sources) std::printf("  %s\n", qPrintable(s.description));
        std::fflush(stdout);
        // SANE that cannot be started is an answer too; any other failure is not.
        if (result != sdk::PX_SUCCESS && result != sdk::PXERR_TWAIN_NOMANAGER) return 1;
    }
    return 0;
}
