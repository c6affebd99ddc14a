// GetFile: its controls and texts, the open dialog, the question, the merge and the
// save with every box word for word, and the refusals.

#include "merge/ui/getfile.h"
#include "qtest_group.h"

#include "app/app_context.h"
#include "editing/editing_save.h"
#include "editing/syndromes_list.h"
#include "kb/database_cipher.h"
#include "kb/database_loader.h"
#include "kb/keys.h"
#include "merge/merge_fixtures.h"
#include "screen_controls.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

namespace velm {
namespace {

void writeBytes(const QString& file, const std::string& bytes) {
    std::ofstream out(QFile::encodeName(file).toStdString(), std::ios::binary);
    out << bytes;
}

std::string readBytes(const QString& file) {
    std::ifstream in(QFile::encodeName(file).toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string sealed(const std::string& plain) {
    return sealEnvelope(plain, databaseKey());
}

const QString kQuestion = QStringLiteral(
    "Merge the database you have just loaded with the one in memory?\r\rPress YES to merge, NO "
    "to exit.\r\r");

} // namespace

class GetFileTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void showsItsControlsAndTheInstructions();
    void fitsTheDisplay();
    void cancelledOpenDoesNothing();
    void loadMergeAndSave();
    void aSaveAfterTheMergeKeepsTheMergeAndTheEdit();
    void answeringNoMergesNothing();
    void refusedFileShowsWhy();
    void noMergeWhenMemoryDidNotLoad();
    void saveFailureSaysSoAndNothingElse();
    void exitAndEscClose();

  private:
    template <typename T = QWidget> T* control(const char* name) {
        return velm::control<T>(screen_.get(), name);
    }
    QString path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<GetFile> screen_;
};

void GetFileTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    context_ = std::make_unique<AppContext>(*dialogs_, ProgramDir(dir_->path().toStdString()));
    context_->databaseKey = databaseKey();
    context_->store.replace(parseDatabase(test::mergeBaseText()).kb);
    context_->databaseStatus = LoadStatus::Loaded;
    writeBytes(path("expert.txt"), sealed(test::mergeBaseText()));
    writeBytes(path("other.txt"), sealed(test::mergeOtherText()));
    screen_ = std::make_unique<GetFile>(*context_, nullptr);
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
}

void GetFileTest::cleanup() {
    screen_.reset();
    context_.reset();
    dialogs_.reset();
    dir_.reset();
}

void GetFileTest::showsItsControlsAndTheInstructions() {
    QCOMPARE(screen_->objectName(), QStringLiteral("GetFile"));
    QCOMPARE(screen_->windowTitle(), QStringLiteral("Merge Databases"));
    QCOMPARE(control<QPushButton>("cmdOpen")->toolTip(), QStringLiteral("Open/Add Picture"));
    QCOMPARE(control<QPushButton>("Command4")->text(), QStringLiteral("&Save Merged Database"));
    QCOMPARE(control<QPushButton>("Command2")->text(), QStringLiteral("E&xit"));
    auto* text = control<QPlainTextEdit>("Text1");
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText(),
             QStringLiteral(
                 "When running VELM, the default database 'expert.txt' in the VELM directory "
                 "will be loaded into memory. To merge another database with the default "
                 "database in memory, load the second database by clicking the 'open file' "
                 "button, above. Browse your storage medium and click on the second database to "
                 "load it.\n\nYou will be asked if you wish to merge the 2 databases. You need to "
                 "answer 'Yes' to proceed. Do not forget to save your new merged database by "
                 "clicking 'save Merged Database'.\n\nThe new merged database will be saved as "
                 "the default database 'expert.txt' in VELM directory and the original database "
                 "will be renamed as expert.bk* in VELM directory as well."));
}

void GetFileTest::fitsTheDisplay() {
    const QRect display(0, 0, 1024, 768);
    QVERIFY2(screen_->width() <= display.width() && screen_->height() <= display.height(),
             qPrintable(QStringLiteral("%1x%2").arg(screen_->width()).arg(screen_->height())));
    const QRect inside = screen_->rect();
    for (const char* name : {"cmdOpen", "Command4", "Command2", "Text1"}) {
        QWidget* w = control(name);
        QVERIFY2(w->isVisible(), name);
        QVERIFY2(inside.contains(w->geometry()), name);
        for (const char* other : {"cmdOpen", "Command4", "Command2", "Text1"}) {
            if (other != name) {
                QVERIFY2(!w->geometry().intersects(control(other)->geometry()), name);
            }
        }
    }
    auto* save = control<QPushButton>("Command4");
    QVERIFY(save->fontMetrics().horizontalAdvance(QStringLiteral("Save Merged Database")) <
            save->width());
    // VELM_SCREENSHOT=file.png keeps a picture of the screen, for the documentation.
    if (const QByteArray shot = qgetenv("VELM_SCREENSHOT"); !shot.isEmpty()) {
        QVERIFY(screen_->grab().save(QString::fromLocal8Bit(shot)));
    }
}

