// Loads one picture as a list's picture cache does, in a process of its own, and tells what came
// of it, how long it took and the most memory the process ever held (its own VmHWM), so that a
// test measures one load alone:
//   metafile_probe [--png-first PNG] FILE
// With --png-first the engine reads PNG first, as the program does before a list shows a metafile.
// Prints "size WxH" or "error TEXT", then "seconds S" and "peak_mb M".
#include "controls/picture.h"
#include "sdk/bitmap.h"
#include "sdk/pictureio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

long long peakMegabytes()
{
    const QRegularExpressionMatch m =
        QRegularExpression(R"(VmHWM:\s+(\d+) kB)").match(QString::fromLatin1(readAll("/proc/self/status")));
    return m.hasMatch() ? m.captured(1).toLongLong() / 1024 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == "--png-first") {
        sdk::SdkBitmapHandle page;
        if (sdk::PX_LoadMemory(readAll(args[1]), &page, 0, nullptr) != sdk::PX_SUCCESS) {
            std::printf("error the PNG could not be read\n");
            return 2;
        }
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "metafile_probe [--png-first PNG] FILE\n");
        return 2;
    }
    const QByteArray bytes = readAll(args[0]);
    QElapsedTimer clock;
    clock.start();
    controls::THTMLPicture picture;
    try {
        picture.LoadFromStream(&bytes);
        std::printf("size %dx%d\n", picture.GetWidth(), picture.GetHeight());
    } catch (const controls::EPictureError& e) {
        std::printf("error %s\n", e.what());
    }
    std::printf("seconds %.2f\npeak_mb %lld\n", clock.elapsed() / 1000.0, peakMegabytes());
    return 0;
}
