// Start-up of the program up to a shown main menu, on the largest database the file
// format allows: keys, load, reset, main menu built, tiled and shown. Beside it, the
// same start-up by the literal route (a deciphered plain copy written to the program
// directory, read back, parsed and deleted), so the ratio is seen in one run.

#include "app/app_context.h"
#include "app/app_reset.h"
#include "app/dialogs.h"
#include "app/start_up.h"
#include "kb/database_cipher.h"
#include "kb/database_loader.h"
#include "kb/keys.h"
#include "program/main_form.h"
#include "support/large_database.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace velm;

// Start-up of a good database shows no box; anything else would be a fault here.
class SilentDialogs final : public CancellingDialogs {
  public:
    MessageAnswer message(QWidget*, const QString& text, const QString&, MessageButtons,
                          MessageIcon) override {
        std::fprintf(stderr, "unexpected message: %s\n", text.toUtf8().constData());
        std::abort();
    }
};

const std::filesystem::path& largeProgramDir() {
    static QTemporaryDir dir;
    static const std::filesystem::path path = [] {
        const std::filesystem::path home = dir.path().toStdString();
        bench::writeLargeDatabase(home);
        return home;
    }();
    return path;
}

void showMainMenu(AppContext& context) {
    MainForm form(context);
    form.tileBackground();
    form.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(form.isVisible());
}

void BM_StartUpToShownMainMenu(benchmark::State& state) {
    const auto& home = largeProgramDir();
    for (auto _ : state) {
        SilentDialogs dialogs;
        AppContext context(dialogs, ProgramDir(home));
        if (!StartUp::run(context)) {
            state.SkipWithError("start-up failed");
            break;
        }
        showMainMenu(context);
    }
}
BENCHMARK(BM_StartUpToShownMainMenu)->Unit(benchmark::kMillisecond);

// The literal route: the deciphered copy goes through a file on disk.
void BM_StartUpThroughPlainCopy(benchmark::State& state) {
    const auto& home = largeProgramDir();
    for (auto _ : state) {
        SilentDialogs dialogs;
        AppContext context(dialogs, ProgramDir(home));
        context.databaseKey = databaseKey();
        context.freeTextKey = freeTextKey();
        context.identity = querySystemIdentity();
        context.pictureKey = pictureKey();
        std::ifstream in(context.programDir.databaseFile(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const auto plain = openEnvelope(bytes, context.databaseKey);
        const auto copy = home / "temp.vlm";
        {
            std::ofstream out(copy, std::ios::binary);
            out.write(plain->data(), static_cast<std::streamsize>(plain->size()));
        }
        std::ifstream back(copy, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(back), {}};
        LoadOutcome outcome = parseDatabase(text);
        std::filesystem::remove(copy);
        context.store.replace(std::move(outcome.kb));
        ResetDiagnosis(context);
        showMainMenu(context);
    }
}
BENCHMARK(BM_StartUpThroughPlainCopy)->Unit(benchmark::kMillisecond);

// The parts: the database load alone, and the main menu alone.
void BM_LoadLargestDatabase(benchmark::State& state) {
    const auto file = largeProgramDir() / "expert.txt";
    const std::string key = databaseKey();
    for (auto _ : state) {
        LoadOutcome outcome = loadDatabaseFile(file, key);
        benchmark::DoNotOptimize(outcome.kb.syndromes.data());
    }
}
BENCHMARK(BM_LoadLargestDatabase)->Unit(benchmark::kMillisecond);

void BM_ShowMainMenu(benchmark::State& state) {
    SilentDialogs dialogs;
    AppContext context(dialogs, ProgramDir(largeProgramDir()));
    ResetDiagnosis(context);
    for (auto _ : state) {
        showMainMenu(context);
    }
}
BENCHMARK(BM_ShowMainMenu)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
