// The scanner component over SANE's test backend: the source list and its dialog, pages
// acquired in the backend's modes (compared with what scanimage gets from the same device),
// the writing of the stored properties, and the failures with their results and messages.
#include "imaging/pixtwain.h"
#include "platform/threadcancel.h"
#include "support/fixture.h"
#include "support/freshprocess.h"
#include "support/scripted_dialogs.h"

#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sane/sane.h>
#include <link.h>
#include <pthread.h>

#include <cstring>
#include <set>

using imaging::TPixTwain;
using sdk::EPixTwainError;

namespace {

// SANE's configuration for the tests: dll.conf naming the test backend (or nothing) and test.conf
// with the backend's settings, in force for the life of the object (the one before comes back).
// SANE reads SANE_CONFIG_DIR once per process, so every object writes into the same folder; and
// the engine starts SANE once per process, so the settings of the first scanner call are those of
// the whole process: a test part with other settings runs in a fresh process
// (support/freshprocess.h).
class SaneConfig {
public:
    explicit SaneConfig(bool withTestBackend = true, const QByteArray& extra = {})
    {
        old_[0] = read("dll.conf");
        old_[1] = read("test.conf");
        write("dll.conf", withTestBackend ? "test\n" : "");
        write("test.conf", QByteArray("number_of_devices 2\nmode Gray\ndepth 8\nhand-scanner false\nthree-pass false\n"
                                      "resolution_min 1.0\nresolution_max 1200.0\nresolution_quant 1.0\nresolution 50.0\n"
                                      "test-picture \"Solid black\"\nread-limit false\nread-delay false\n") +
                               extra +
                               "geometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\n"
                               "br_x 80.0\nbr_y 100.0\n");
    }
    ~SaneConfig()
    {
        write("dll.conf", old_[0]);
        write("test.conf", old_[1]);
    }
    static QString path()
    {
        static QTemporaryDir dir;
        static const bool set = qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
        (void)set;
        return dir.path();
    }

private:
    static QByteArray read(const char* name)
    {
        QFile f(path() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const char* name, const QByteArray& bytes)
    {
        QFile f(path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray old_[2];
};

// A picture read from scanimage's PNM output: P4 (1 bit, set = black), P5 and P6 (8 or 16 bits).
struct Pnm {
    int width = 0, height = 0, channels = 0, maxValue = 0;
    QByteArray data;
    // The 8-bit value of sample c of pixel (x, y).
    int sample(int x, int y, int c) const
    {
        if (maxValue == 1) {
            const int bytesPerRow = (width + 7) / 8;
            const auto byte = static_cast<unsigned char>(data[y * bytesPerRow + x / 8]);
            return (byte & (0x80 >> (x % 8))) ? 0 : 255;
        }
        const qsizetype i = (qsizetype(y) * width + x) * channels + c;
        if (maxValue > 255) return static_cast<unsigned char>(data[i * 2]); // big-endian: the high byte
        return static_cast<unsigned char>(data[i]);
    }
};

Pnm readPnm(const QString& path)
{
    QFile f(path);
    Pnm p;
    if (!f.open(QIODevice::ReadOnly)) return p;
    const QByteArray all = f.readAll();
    qsizetype pos = 0;
    auto token = [&]() {
        for (;;) {
            while (pos < all.size() && isspace(static_cast<unsigned char>(all[pos]))) ++pos;
            if (pos < all.size() && all[pos] == '#') {
                while (pos < all.size() && all[pos] != '\n') ++pos;
                continue;
            }
            break;
        }
        const qsizetype start = pos;
        while (pos < all.size() && !isspace(static_cast<unsigned char>(all[pos]))) ++pos;
        return all.mid(start, pos - start);
    };
    const QByteArray magic = token();
    p.width = token().toInt();
    p.height = token().toInt();
    p.channels = magic == "P6" ? 3 : 1;
    p.maxValue = magic == "P4" ? 1 : token().toInt();
    p.data = all.mid(pos + 1);
    return p;
}

// A scan by scanimage of the same device with the same options, as the oracle of the pixels.
Pnm scanimage(const QString& device, const QString& options)
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/scan.pnm";
    int status = -1;
    testsupport::runHost(
        QString("LD_PRELOAD='%4' scanimage -d %1 %2 --format=pnm > '%3'").arg(device, options, out, QUORBEL_DEFER_CANCEL),
        &status);
    EXPECT_EQ(status, 0);
    return readPnm(out);
}

class PixTwainTest : public testsupport::WorldTest {
protected:
    testsupport::ScriptedDialogs dialogs;
    TPixTwain twain;

    PixTwainTest() { twain.setObjectName("PixTwain1"); }

    // Answers the source dialog by choosing the source of that device name; records the list.
    void chooseSource(const QString& device, QStringList* listed = nullptr)
    {
        dialogs.modalScript.push_back([device, listed](QDialog& d) {
            auto* list = d.findChild<QListWidget*>("SourceList");
            if (!list) return int(platform::mrCancel);
            for (int i = 0; i < list->count(); ++i) {
                const QString name = list->item(i)->data(Qt::UserRole).toString();
                if (listed) listed->append(name);
                if (name == device) list->setCurrentRow(i);
            }
            return int(platform::mrOk);
        });
    }
};

// What each acquisition case asks of the source, and what scanimage is told for the same page.
struct AcquireCase {
    const char* label;
    int pixelType;
    int depth;
    int resolution;
    const char* picture;
    int flags;
    int expectedBits;
    const char* scanimageOptions;
    const char* backendSettings = ""; // further lines of test.conf
};

} // namespace

TEST_F(PixTwainTest, SourceDialogListsTheTestDevicesAndChoosesOne)
{
    SaneConfig sane;
    int result = 0;
    const auto sources = sdk::TwainSources(&result);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].name, "test:0");
    EXPECT_EQ(sources[1].name, "test:1");