void GetFileTest::cancelledOpenDoesNothing() {
    dialogs_->queueFile(std::nullopt);
    QTest::mouseClick(control("cmdOpen"), Qt::LeftButton);
    QCOMPARE(dialogs_->records().size(), std::size_t{1});
    QCOMPARE(dialogs_->records()[0].kind, DialogRecord::Kind::OpenFile);
    QCOMPARE(dialogs_->records()[0].filter,
             QStringLiteral("All Text Files (*.txt);;TextFiles (*.txt)"));
}

void GetFileTest::loadMergeAndSave() {
    const std::string oldBytes = readBytes(path("expert.txt"));
    dialogs_->queueFile(path("other.txt"));
    dialogs_->queueAnswer(MessageAnswer::Yes);
    bool cursorRestored = true;
    dialogs_->onShow = [&](const DialogRecord&) {
        cursorRestored = cursorRestored && QGuiApplication::overrideCursor() == nullptr;
    };
    QTest::mouseClick(control("cmdOpen"), Qt::LeftButton);
    auto messages = dialogs_->messages();
    QCOMPARE(messages.size(), std::size_t{2});
    QCOMPARE(messages[0].text, kQuestion);
    QCOMPARE(messages[0].title, QStringLiteral("VELM - Merge Databases"));
    QCOMPARE(messages[0].buttons, MessageButtons::YesNo);
    QCOMPARE(messages[1].text, QStringLiteral("The 2 databases are merged..."));
    QCOMPARE(messages[1].title, QString());
    QCOMPARE(messages[1].buttons, MessageButtons::Ok);
    QCOMPARE(readBytes(path("expert.txt")), oldBytes); // nothing written before the save

    dialogs_->clear();
    QTest::mouseClick(control("Command4"), Qt::LeftButton);
    messages = dialogs_->messages();
    QCOMPARE(messages.size(), std::size_t{2});
    QCOMPARE(messages[0].text, QStringLiteral("Merged Database Saved..."));
    const QString backup = QString::fromStdString(
        std::filesystem::absolute(path("expert.bk1").toStdString()).string());
    QCOMPARE(messages[1].text, QStringLiteral("The merged database is saved as default database "
                                              "'expert.txt'\rThe old database is saved as: ") +
                                   backup);
    QCOMPARE(messages[1].title, QString());
    QVERIFY(cursorRestored);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(readBytes(path("expert.bk1")), oldBytes);
    QCOMPARE(openEnvelope(readBytes(path("expert.txt")), databaseKey()).value_or(""),
             test::mergeExpectedText());
    // The program works on the merged database from now on, with nothing unsaved.
    QCOMPARE(context_->store.kb(), parseDatabase(test::mergeExpectedText()).kb);
    QVERIFY(!context_->store.hasUnsavedChanges());
    QVERIFY(!context_->mergedDatabase.awaitingBackup);
}

