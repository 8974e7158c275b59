// ">>" (every picture of the source list into the show) with 1,000 and 5,000 pictures, through
// the real main window, against `cp` of the same files into a fresh folder followed by
// vipsthumbnail making their 70-pixel thumbnails beside them, one process per core the run may
// use ("four at a time" when pinned to four cores), each with its share of the files and one
// thread (VIPS_CONCURRENCY=1, its faster setting here).
//
//   add_bench [program folder of the build [runs [counts...]]]
//
// For each count, ">>" and the anchor run in alternation (three runs each by default) and each
// figure is the median of its runs. A line per count gives both medians and their ratio; the
// last line is `ratio R`, the larger of the counts' ratios (ours over the anchor's median).
// Pin the whole run (the anchor's processes inherit it): `taskset -c 0-3 add_bench.sh build`.
// Runs offscreen without a display; bench/editor/add_bench.sh runs it under Xvfb.
#include "benchworld.h"
#include "controls/htmlistbox.h"
#include "editor/mainform.h"
#include "output/audio/audiowindows.h"
#include "output/print/printwindows.h"
#include "util/texttable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

// A source folder of count pictures: hard links to one small JPEG. Returns their host paths.
QStringList makeSource(const QString& host, const QString& picture, int count)
{
    QDir().mkpath(host);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString name = host + QString("/p%1.jpg").arg(i, 5, 10, QChar('0'));
        if (::link(QFile::encodeName(picture).constData(), QFile::encodeName(name).constData()) != 0) QFile::copy(picture, name);
        files << name;
    }
    return files;
}

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

QString loadAverage()
{
    QFile f("/proc/loadavg");
    if (!f.open(QIODevice::ReadOnly)) return "?";
    return QString::fromLatin1(f.readAll()).section(' ', 0, 2);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool run(const QString& program, const QStringList& args, const QByteArray& input = {}, bool oneThread = false)
{
    QProcess p;
    if (oneThread) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VIPS_CONCURRENCY", "1");
        p.setProcessEnvironment(env);
    }
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The anchor: cp of the files into folder, then vipsthumbnail on the copies, `cores` at a time.
// Seconds, or a negative number when a tool failed or a thumbnail is missing.
double anchor(const QStringList& files, const QString& folder, int cores)
{
    QDir().mkpath(folder);
    QElapsedTimer t;
    t.start();
    if (!run("cp", QStringList(files) << folder + "/")) return -1;
    QStringList copies;
    for (const QString& f : files) copies << folder + "/" + QFileInfo(f).fileName();
    const int share = int((copies.size() + cores - 1) / cores);
    if (!run("xargs",
             {"-d", "\n", "-P", QString::number(cores), "-n", QString::number(share), "vipsthumbnail", "--size", "10000x70", "-o",
              "_THUMB_%s.jpg"},
             (copies.join('\n') + '\n').toLocal8Bit(), true))
        return -1;
    const double seconds = t.nsecsElapsed() / 1e9;
    if (QDir(folder).entryList({"_THUMB_*"}, QDir::Files).size() != files.size()) return -1;
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Session session(argc, argv);
    const QString root = session.root();
    if (!session.prepareProgram(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUORBEL_BUILT_PROGRAM))) return 1;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<int> counts = {1000, 5000};
    if (argc > 3) {
        counts.clear();
        for (int i = 3; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
    }

    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    picture.save(root + "/p.jpg", "JPEG", 90);

    const int cores = usableCores();
    std::printf("%d cores, load average before: %s, %d runs each\n", cores, qPrintable(loadAverage()), runs);

    const util::TextTable& texts = util::TextTable::instance(); // the run's table, as src/main hands it
    print::ReportWindows printWindows{texts};                   // the report and audio windows, as the start-up makes them
    AudioInformation audioWindows{texts};
    TMainForm form(show::OutputWindows{printWindows, audioWindows}, nullptr, texts);
    form.resize(1280, 1000);
    form.show();
    QCoreApplication::processEvents();

    std::vector<double> ours(counts.size(), 0), theirs(counts.size(), 0);
    bool allRight = true;
    int shows = 0;
    QString lastShow;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const int n = counts[k];
        const QString source = QString("src%1").arg(n);
        const QStringList files = makeSource(root + "/d/" + source, root + "/p.jpg", n);
        std::vector<double> oursRuns, theirRuns;
        for (int r = 0; r < runs; ++r) {
            const QString show = QString("Quorbel_%1").arg(100 + ++shows, 4, 10, QChar(u'0')); // clear of the sample shows
            bench::makeShowFolder(root + "/d/Quorbel/" + show);
            form.OpenShow(show);
            if (!lastShow.isEmpty()) QDir(root + "/d/Quorbel/" + lastShow).removeRecursively();
            lastShow = show;
            form.OpenPictureDialog1.fileName = "D:\\" + source + "\\p00000.jpg";
            form.SourceFolder = "D:\\" + source + "\\";
            form.FillSourceList();
            QElapsedTimer t;
            t.start();
            form.SpeedButton2Click();
            oursRuns.push_back(t.nsecsElapsed() / 1e9);
            QFile list(root + "/d/Quorbel/" + show + "/Pictures.ini");
            list.open(QIODevice::ReadOnly);
            const int thumbnails = int(QDir(root + "/d/Quorbel/" + show).entryList({"_THUMB_*"}, QDir::Files).size());
            if (form.QuorbelListBox->Count() != n || list.readAll().count('\n') != n || thumbnails != n) {
                std::printf(">> with %d pictures: the list, Pictures.ini or the thumbnails are wrong (%d items, %d thumbnails)\n",
                            n, form.QuorbelListBox->Count(), thumbnails);
                allRight = false;
            }

            const QString folder = root + "/anchor";
            const double s = anchor(files, folder, cores);
            QDir(folder).removeRecursively();
            if (s < 0) {
                std::printf("the anchor failed\n");
                return 1;
            }
            theirRuns.push_back(s);
        }
        ours[k] = median(oursRuns);
        theirs[k] = median(theirRuns);
        std::printf(">> with %5d pictures: %7.2f s (%5.0f a second)   cp + vipsthumbnail -P %d: %7.2f s   ratio %.2f\n", n,
                    ours[k], n / ours[k], cores, theirs[k], ours[k] / theirs[k]);
        std::printf("   runs, ours:");
        for (double s : oursRuns) std::printf(" %.2f", s);
        std::printf("   anchor:");
        for (double s : theirRuns) std::printf(" %.2f", s);
        std::printf("\n");
        std::fflush(stdout);
    }
    if (counts.size() >= 2)
        std::printf("time per picture at %d against %d: %.2f times (linear: 1)\n", counts[1], counts[0],
                    (ours[1] / counts[1]) / (ours[0] / counts[0]));
    double worst = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) worst = std::max(worst, ours[k] / theirs[k]);
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    std::printf("ratio %.2f\n", worst);
    return allRight ? 0 : 1;
}
