// The free-text screen on a document of 1,999 blocks (about 1.7 MB of RTF): opening a
// syndrome's block (read, decipher, load, find the block, fill the editor) and saving
// it (put the body back, write the document, encipher, prove, replace the file). Beside
// them the literal cut and join with one rich-text control per piece: load the whole
// document, cut five pieces, join them into a sixth control and write that.

#include "richtext/free_text_document.h"

#include "app/richtext/free_text_boxes.h"
#include "app/richtext/rich_text_box.h"
#include "kb/database_cipher.h"
#include "kb/file_bytes.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace velm;

constexpr int kBlocks = 1999;
const std::string kKey = "0123456789ABCDEFG";

QString blockName(int i) {
    return QStringLiteral("Syndrome %1").arg(i, 4, 10, QLatin1Char('0'));
}

// One block: a bold name marker, a body of three paragraphs in two fonts with italics,
// underlining, tabs and an accented letter, and the closing marker.
QByteArray blockRtf(int i) {
    QByteArray rtf;
    rtf += "\\pard\\f0\\fs24 {\\b !" + blockName(i).toLatin1() + "!}\\par ";
    rtf += "\\pard\\li300 Ocular findings of this syndrome include {\\i ectopia lentis}, "
           "myopia\\tab and retinal detachment; onset in the first decade.\\par ";
    rtf += "{\\f1\\fs28 Systemic:} tall stature, arachnodactyly, joint laxity, aortic root "
           "dilatation and {\\ul mitral valve prolapse}; caf\\'e9-au-lait spots absent.\\par ";
    rtf += "\\pard Differential diagnosis: homocystinuria (lens displaced downwards, "
           "{\\b intellectual disability}), Weill-Marchesani syndrome (short stature, "
           "brachydactyly, microspherophakia) and Ehlers-Danlos syndrome.\\par ";
    rtf += "Management: {\\i yearly} refraction and slit-lamp examination, lens extraction when "
           "the edge crosses the visual axis, echocardiography every year.\\par ";
    rtf += "Inheritance autosomal dominant; see the catalogue entry " +
           QByteArray::number(100000 + i) + " for the gene and its variants.!Z!\\par ";
    return rtf;
}

struct Fixture {
    std::filesystem::path dir;
    std::filesystem::path file;
    QByteArray rtf; // the document as our writer writes it
    Fixture() {
        dir = std::filesystem::temp_directory_path() /
              ("velm-bench-freetext-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        file = dir / "VELM.rtf";
        QByteArray source = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}"
                            "{\\f1 Liberation Serif;}}";
        for (int i = 1; i <= kBlocks; ++i) {
            source += blockRtf(i);
        }
        source += "}";
        QTextDocument document;
        loadRtf(document, source);
        rtf = writeRtf(document);
        std::ofstream(file, std::ios::binary) << sealEnvelope(rtf.toStdString(), kKey);
        std::fprintf(stderr, "free-text document: %d blocks, %lld bytes of RTF\n", kBlocks,
                     static_cast<long long>(rtf.size()));
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

const QString kOpened = blockName(1000);

// Opening the screen: the document loaded once, the block found, the editor filled.
void BM_FreeText_Open(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        FreeTextDocument document;
        document.loadFile(f.file, kKey);
        if (document.openBlock(kOpened) != FreeTextDocument::Opened::Found) {
            state.SkipWithError("block not found");
            break;
        }
        RichTextBox editor;
        editor.replaceRtf(document.bodyRtf());
        benchmark::DoNotOptimize(editor.document());
    }
}
BENCHMARK(BM_FreeText_Open)->Unit(benchmark::kMillisecond);

// Saving: the edited body put back and the whole document written, proven and replaced.
void BM_FreeText_Save(benchmark::State& state) {
    const auto& f = fixture();
    FreeTextDocument document;
    document.loadFile(f.file, kKey);
    document.openBlock(kOpened);
    RichTextBox editor;
    editor.replaceRtf(document.bodyRtf());
    editor.setSelectionStart(0);
    editor.insertPlainText(QStringLiteral("Edited. "));
    const QByteArray body = editor.rtf();
    for (auto _ : state) {
        document.replaceBody(body);
        if (!document.write(f.file, kKey).ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_FreeText_Save)->Unit(benchmark::kMillisecond);

// The literal route, step by step: load the whole document into a control ...
void BM_FiveBoxes_Load(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        RichTextBox original;
        original.replaceRtf(readFreeTextRtf(f.file, kKey).value_or(QByteArray()));
        benchmark::DoNotOptimize(original.document());
    }
}
BENCHMARK(BM_FiveBoxes_Load)->Unit(benchmark::kMillisecond);

// ... cut it into five controls ...
void BM_FiveBoxes_Split(benchmark::State& state) {
    const auto& f = fixture();
    RichTextBox original;
    original.replaceRtf(f.rtf);
    for (auto _ : state) {
        RichTextBox first, name, body, closing, last;
        if (!splitIntoBoxes(original, kOpened, {&first, &name, &body, &closing, &last})) {
            state.SkipWithError("block not found");
            break;
        }
        benchmark::DoNotOptimize(last.document());
    }
}
BENCHMARK(BM_FiveBoxes_Split)->Unit(benchmark::kMillisecond);

// ... and join the five into a sixth and write that.
void BM_FiveBoxes_JoinAndWrite(benchmark::State& state) {
    const auto& f = fixture();
    RichTextBox original, first, name, body, closing, last;
    original.replaceRtf(f.rtf);
    const FreeTextBoxes boxes{&first, &name, &body, &closing, &last};
    splitIntoBoxes(original, kOpened, boxes);
    const std::filesystem::path out = f.dir / "VELM-five-boxes.rtf";
    for (auto _ : state) {
        RichTextBox combined;
        combineBoxes(boxes, combined);
        const QByteArray rtf = combined.rtf();
        std::ofstream(out, std::ios::binary | std::ios::trunc) << sealEnvelope(
            std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())), kKey);
    }
}
BENCHMARK(BM_FiveBoxes_JoinAndWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