    QStringList listed;
    chooseSource("test:1", &listed);
    EXPECT_EQ(twain.TwainSelect(), 1);
    EXPECT_EQ(listed, QStringList({"test:0", "test:1"}));
    EXPECT_EQ(dialogs.modalForms, QStringList({"TwainSourceDialog"}));
    EXPECT_EQ(twain.SourceProps().SourceName, "test:1");
    EXPECT_EQ(twain.LastResult(), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Once a session has loaded a backend, it stays in memory after the session ends, and its reader
// thread can only be cancelled where it stops safely (never inside malloc, which hung the scan).
TEST_F(PixTwainTest, TheBackendStaysLoadedAndItsThreadsAreCancelledOnlyWhereTheyCanStop)
{
    SaneConfig sane;
    int result = 0;
    ASSERT_EQ(sdk::TwainSources(&result).size(), 2);
    ASSERT_EQ(result, 1);
    bool loaded = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/sane/libsane-test")) *static_cast<bool*>(data) = true;
            return 0;
        },
        &loaded);
    EXPECT_TRUE(loaded);

    // The backend binds to the program's cancellation type: asking for asynchronous cancellation
    // gives deferred cancellation.
    EXPECT_TRUE(platform::deferLibraryThreadCancels());
    void* backend = dlopen(nullptr, RTLD_LAZY);
    auto setType = reinterpret_cast<int (*)(int, int*)>(dlsym(backend, "pthread_setcanceltype"));
    ASSERT_NE(setType, nullptr);
    int old = -1;
    ASSERT_EQ(setType(PTHREAD_CANCEL_ASYNCHRONOUS, &old), 0);
    int now = -1;
    ASSERT_EQ(setType(old, &now), 0);
    EXPECT_EQ(now, PTHREAD_CANCEL_DEFERRED);
    dlclose(backend);
}