// After a merge, the next save of an edit builds on the merged database: expert.txt then
// holds both the merge and the edit, and no backup is taken of the merged file.
void GetFileTest::aSaveAfterTheMergeKeepsTheMergeAndTheEdit() {
    dialogs_->queueFile(path("other.txt"));
    dialogs_->queueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(control("cmdOpen"), Qt::LeftButton);
    QTest::mouseClick(control("Command4"), Qt::LeftButton);
    const KnowledgeBase merged = parseDatabase(test::mergeExpectedText()).kb;
    QVERIFY(context_->store.kb().syndromeCount() >
            parseDatabase(test::mergeBaseText()).kb.syndromeCount());
    // The indexes follow the merged tables: every merged syndrome is found by its name.
    for (int row = 1; row <= merged.syndromeCount(); ++row) {
        QCOMPARE(context_->store.index().syndromeRow(merged.syndrome(row).name), row);
    }

    EditingState editing;
    const std::string lastName = merged.syndrome(merged.syndromeCount()).name;
    QVERIFY(changeSyndromeMim(context_->store, editing, merged.syndromeCount(), 424242).applied());
    editing.currentSyndromeName = lastName;
    const EditingSaveTarget target{path("expert.txt").toStdString(), context_->databaseKey,
                                   "curator", "clinic-pc", "05 - Mar - 2026"};
    QVERIFY(saveEditedDatabase(context_->store, editing, context_->databaseStatus, target).saved);

    const LoadOutcome written =
        loadDatabaseFile(path("expert.txt").toStdString(), context_->databaseKey);
    QVERIFY(written.ok());
    QCOMPARE(written.kb.syndromes.size(), merged.syndromes.size());
    QCOMPARE(written.kb.dictionary, merged.dictionary);
    QCOMPARE(written.kb.syndrome(merged.syndromeCount()).mim, 424242);
    for (int row = 1; row < merged.syndromeCount(); ++row) {
        QCOMPARE(written.kb.syndrome(row), merged.syndrome(row));
    }
    QVERIFY(!QFile::exists(path("expert.bk2")));
}

void GetFileTest::answeringNoMergesNothing() {
    dialogs_->queueFile(path("other.txt"));
    dialogs_->queueAnswer(MessageAnswer::No);
    QTest::mouseClick(control("cmdOpen"), Qt::LeftButton);
    QCOMPARE(dialogs_->messages().size(), std::size_t{1});
    QCOMPARE(dialogs_->messages()[0].text, kQuestion);

    dialogs_->clear();
    QTest::mouseClick(control("Command4"), Qt::LeftButton);
    QCOMPARE(dialogs_->messages().size(), std::size_t{1});
    QCOMPARE(dialogs_->messages()[0].text,
             QStringLiteral("Please load and merge a second database first"));
    QVERIFY(!QFile::exists(path("expert.bk1")));
}

void GetFileTest::refusedFileShowsWhy() {
    writeBytes(path("plain.txt"), test::mergeOtherText());
    dialogs_->queueFile(path("plain.txt"));
    QTest::mouseClick(control("cmdOpen"), Qt::LeftButton);
    QCOMPARE(dialogs_->messages().size(), std::size_t{1});
    QCOMPARE(dialogs_->messages()[0].text, QStringLiteral("This is not a valid VELM Databse file"));
    QCOMPARE(dialogs_->messages()[0].title, QString());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void GetFileTest::noMergeWhenMemoryDidNotLoad() {
    context_->databaseStatus = LoadStatus::ReadFault;
    GetFile screen(*context_, nullptr);
    QTest::mouseClick(screen.findChild<QWidget*>(QStringLiteral("cmdOpen")), Qt::LeftButton);
    QCOMPARE(dialogs_->records().size(), std::size_t{1});
    QCOMPARE(dialogs_->records()[0].kind, DialogRecord::Kind::Message);
    QCOMPARE(dialogs_->records()[0].text,
             QStringLiteral("The database in memory did not load completely, so no database can "
                            "be merged with it."));
}

void GetFileTest::saveFailureSaysSoAndNothingElse() {
    dialogs_->queueFile(path("other.txt"));
    dialogs_->queueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(control("cmdOpen"), Qt::LeftButton);
    QVERIFY(QFile::remove(path("expert.txt")));
    dialogs_->clear();
    QTest::mouseClick(control("Command4"), Qt::LeftButton);
    QCOMPARE(dialogs_->messages().size(), std::size_t{1});
    QCOMPARE(dialogs_->messages()[0].text,
             QStringLiteral("Error in Saving file\r\nThe default database 'expert.txt' is missing "
                            "from the VELM directory, so there is no old database to keep as a "
                            "backup; nothing was written."));
    QVERIFY(!QFile::exists(path("expert.txt")));
    QVERIFY(!context_->mergedDatabase.awaitingBackup);
}

void GetFileTest::exitAndEscClose() {
    QTest::mouseClick(control("Command2"), Qt::LeftButton);
    QVERIFY(!screen_->isVisible());
    QCOMPARE(screen_->result(), int(QDialog::Rejected));

    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
    QTest::keyClick(control("Command4"), Qt::Key_Escape);
    QVERIFY(!screen_->isVisible());
    QVERIFY(dialogs_->records().empty());
}

} // namespace velm

VELM_QTEST_MAIN(velm::GetFileTest)
#include "getfile_test.moc"
