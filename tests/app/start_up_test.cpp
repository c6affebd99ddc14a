#include "app/app_context.h"
#include "app/start_up.h"
#include "kb/about_text.h"
#include "kb/database_cipher.h"
#include "kb/keys.h"
#include "qtest_group.h"
#include "scripted_dialogs.h"

#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace velm;

namespace {

const std::string kGoodPlain = "\"SYNDROMES\"\r\n"
                               "\"Alpha syndrome\",123456,0\r\n"
                               "900001,50,5,351\r\n"
                               "\"Beta syndrome\",0,0\r\n"
                               "101\r\n"
                               "\"SYMPTOMS\"\r\n"
                               "900000,\"Eyelids\"\r\n"
                               "900001,\"Ptosis\"\r\n"
                               "-9,\"END\"\r\n"
                               "-3,\"END\"\r\n"
                               "\"Alpha syndrome\",\"END\"\r\n"
                               "\"Beta syndrome\",\"END\"\r\n"
                               "\"-4\",\"END\"\r\n"
                               "\"Alpha syndrome\",\"END\"\r\n"
                               "\"Beta syndrome\",\"END\"\r\n"
                               "\"-5\",\"END\"\r\n";

// A picture line of 60 pictures: beyond the 50 rows of the pictures table.
std::string damagedPlain() {
    std::string pictures;
    for (int i = 1; i <= 60; ++i) {
        pictures += ",\"p" + std::to_string(i) + ".bmp\"";
    }
    return "\"SYNDROMES\"\r\n"
           "\"Alpha syndrome\",123456,0\r\n"
           "900001,50,5,351\r\n"
           "\"SYMPTOMS\"\r\n"
           "900001,\"Ptosis\"\r\n"
           "-3,\"END\"\r\n"
           "\"Alpha syndrome\"" +
           pictures +
           ",\"END\"\r\n"
           "\"-4\",\"END\"\r\n"
           "\"Alpha syndrome\",\"END\"\r\n"
           "\"-5\",\"END\"\r\n";
}

// A text where the MIM number must stand.
const std::string kReadFaultPlain = "\"SYNDROMES\"\r\n"
                                    "\"Alpha syndrome\",\"not a number\",0\r\n";

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

  private slots:
    void outcomes_data();
    void outcomes();
    void aGoodDatabaseIsLoadedAndTheStateReset();
    void thePartlyReadBoxNamesHowManySyndromesWereRead();
};

void StartUpTest::thePartlyReadBoxNamesHowManySyndromesWereRead() {
    const std::pair<int, const char*> cases[] = {
        {1, "only 1 syndrome could be read"},
        {1533, "only 1533 syndromes could be read"},
    };
    for (const auto& [count, words] : cases) {
        QCOMPARE(
            QString::fromStdString(StartUp::partlyReadText(count)),
            QStringLiteral("The VELM database file 'expert.txt' was not read completely: ") +
                QString::fromLatin1(words) +
                QStringLiteral(". You can look at what was read, but changes cannot be saved."));
    }
}

void StartUpTest::outcomes_data() {
    QTest::addColumn<int>("fileKind"); // 0 none, 1 bytes as given
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QString>("message"); // empty: no box

    const QString notFound = QStringLiteral(
        "VELM Database file not found. Make sure it is present in the VELM directory");
    const QString corrupted = QStringLiteral("VELM Database file is correupted, please replace.");
    const auto sealed = [](const std::string& plain) {
        return QByteArray::fromStdString(sealEnvelope(plain, databaseKey()));
    };
    QTest::newRow("missing") << 0 << QByteArray() << false << notFound;
    QTest::newRow("empty") << 1 << QByteArray() << false << notFound;
    QTest::newRow("headerless") << 1 << QByteArray::fromStdString(kGoodPlain) << false << notFound;
    QTest::newRow("short header") << 1 << QByteArray("[VEL") << false << notFound;
    QTest::newRow("damaged") << 1 << sealed(damagedPlain()) << true << corrupted;
    // Read only up to a fault: the user is told how much was read and that nothing can be
    // saved, before the main menu shows what was read as if whole.
    QTest::newRow("read fault")
        << 1 << sealed(kReadFaultPlain) << true
        << QStringLiteral("The VELM database file 'expert.txt' was not read completely: none of "
                          "its syndromes could be read, and changes cannot be saved.");
    QTest::newRow("good") << 1 << sealed(kGoodPlain) << true << QString();
}

void StartUpTest::outcomes() {
    QFETCH(int, fileKind);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, goesOn);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const std::filesystem::path home = dir.path().toStdString();
    if (fileKind == 1) {
        writeBytes(home / "expert.txt", bytes.toStdString());
    }
    ScriptedDialogs dialogs;
    AppContext context(dialogs, ProgramDir(home));

    QCOMPARE(StartUp::run(context), goesOn);

    const auto messages = dialogs.messages();
    if (message.isEmpty()) {
        QVERIFY(messages.empty());
    } else {
        QCOMPARE(messages.size(), std::size_t{1});
        QCOMPARE(messages[0].text, message);
        QCOMPARE(messages[0].buttons, MessageButtons::Ok);
    }
    // The main menu's choices need the reset; it runs whenever start-up goes on.
    QCOMPARE(context.diagnosis.resetHasRun, goesOn);
    // No deciphered copy of the database is ever left in the program directory.
    QVERIFY(!std::filesystem::exists(home / "temp.vlm"));
    // The database file is read, never changed.
    if (fileKind == 1) {
        std::ifstream in(home / "expert.txt", std::ios::binary);
        const std::string after{std::istreambuf_iterator<char>(in), {}};
        QCOMPARE(QByteArray::fromStdString(after), bytes);
    }
}

void StartUpTest::aGoodDatabaseIsLoadedAndTheStateReset() {
    QTemporaryDir dir;
    const std::filesystem::path home = dir.path().toStdString();
    writeBytes(home / "expert.txt", sealEnvelope(kGoodPlain, databaseKey()));
    ScriptedDialogs dialogs;
    AppContext context(dialogs, ProgramDir(home));

    QVERIFY(StartUp::run(context));

    QCOMPARE(context.databaseKey, databaseKey());
    QCOMPARE(context.freeTextKey, freeTextKey());
    QCOMPARE(context.pictureKey, pictureKey());
    QVERIFY(context.databaseStatus == LoadStatus::Loaded);
    QCOMPARE(context.store.kb().syndromeCount(), 2);
    QCOMPARE(context.store.kb().syndrome(1).name, std::string("Alpha syndrome"));
    QCOMPARE(context.store.kb().syndrome(1).mim, 123456);
    QCOMPARE(context.store.kb().syndrome(1).findings.size(), std::size_t{1});
    QCOMPARE(context.store.index().syndromeRow("Beta syndrome"), 2);
    QCOMPARE(context.diagnosis.percentThreshold, std::int16_t{90});
    QCOMPARE(context.diagnosis.valueThreshold, std::int16_t{5});
    QCOMPARE(context.aboutText, decipherAboutText());
    QVERIFY(!context.aboutText.empty());
    QCOMPARE(context.helpFile, home / "VELM.chm");
}

VELM_QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
