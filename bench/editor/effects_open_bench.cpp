// Opening the effects dialog on a 14.7 MP progressive photo of a show, and saving an effect from
// it, in the main window, against the work they cannot do without, in one run:
//  - opening ("Effects" on the pictures page until the dialog shows the picture and its preview),
//    against one decode of the same file by the engine;
//  - Save of the chosen effect (the effect on the whole picture, the undo copy, the file written,
//    the thumbnail), against the effect on the whole picture plus one encode of the result.
// Each figure is the median of seven runs (Save and its anchor in alternation). Each part ends with its `ratio R`: first the
// opening over the decode, then (the last line) Save over the effect and encode.
//   effects_open_bench [program folder of the build]
// Run it offscreen or under Xvfb; pin it with taskset -c 0-3.
#include "benchworld.h"
#include "editor/mainform.h"
#include "effects/ui/bitmapfiles.h"
#include "effects/ui/effecttable.h"
#include "effects/ui/painteffectsform.h"
#include "effects/ui/veldrawimage.h"
#include "output/audio/audiowindows.h"
#include "output/print/printwindows.h"
#include "sdk/pictureio.h"
#include "util/texttable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

using bench::runProgram;

double median(int runs, const std::function<void()>& step, const std::function<void()>& setUp = {})
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        if (setUp) setUp();
        QElapsedTimer timer;
        timer.start();
        step();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Medians of two steps timed in alternation, round by round, so that a change of the machine's
// load meets both alike; the set-ups (not timed) run before each step (what one step left to
// finish on other threads is not charged to the other).
std::pair<double, double> alternating(int runs, const std::function<void()>& first, const std::function<void()>& setUpFirst,
                                      const std::function<void()>& second, const std::function<void()>& setUpSecond)
{
    std::vector<double> a, b;
    // A first round, not counted, that finds the memory both ask for.
    (void)median(1, first, setUpFirst);
    (void)median(1, second, setUpSecond);
    for (int i = 0; i < runs; ++i) {
        a.push_back(median(1, first, setUpFirst));
        b.push_back(median(1, second, setUpSecond));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

} // namespace

int main(int argc, char** argv)
{
    bench::Session session(argc, argv);
    const QString root = session.root();
    if (!session.prepareProgram(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUORBEL_BUILT_PROGRAM))) return 1;

    // A photo-like progressive JPEG of 4704 x 3136 (14.75 MP): plasma enlarged, with grain.
    const QString photo = root + "/d/src/photo.jpg";
    std::printf("making the picture...\n");
    if (!runProgram("convert", {"-seed", "3", "-size", "1176x784", "plasma:", "-resize", "4704x3136!", "-attenuate", "0.3",
                                "+noise", "Gaussian", "-interlace", "JPEG", "-quality", "92", photo}))
        return 1;

    const util::TextTable& texts = util::TextTable::instance(); // the run's table, as src/main hands it
    print::ReportWindows printWindows{texts};
    AudioInformation audioWindows{texts};
    TMainForm form(show::OutputWindows{printWindows, audioWindows}, nullptr, texts);
    form.resize(1280, 1000);
    form.show();
    QCoreApplication::processEvents();
    form.AddPictureToShow("D:\\src\\photo.jpg", 0);
    form.SelectShowItem(0);
    form.QuorbelListBoxClick();
    const QString picture = form.SelectedPicture;
    constexpr int runs = 7;

    const double decode = median(runs, [&] {
        sdk::SdkBitmapHandle b;
        sdk::PX_LoadFile(picture, &b, 24, nullptr);
    });
    TPainterEffectsF* dialog = form.Art->EffectsDialog();
    const double open = median(runs, [&] {
        form.ShowPaintEffects();
        QCoreApplication::processEvents();
        dialog->hide();
    });

    // Save with Emboss chosen, against Emboss on the whole picture and one encode of the result.
    const char* effectName = "Emboss";
    form.ShowPaintEffects();
    if (!dialog->SelectEffect(effectName)) return 1;
    form.Art->WaitForPreview();
    const int fx = dialog->SelectedFxId();
    effects::Bitmap24 full;
    if (effectsui::LoadBitmapFile(picture, full) != 1) return 1;
    const effectsui::EffectEntry* effect = effectsui::FindEffect(fx);
    // What one step wrote is on the disk before the other is timed: a write that waits for the
    // disk would otherwise wait for the other's files as well.
    auto settle = [] { runProgram("sync", {}); };
    const auto [effectAndEncode, saveAlone] = alternating(
        runs,
        [&] {
            effects::Bitmap24 result = full;
            effectsui::EffectArgs args;
            args.amount = dialog->EBar->value();
            args.extra = dialog->extrabar->value();
            args.cx = dialog->cxbar->value();
            args.cy = dialog->cybar->value();
            effect->run(result, args);
            if (effectsui::SaveBitmapAsJpeg("D:\\encoded.jpg", result, 20) != 1) std::printf("the encode failed\n");
        },
        [&] {
            form.Art->WaitForPreview();
            settle();
        },
        [&] {
            dialog->SaveBitBtnClick();
            QCoreApplication::processEvents();
        },
        [&] {
            form.ShowPaintEffects();
            dialog->SelectEffect(effectName);
            form.Art->WaitForPreview();
            settle();
        });

    std::printf("\n14.7 MP progressive JPEG, %lld bytes\n", static_cast<long long>(QFileInfo(photo).size()));
    std::printf("one decode by the engine (anchor)              %8.1f ms\n", decode);
    std::printf("opening the effects dialog                     %8.1f ms   %.2f of the decode (goal 1.2)\n", open, open / decode);
    std::printf("ratio %.2f\n", open / decode);
    std::printf("%s on the whole picture plus one encode (anchor) %8.1f ms\n", effectName, effectAndEncode);
    std::printf("Save of %s                                  %8.1f ms   %.2f of the effect and encode (goal 1.0)\n", effectName,
                saveAlone, saveAlone / effectAndEncode);
    std::printf("ratio %.2f\n", saveAlone / effectAndEncode);
    return 0;
}