TEST_F(PixTwainTest, AcquiredPageHasTheBackendsSizeAndPixels)
{
    if (!testsupport::haveHostProgram("scanimage")) GTEST_SKIP() << "scanimage missing";
    const AcquireCase cases[] = {
        {"colour pattern, 24 bits", 2, 8, -1, "Color pattern", 3, 24,
         "--mode Color --depth 8 --resolution 50 --test-picture 'Color pattern'"},
        {"colour at 16 bits per sample", 2, 16, -1, "Color pattern", 3, 24,
         "--mode Color --depth 16 --resolution 50 --test-picture 'Color pattern'"},
        {"grey grid made 24 bits", 1, 8, 75, "Grid", 3, 24, "--mode Gray --depth 8 --resolution 75 --test-picture Grid"},
        {"grey grid kept 8 bits", 1, 8, -1, "Grid", 1, 8, "--mode Gray --depth 8 --resolution 50 --test-picture Grid"},
        {"black and white grid", 1, 1, -1, "Grid", 3, 24, "--mode Gray --depth 1 --resolution 50 --test-picture Grid"},
        {"three passes, one per colour", 2, 8, -1, "Color pattern", 3, 24,
         "--mode Color --three-pass=yes --resolution 50 --test-picture 'Color pattern'", "three-pass true\n"},
        {"hand scanner, height unknown", 2, 8, -1, "Color pattern", 3, 24,
         "--mode Color --hand-scanner=yes --resolution 50 --test-picture 'Color pattern'", "hand-scanner true\n"},
    };
    for (const AcquireCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (!testsupport::PartRunsHere(c.label, true)) continue;
        SaneConfig sane(true, QByteArray("test-picture \"") + c.picture + "\"\n" + c.backendSettings);
        TPixTwain scanner;
        scanner.setObjectName("PixTwain1");
        scanner.SourceProps().PixelType = c.pixelType;
        scanner.SourceProps().BitDepth = c.depth;
        scanner.SourceProps().Resolution = c.resolution;
        scanner.SourceProps().SourceName = "test:0";
        scanner.SetAcquireFlags(c.flags);
        ASSERT_EQ(scanner.TwainAcquire(), 1);
        const sdk::SdkBitmapHandle* bmp = scanner.Bitmap();
        ASSERT_NE(bmp, nullptr);
        const Pnm expected = scanimage("test:0", c.scanimageOptions);
        ASSERT_GT(expected.width, 0);
        EXPECT_EQ(bmp->Width, expected.width);
        EXPECT_EQ(bmp->Height, expected.height);
        EXPECT_EQ(bmp->BitsPerPixel, c.expectedBits);
        EXPECT_EQ(bmp->XResolution, c.resolution > 0 ? c.resolution : 50);
        if (bmp->Width != expected.width || bmp->Height != expected.height) continue;
        int wrong = 0;
        std::set<int> values;
        for (int y = 0; y < bmp->Height; ++y) {
            const std::uint8_t* row = bmp->row(y);
            for (int x = 0; x < bmp->Width; ++x) {
                if (c.expectedBits == 8) {
                    wrong += row[x] != expected.sample(x, y, 0);
                    values.insert(row[x]);
                    continue;
                }
                for (int k = 0; k < 3; ++k) {
                    // The bitmap keeps blue, green, red; the PNM red, green, blue (or one grey).
                    const int want = expected.sample(x, y, expected.channels == 3 ? 2 - k : 0);
                    wrong += row[x * 3 + k] != want;
                    values.insert(row[x * 3 + k]);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        // A pattern, not a blank page.
        EXPECT_GT(values.size(), 1u);
    }
}

TEST_F(PixTwainTest, StoredPropertiesAreWrittenOnceAndAgainAfterAnotherSource)
{
    SaneConfig sane;
    twain.SourceProps().Resolution = 100;
    chooseSource("test:0");
    ASSERT_EQ(twain.TwainSelect(), 1);
    EXPECT_FALSE(twain.Realized());
    ASSERT_EQ(twain.TwainAcquire(), 1);
    EXPECT_TRUE(twain.Realized());
    // What the source accepted is read back: colour at 100 dpi, 8 bits, its scan area and range.
    EXPECT_EQ(twain.SourceProps().PixelType, 2);
    EXPECT_EQ(twain.SourceProps().Resolution, 100);
    EXPECT_EQ(twain.SourceProps().BitDepth, 8);
    EXPECT_EQ(twain.SourceProps().Right, 80);
    EXPECT_EQ(twain.SourceProps().Bottom, 100);
    EXPECT_EQ(twain.SourceProps().MaxResolution, 1200);
    EXPECT_EQ(twain.Bitmap()->Width, 314); // 80 mm at 100 dpi, whole pixels as the backend counts them

    // The same source again keeps it; another one has them written again before its scan.
    chooseSource("test:0");
    ASSERT_EQ(twain.TwainSelect(), 1);
    EXPECT_TRUE(twain.Realized());
    chooseSource("test:1");
    ASSERT_EQ(twain.TwainSelect(), 1);
    EXPECT_FALSE(twain.Realized());
    EXPECT_EQ(twain.SourceProps().SourceName, "test:1");
    ASSERT_EQ(twain.TwainAcquire(), 1);
    EXPECT_TRUE(twain.Realized());
    EXPECT_EQ(twain.Bitmap()->Width, 314);
    sdk::PxTwainProps engine;
    ASSERT_EQ(sdk::PX_TwainGetProps(&engine), 1);
    EXPECT_EQ(engine.SourceName, "test:1");
}

TEST_F(PixTwainTest, PageEventFiresOncePerPageOnlyWhenEnabled)
{
    SaneConfig sane;
    int pages = 0;
    twain.OnTwainPage = [&](TPixTwain* sender) {
        EXPECT_EQ(sender, &twain);
        EXPECT_NE(sender->Bitmap(), nullptr);
        ++pages;
    };
    ASSERT_EQ(twain.TwainAcquire(), 1);
    EXPECT_EQ(pages, 0);
    twain.SetEnableTwainEvent(true);
    ASSERT_EQ(twain.TwainAcquire(), 1);
    EXPECT_EQ(pages, 1);
}

// The failures: each gives its result, its table text and the message with the method's name.
namespace {
// SANE's test backend answers a read with an injected error while its reader thread still runs,
// and its cancel then kills that thread asynchronously; now and then the thread dies holding the C
// library's allocator lock and the process hangs for good. These rows run only on request
// (QUORBEL_SANE_FAULT_TESTS=1), so a hang of the backend never stalls the whole suite.
inline bool saneFaultRowsWanted() { return qEnvironmentVariableIsSet("QUORBEL_SANE_FAULT_TESTS"); }
} // namespace

TEST_F(PixTwainTest, FailuresGiveTheirResultsAndMessages)
{
    struct FailureCase {
        const char* label;
        bool testBackend;
        const char* readStatus; // the backend's answer to reading, or null
        bool select;            // the source selection (cancelled) rather than an acquisition
        int code;
        const char* method;
        const char* text;
    };
    const FailureCase cases[] = {
        {"no source at all: select", false, nullptr, true, -82, "TwainSelect", "No Data Source"},
        {"no source at all: acquire", false, nullptr, false, -82, "TwainAcquire", "No Data Source"},
        {"selection cancelled", true, nullptr, true, -90, "TwainSelect", "Operation was cancelled"},
        {"paper jam", true, "SANE_STATUS_JAMMED", false, -84, "TwainAcquire", "DS or DSM reported error, app shouldn't"},
        {"scan cancelled at the device", true, "SANE_STATUS_CANCELLED", false, -90, "TwainAcquire", "Operation was cancelled"},
        {"out of memory", true, "SANE_STATUS_NO_MEM", false, -81, "TwainAcquire", "Not enough memory to perform operation"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.readStatus && !saneFaultRowsWanted()) continue;
        // Without a backend, or with one that fails every read: SANE so configured from its start.
        if (!testsupport::PartRunsHere(c.label, !c.testBackend || c.readStatus)) continue;
        QByteArray extra;
        if (c.readStatus) extra = QByteArray("read-status-code \"") + c.readStatus + "\"\n";
        SaneConfig sane(c.testBackend, extra);
        for (const bool raise : {true, false}) {
            TPixTwain scanner;
            scanner.setObjectName("PixTwain1");
            scanner.SetEnableMethodErrors(raise);
            if (c.select && c.testBackend) dialogs.modalScript.push_back([](QDialog&) { return int(platform::mrCancel); });
            const QString expected = QString("PixTwain1\nError code: %1\n%2: %3").arg(c.code).arg(c.method, c.text);
            int result = 1;
            QString message;
            try {
                result = c.select ? scanner.TwainSelect() : scanner.TwainAcquire();
            } catch (const EPixTwainError& e) {
                message = e.message();
                result = scanner.LastResult();
            }
            EXPECT_EQ(result, c.code);
            EXPECT_EQ(scanner.LastResult(), c.code);
            EXPECT_EQ(scanner.GetLastErrorText(), c.text);
            EXPECT_EQ(message, raise ? expected : QString());
            if (!c.select) {
                EXPECT_EQ(scanner.Bitmap(), nullptr);
            }
        }
        // Without a source no dialog comes up.
        if (!c.testBackend) {
            EXPECT_TRUE(dialogs.modalForms.isEmpty());
        }
        dialogs.clear();
    }
}

TEST_F(PixTwainTest, SourceThatIsGoneFailsWhenItsPropertiesAreWritten)
{
    SaneConfig sane;
    twain.SourceProps().SourceName = "test:9";
    try {
        twain.TwainAcquire();
        ADD_FAILURE() << "no error raised";
    } catch (const EPixTwainError& e) {
        EXPECT_EQ(e.message(), "PixTwain1\nError code: -82\nTwainRealize: No Data Source");
    }
    EXPECT_FALSE(twain.Realized());
    EXPECT_EQ(twain.Bitmap(), nullptr);
    // Without raising, the result comes back and its text describes it.
    twain.SetEnableMethodErrors(false);
    EXPECT_EQ(twain.TwainRealize(), -82);
    EXPECT_EQ(twain.GetLastErrorText(), "No Data Source");
}

// SANE as the distribution configures it (/etc/sane.d, dll.conf naming every backend): one scanner
// action after another in one run, as a user chooses the source and then scans. Without a scanner
// attached (as in CI) each says there is no source; with one, the choice is cancelled and no page
// is scanned. None of them may abort the program, and the process ends cleanly.
TEST_F(PixTwainTest, ScannerActionsOneAfterAnotherWithTheSystemsOwnConfiguration)
{
    if (!testsupport::PartRunsHere("the system's configuration", true)) return;
    qunsetenv("SANE_CONFIG_DIR");
    twain.SetEnableMethodErrors(false);
    const auto select = [&] {
        dialogs.modalScript.push_back([](QDialog&) { return int(platform::mrCancel); });
        const int result = twain.TwainSelect();
        EXPECT_TRUE(result == -82 || result == -90) << result;
    };
    select();
    select();
    // A scanner that is there is never made to scan: the acquisition runs when there is none.
    if (dialogs.modalForms.isEmpty()) {
        EXPECT_EQ(twain.TwainAcquire(), -82);
        EXPECT_EQ(twain.Bitmap(), nullptr);
    }
    select();
}

// A source held open elsewhere is busy: the acquisition fails, and the page of the scan before is
// gone with it.
TEST_F(PixTwainTest, AFailedAcquisitionLeavesNoPageOfTheScanBefore)
{
    SaneConfig sane;
    ASSERT_EQ(twain.TwainAcquire(), 1);
    ASSERT_NE(twain.Bitmap(), nullptr);
    SANE_Handle held = nullptr;
    ASSERT_EQ(sane_open(twain.SourceProps().SourceName.toLocal8Bit().constData(), &held), SANE_STATUS_GOOD);
    twain.SetEnableMethodErrors(false);
    EXPECT_EQ(twain.TwainAcquire(), -83);
    EXPECT_EQ(twain.LastResult(), -83);
    EXPECT_EQ(twain.Bitmap(), nullptr);
    sane_close(held);
    EXPECT_EQ(twain.TwainAcquire(), 1);
}
