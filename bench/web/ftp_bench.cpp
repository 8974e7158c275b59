// The FTP window's upload of a gallery against `curl -T` with the same files, in one run.
//
//   ftp_bench [files] [runs]     (defaults: 30 files, 5 runs of each)
//
// The gallery is made first: JPEGs of about 30 KB, as the gallery writer makes its large pictures
// (cut from the real photos bench/photos.h finds, or noise where none are installed). A pyftpdlib
// server on 127.0.0.1 (tests/output/web/ftpserver.py) takes both uploads: the window's own command
// list (connect, one "copy" line per file, each checked on the server) into one folder, and one
// `curl -T "{a,b,...}"` for all files, over one connection, into another. The last line is the
// ratio of the window's median time to curl's.
#include "../photos.h"
#include "output/web/ftpform.h"
#include "platform/drives.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// A JPEG of about 30 KB: a piece of a photo at 640 x 427, or noise at 200 x 150.
QByteArray galleryPicture(const QStringList& photos, int index)
{
    QImage img;
    if (!photos.isEmpty()) {
        QImageReader reader(photos[index % photos.size()]);
        reader.setScaledSize(QSize(640, 360));
        img = reader.read();
    }
    if (img.isNull()) {
        img = QImage(200, 150, QImage::Format_RGB32);
        std::mt19937 random(static_cast<unsigned>(index));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, random() & 0xFFFFFF);
    }
    // The quality that brings it nearest to 30 KB.
    QByteArray best;
    for (int quality = 95; quality >= 30; quality -= 5) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPEG", quality);
        if (best.isEmpty() || std::abs(bytes.size() - 30000) < std::abs(best.size() - 30000)) best = bytes;
    }
    return best;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 ? args[1].toInt() : 30;
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    if (count <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: ftp_bench [files] [runs]\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QString root = dir.path();
    qputenv("QUORBEL_DRIVES", QString("C=%1;Z=/").arg(root).toLocal8Bit());
    platform::DriveTable::instance().loadFromEnvironment();
    QDir().mkpath(root + "/program/gallery");
    QDir().mkpath(root + "/server/ours");
    QDir().mkpath(root + "/server/curl");

    const QStringList photos = bench::wallpapers();
    qint64 total = 0;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QByteArray bytes = galleryPicture(photos, i);
        const QString name = QString("Img_%1.jpg").arg(i + 1);
        if (!writeFile(root + "/program/gallery/" + name, bytes)) return 1;
        files << root + "/program/gallery/" + name;
        total += bytes.size();
    }
    std::printf("gallery: %d files, %lld bytes (%s)\n", count, static_cast<long long>(total),
                photos.isEmpty() ? "noise" : "cut from the installed photos");

    QProcess server;
    server.setStandardErrorFile(root + "/server.log");
    server.start("/usr/bin/python3", {FTP_SERVER_SCRIPT, "--root", root + "/server"});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "pyftpdlib did not start (apt-get install python3-pyftpdlib)\n");
        return 1;
    }
    const int port = server.readLine().trimmed().toInt();
    if (!writeFile(root + "/program/Gallery.ini",
                   QString("[FTP]\r\nhost=127.0.0.1\r\nuser-ID=anna\r\npassword=geheim\r\nport=%1\r\nServerDir=ours\r\n")
                       .arg(port)
                       .toLatin1()))
        return 1;

    TFTPForm form(platform::toWindowsPath(root + "/program") + "\\", nullptr, util::TextTable::instance());
    form.FormActivate();
    const QString curlList = "{" + files.join(',') + "}";
    const QString curlUrl = QString("ftp://anna:geheim@127.0.0.1:%1/curl/").arg(port);
    std::vector<double> ours, theirs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        form.BitBtn1Click();
        ours.push_back(timer.nsecsElapsed() / 1e9);
        if (form.ProgressBar1->value() != 100 || QDir(root + "/server/ours").count() != uint(count) + 2) {
            std::fprintf(stderr, "the window's upload did not finish: %s\n", qPrintable(form.ProgressLabel->text()));
            return 1;
        }

        QProcess curl;
        timer.restart();
        curl.start("curl", {"-s", "-S", "-T", curlList, curlUrl});
        if (!curl.waitForFinished(-1) || curl.exitCode() != 0) {
            std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
            return 1;
        }
        theirs.push_back(timer.nsecsElapsed() / 1e9);
        std::printf("run %d: window %.3f s, curl -T %.3f s\n", run + 1, ours.back(), theirs.back());
        std::fflush(stdout);
    }
    server.kill();
    server.waitForFinished();

    const double o = median(ours), c = median(theirs);
    std::printf("median: window %.3f s, curl -T %.3f s (goal: window under 2 x curl + 0.3 s = %.3f s)\n", o, c, 2 * c + 0.3);
    std::printf("ratio %.2f\n", o / c);
    return 0;
}
