// A turn of a show picture in the main window against jpegtran on the same file, in one run, for
// a 12 MP JPEG (4032 x 3024, 4:2:0, whole 16 x 16 blocks, so the turn is lossless) coded with
// Huffman tables of its own and for one coded with the standard tables, as cameras write them:
//  - ours: the right-turn button's handler on the picture in the show:
//    undo copy, lossless turn written over the file, the preview, the numbered thumbnail;
//  - the anchor: jpegtran -rotate 90 -copy all of the same file, as a process, output to a file;
//  - beside it jpegtran followed by sync of its output (the turn button flushes the new file
//    before its rename) and jpegtran -optimize, which makes tables for its output as ours does
//    for a picture with tables of its own;
//  - the split of ours: the lossless turn of the file alone, a full decode of the turned file.
// Ours and the anchor run in alternation, round by round, so that the load of the machine falls
// on both alike; each figure is the median of the rounds, the spread (fastest .. slowest) beside
// it. The last line is "ratio R": ours over the anchor's median, the worse of the two files.
//   turn_bench [program folder of the build]
// Run it under Xvfb for the real window (bench/editor/turn_bench.sh), pinned with
// taskset -c 0-3; without a display it runs offscreen.
#include "benchworld.h"
#include "controls/htmlistbox.h"
#include "editor/mainform.h"
#include "output/audio/audiowindows.h"
#include "output/print/printwindows.h"
#include "sdk/losslessturn.h"
#include "sdk/pictureio.h"
#include "util/texttable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

using bench::runProgram;

double timed(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return t.nsecsElapsed() / 1e6;
}

struct Spread {
    double median = 0, fastest = 0, slowest = 0;
};

Spread spreadOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}

void line(const char* what, const Spread& s)
{
    std::printf("%-48s %8.1f ms  (%.1f .. %.1f)\n", what, s.median, s.fastest, s.slowest);
}

QString loadAverage()
{
    QFile f("/proc/loadavg");
    if (!f.open(QIODevice::ReadOnly)) return "?";
    return QString::fromLatin1(f.readAll()).section(' ', 0, 2);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Session session(argc, argv);
    const QString root = session.root();
    if (!session.prepareProgram(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUORBEL_BUILT_PROGRAM))) return 1;

    // Photo-like 12 MP JPEGs: ImageMagick's plasma enlarged, with grain, quality 92, 4:2:0; one
    // coded with Huffman tables made for it (ImageMagick's default), one with the standard tables
    // (as cameras write them).
    struct Picture {
        const char* what;
        QString file;
        QStringList options;
    };
    const Picture pictures[] = {
        {"tables of its own", root + "/d/src/turn.jpg", {}},
        {"standard tables (a camera's)", root + "/d/src/camera.jpg", {"-define", "jpeg:optimize-coding=false"}},
    };
    std::printf("making the pictures...\n");
    for (const Picture& p : pictures)
        if (!runProgram("convert",
                        QStringList{"-seed", "3", "-size", "1000x750", "plasma:", "-resize", "4032x3024!", "-attenuate", "0.3",
                                    "+noise", "Gaussian", "-sampling-factor", "2x2", "-quality", "92"}
                            << p.options << p.file))
            return 1;
    std::printf("load average before: %s, platform %s\n", qPrintable(loadAverage()), qPrintable(QGuiApplication::platformName()));

    const util::TextTable& texts = util::TextTable::instance(); // the run's table, as src/main hands it
    print::ReportWindows printWindows{texts};                   // the report and audio windows, as the start-up makes them
    AudioInformation audioWindows{texts};
    TMainForm form(show::OutputWindows{printWindows, audioWindows}, nullptr, texts);
    form.resize(1280, 1000);
    form.show();
    QCoreApplication::processEvents();
    constexpr int rounds = 11;
    double worst = 0;
    for (const Picture& p : pictures) {
        const QString photo = p.file;
        const QString out = root + "/jpegtran.jpg";
        const QString synced = root + "/jpegtran-synced.jpg";
        form.AddPictureToShow("D:\\src\\" + QFileInfo(photo).fileName(), 0);
        form.SelectShowItem(0);
        form.QuorbelListBoxClick();
        const QString picture = form.SelectedPicture;
        std::vector<double> ours, jpegtran, jpegtranSync, jpegtranOptimize, transform, decode;
        bool turned = true;
        for (int round = 0; round < rounds; ++round) {
            jpegtran.push_back(timed([&] { runProgram("jpegtran", {"-rotate", "90", "-copy", "all", "-outfile", out, photo}); }));
            ours.push_back(timed([&] { form.SpeedButton5Click(); }));
            turned = turned && form.UndoDepth == 1;
            form.ClearUndo();
            // The same with its output flushed to the disk before it ends, as the turn button's file is.
            jpegtranSync.push_back(timed([&] {
                runProgram("sh",
                           {"-c", "jpegtran -rotate 90 -copy all -outfile \"$1\" \"$2\" && sync \"$1\"", "sh", synced, photo});
            }));
            // With tables made for its output, as ours makes them for a picture with tables of its own.
            jpegtranOptimize.push_back(timed([&] {
                runProgram("jpegtran", {"-optimize", "-rotate", "90", "-copy", "all", "-outfile", out, photo});
            }));
            // The split, on the show's file.
            transform.push_back(timed([&] { sdk::PX_LosslessTurnFile(picture, sdk::PxTurn::Right90); }));
            decode.push_back(timed([&] {
                sdk::SdkBitmapHandle b;
                sdk::PX_LoadFile(picture, &b, 24, nullptr);
            }));
        }
        const Spread o = spreadOf(ours), a = spreadOf(jpegtran);
        std::printf("\n%s, %lld bytes, %d rounds\n", p.what, static_cast<long long>(QFileInfo(photo).size()), rounds);
        line("jpegtran -rotate 90 -copy all, 12 MP", a);
        line("jpegtran, then sync of its output", spreadOf(jpegtranSync));
        line("jpegtran -optimize (tables made for it)", spreadOf(jpegtranOptimize));
        line("turn button, 12 MP (undo, turn, preview, thumb)", o);
        line("  lossless turn of the file alone", spreadOf(transform));
        line("  full decode of the turned file", spreadOf(decode));
        std::printf("%s: ratio %.2f (turn button over jpegtran), %.2f to jpegtran + sync, %.2f to -optimize%s\n", p.what,
                    o.median / a.median, o.median / spreadOf(jpegtranSync).median, o.median / spreadOf(jpegtranOptimize).median,
                    turned ? "" : "  [undo depth wrong]");
        worst = std::max(worst, o.median / a.median);
    }
    std::printf("\nload average after: %s\n", qPrintable(loadAverage()));
    std::printf("ratio %.2f\n", worst);
    return 0;
}
